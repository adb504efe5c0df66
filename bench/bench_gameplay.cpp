// One step of a level: the game started on build/data.win with its compiled
// code, a room of 5,000 or 20,000 blocks (a floor five blocks deep) and the
// hero running right over it and jumping every 40 steps, stepped by the
// engine's own step with drawing off. The anchor does the same collision
// work without the engine: the hero's probes of those steps (the places and
// lines it tests, with the same speeds) against a flat array of block boxes.
// LevelFrame5000 reports milliseconds per frame of the 5,000-block level,
// step and draw apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Bench_Game.h"
#include "bridge/Bridge_Code.h"
#include "draw/Room_Draw.h"
#include "shell/Runner_Step.h"
#include "world/IO_Main.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Room_Main.h"

using namespace bridge;

namespace {

constexpr int kRows = 5;
constexpr double kFloorY = 400, kHeroY = kFloorY - 16, kVkUp = 38, kVkRight = 39;

int s_step = 0;
void (*s_ioUpdate)() = nullptr;

// Right held all along; up pressed and held for ten steps every 40.
void Inputs()
{
    if (s_ioUpdate) s_ioUpdate();
    IO_AddKeyFlags(int(kVkRight), false, true, false);
    const int phase = s_step % 40;
    if (phase < 10) IO_AddKeyFlags(int(kVkUp), phase == 0, true, false);
}

double Create(double x, double y, double depth, double object)
{
    Temp a(x), b(y), d(depth), o(object), made;
    Call(nullptr, nullptr, FN_instance_create_depth, &made.value, &a, &b, &d, &o);
    return made.Real();
}

CInstance* s_hero = nullptr;
int s_blocks = 0;

// The room holds the floor of `blocks` blocks and the hero at its left end.
bool BuildLevel(int blocks, std::string& why)
{
    if (!BenchGame_Start("bench_gameplay", why)) return false;
    if (s_blocks == blocks && s_hero) return true;
    for (double object : {0.0, 1.0, 23.0, 24.0, 35.0, 36.0}) Instance_DestroyTarget(nullptr, nullptr, int(object), false);
    g_RunRoom->RemoveDeadInstances();
    Temp colour("ff8000");
    Global_Set(OWN_hex_col, &colour.value);
    for (auto [v, d] : {std::pair{OWN_spr_player, 0.0}, {OWN_hide_particles, 0.0}, {OWN_pause, 0.0},
                        {OWN_restart, 0.0}, {OWN_device, 0.0}, {OWN_snd_length, 0.0}, {OWN_lvl_start, 1.0}})
        Global_SetReal(v, d);
    const int columns = blocks / kRows;
    for (int row = 0; row < kRows; ++row)
        for (int c = 0; c < columns; ++c) Create(8 + 16 * c, kFloorY + 16 * row, -11, 0);
    s_hero = Instance_FindById(int32_t(Create(100, kHeroY, -10, 1)));
    Temp width(16.0 * columns), height(2000);
    Builtin_Set(s_hero, VAR_room_width, ARRAY_INDEX_NONE, &width.value);
    Builtin_Set(s_hero, VAR_room_height, ARRAY_INDEX_NONE, &height.value);
    s_blocks = blocks;
    StepHooks hooks = Step_Hooks();
    if (hooks.ioUpdate != Inputs) {
        s_ioUpdate = hooks.ioUpdate;
        hooks.ioUpdate = Inputs;
        Step_SetHooks(&hooks);
    }
    g_DrawEnabled = false;
    // The hero's set-up alarms and its landing.
    for (int i = 0; i < 30; ++i) DoAStep();
    return s_hero != nullptr;
}

// Back to the left end before the floor runs out.
void KeepOnTheFloor()
{
    if (s_hero->m_x > 16.0f * float(s_blocks / kRows) - 200) s_hero->SetPosition(100, s_hero->m_y);
}

void BM_LevelStep_Ours(benchmark::State& state)
{
    std::string why;
    if (!BuildLevel(int(state.range(0)), why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    g_DrawEnabled = false;
    for (auto _ : state) {
        ++s_step;
        DoAStep();
        KeepOnTheFloor();
    }
}
BENCHMARK(BM_LevelStep_Ours)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- anchor

struct Box {
    float left, top, right, bottom;
};

struct PlainLevel {
    std::vector<Box> blocks;
    float x = 100, y = float(kHeroY), vv = 0, vh = 0;
    int step = 0;
};

bool Overlaps(const std::vector<Box>& blocks, float l, float t, float r, float b)
{
    for (const Box& k : blocks)
        if (l <= k.right && r >= k.left && t <= k.bottom && b >= k.top) return true;
    return false;
}

// The hero's box (16 x 16 about its origin) moved to (x, y).
bool Meeting(const PlainLevel& p, float x, float y) { return Overlaps(p.blocks, x - 8, y - 8, x + 7, y + 7); }

// The same probes as the hero's main branch, then its motion.
void PlainStep(PlainLevel& p)
{
    const float x = p.x, y = p.y, vv = p.vv, vh = p.vh;
    const float s = vh > 0 ? 1.0f : vh < 0 ? -1.0f : 0.0f, sv = vv > 0 ? 1.0f : vv < 0 ? -1.0f : 0.0f;
    int hits = Meeting(p, x + vh + 2, y) + Meeting(p, x + s * 0.5f, y) + Meeting(p, x + vh - 2, y);
    hits += Overlaps(p.blocks, x, y, x + vh + 2, y);                      // the wall line
    hits += Overlaps(p.blocks, x - 4, y - 8, x + 4, y + 8);               // desblock
    const bool floor = Meeting(p, x, y + vv + 2) || Meeting(p, x, y + sv * 0.5f) ||
                       Overlaps(p.blocks, x, y, x, y + vv);                // floor contact and line
    hits += Meeting(p, x, y - 1);                                          // the springboard
    hits += Meeting(p, x, y + vv + 2) + Meeting(p, x, y + sv * 0.5f);    // the platforms
    hits += Overlaps(p.blocks, x - 4, y - 10, x + 4, y + 10);             // the platform column
    benchmark::DoNotOptimize(hits);
    const int phase = p.step++ % 40;
    if (floor) p.vv = phase == 0 ? -2.4f : 0;
    else p.vv = std::min(p.vv + (p.vv < 0 && phase < 10 ? -0.64f : 0.5f), 8.0f);
    p.vh += (3 - p.vh) * 0.3f;
    p.x += p.vh;
    p.y = floor && phase != 0 ? float(kHeroY) : p.y + p.vv;
    if (p.x > 16.0f * float(p.blocks.size() / kRows) - 200) p.x = 100;
}

void BM_LevelStep_Anchor(benchmark::State& state)
{
    PlainLevel p;
    const int columns = int(state.range(0)) / kRows;
    for (int row = 0; row < kRows; ++row)
        for (int c = 0; c < columns; ++c) {
            const float x = float(8 + 16 * c), y = float(kFloorY + 16 * row);
            p.blocks.push_back({x - 8, y - 8, x + 7, y + 7});
        }
    for (auto _ : state) PlainStep(p);
}
BENCHMARK(BM_LevelStep_Anchor)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- whole frames

void BM_LevelFrame5000_Report(benchmark::State& state)
{
    std::string why;
    if (!BuildLevel(5000, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    double stepSeconds = 0, drawSeconds = 0;
    for (auto _ : state) {
        ++s_step;
        g_DrawEnabled = false;
        auto start = std::chrono::steady_clock::now();
        DoAStep();
        stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        KeepOnTheFloor();
        start = std::chrono::steady_clock::now();
        Step_Hooks().drawRoom();
        drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_DrawEnabled = false;
    state.counters["step_ms"] = stepSeconds * 1000.0 / double(state.iterations());
    state.counters["draw_ms"] = drawSeconds * 1000.0 / double(state.iterations());
}
BENCHMARK(BM_LevelFrame5000_Report)->Unit(benchmark::kMillisecond);

}  // namespace
