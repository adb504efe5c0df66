// The level editor's census of its editor instances, taken every step: the
// game started on build/data.win with its compiled code, 500 or 2,000 editor
// instances (players, exits, blocks, some selected) and one editor
// controller, whose census stage runs alone. The anchor reads the same six
// variables of the same instances with Variable_GetValue in a plain loop
// over the instances collected beforehand.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Bench_Game.h"
#include "bridge/Bridge_Code.h"
#include "editor/Editor_Glue.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Instance_Variable.h"
#include "world/Room_Main.h"

using namespace bridge;

namespace {

constexpr double kTool = 43, kEditor = 32;

CInstance* s_editor = nullptr;
std::vector<CInstance*> s_tools;

CInstance* Create(double x, double y, double object)
{
    Temp a(x), b(y), d(0), o(object), made;
    Call(nullptr, nullptr, FN_instance_create_depth, &made.value, &a, &b, &d, &o);
    return Instance_FindById(RValue_GetInt32(&made.value));
}

// Every fifth a player start, every seventh an exit, every eleventh selected.
void SetTool(CInstance* t, int i)
{
    Own_SetReal(t, OWN_type, i % 5 == 0 ? 1 : i % 7 == 0 ? 12 : 0);
    Own_SetReal(t, OWN_is_scnd_player, 0);
    Own_SetReal(t, OWN_select, i % 11 == 0 ? 1 : 0);
    Own_SetReal(t, OWN_mult_select, 0);
    Own_SetReal(t, OWN_menu, 0);
    Own_SetReal(t, OWN_grab, 0);
}

// Every case builds its own instances on the game as it stood after
// start-up: a case that took over the instances another case left would
// measure them as that case's history laid them out (the anchor alone ran on
// the census's instances, in the whole program on instances made after other
// sizes were destroyed).
bool Build(int tools, std::string& why)
{
    if (!BenchGame_Fresh("bench_editor", why)) return false;
    Instance_DestroyTarget(nullptr, nullptr, int(kTool), false);
    Instance_DestroyTarget(nullptr, nullptr, int(kEditor), false);
    g_RunRoom->RemoveDeadInstances();
    s_tools.clear();
    for (int i = 0; i < tools; ++i) {
        CInstance* t = Create(16.0 * (i % 100), 16.0 * (i / 100), kTool);
        if (!t) return why = "an editor instance was not made", false;
        SetTool(t, i);
        s_tools.push_back(t);
    }
    s_editor = Create(0, 0, kEditor);
    if (!s_editor) return why = "the editor controller was not made", false;
    return true;
}

void BM_EditorCensus_Ours(benchmark::State& state)
{
    std::string why;
    if (!Build(int(state.range(0)), why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        editor::EditorStep step;
        editor::EditorStage_Census(s_editor, step);
        benchmark::DoNotOptimize(step.selected_count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EditorCensus_Ours)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_EditorCensus_Anchor(benchmark::State& state)
{
    std::string why;
    if (!Build(int(state.range(0)), why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int32_t ids[] = {IdOf(OWN_type),        IdOf(OWN_is_scnd_player), IdOf(OWN_select),
                           IdOf(OWN_mult_select), IdOf(OWN_menu),           IdOf(OWN_grab)};
    for (auto _ : state) {
        double sum = 0;
        for (CInstance* t : s_tools) {
            for (int32_t id : ids) {
                RValue v;
                RValue_SetUndefined(&v);
                Variable_GetValue(t, id, ARRAY_INDEX_NONE, &v);
                sum += RValue_GetReal(&v);
                RValue_Release(&v);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EditorCensus_Anchor)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
