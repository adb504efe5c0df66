// 1,000,000 alternating tilemap_get / tilemap_set calls through their
// registered routines (an argument array each, as compiled code hands them
// over) on a 256 x 256 tilemap of the running room, against the floor of any
// such call: a registered routine pair that only checks its argument count
// and returns its answer (a real, a bool) as every routine of the registry
// does, looked up and called the same way with the same arguments.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Bench_Builtins.h"
#include "draw/Layer_Builtins.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "world/Layer_Main.h"
#include "world/Room_Main.h"

namespace {

constexpr int32_t kSide = 256;
constexpr int kCalls = 1000000;

using bench::Routine;

// The cell visited by call i: a walk that touches every row and column.
int32_t CellX(int i) { return (i * 7) & (kSide - 1); }
int32_t CellY(int i) { return (i >> 8) & (kSide - 1); }

struct Scene {
    CRoom* room = new CRoom;
    int32_t tilemap = -1;

    Scene()
    {
        Layer_InitPools();
        Room_SetCurrent(room);
        Function_FreeAll();
        Layer_RegisterBuiltins();
        CLayer* layer = Layer_Create(room, 0, "map");
        CLayerTilemapElement* t = Layer_NewTilemapElement();
        Tilemap_Resize(t, kSide, kSide);
        tilemap = Layer_AddElement(room, layer, t, true);
    }
    ~Scene()
    {
        Room_SetCurrent(nullptr);
        delete room;
        Function_FreeAll();
    }
};

// The calling loop both cases share, so the pair is called exactly alike:
// each round reads a cell and writes the value read plus one back to it.
void RunGetSet(benchmark::State& state, PFUNC_BUILTIN get, PFUNC_BUILTIN set, RValue* getArgs, RValue* setArgs,
               RValue& result)
{
    for (auto _ : state) {
        for (int i = 0; i < kCalls; i += 2) {
            RValue_InitReal(&getArgs[1], CellX(i));
            RValue_InitReal(&getArgs[2], CellY(i));
            get(result, nullptr, nullptr, 3, getArgs);
            RValue_InitReal(&setArgs[1], result.val + 1);
            RValue_InitReal(&setArgs[2], CellX(i));
            RValue_InitReal(&setArgs[3], CellY(i));
            set(result, nullptr, nullptr, 4, setArgs);
        }
        benchmark::DoNotOptimize(result);
    }
}

void BM_TilemapGetSet_Ours(benchmark::State& state)
{
    Scene s;
    PFUNC_BUILTIN get = Routine("tilemap_get");
    PFUNC_BUILTIN set = Routine("tilemap_set");
    RValue getArgs[3], setArgs[4], result;
    RValue_InitReal(&getArgs[0], s.tilemap);
    RValue_InitReal(&setArgs[0], s.tilemap);
    RValue_InitReal(&result, 0);
    RunGetSet(state, get, set, getArgs, setArgs, result);
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_TilemapGetSet_Ours);

// The floor pair: the count check every built-in makes and the answer it
// returns, nothing else.
[[gnu::noinline]] void FloorCountWrong(const char* name) { Error_Show(name, false); }
void F_FloorGet(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (argc != 3) [[unlikely]]
        return FloorCountWrong("floor_get() - wrong number of arguments\n");
    Result_SetReal(result, 0);
}
void F_FloorSet(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (argc != 4) [[unlikely]]
        return FloorCountWrong("floor_set() - wrong number of arguments\n");
    Result_SetBool(result, true);
}

void BM_TilemapGetSet_Anchor(benchmark::State& state)
{
    Function_Add("bench_floor_get", F_FloorGet, 3, 0);
    Function_Add("bench_floor_set", F_FloorSet, 4, 0);
    PFUNC_BUILTIN get = Routine("bench_floor_get");
    PFUNC_BUILTIN set = Routine("bench_floor_set");
    RValue getArgs[3], setArgs[4], result;
    RValue_InitReal(&getArgs[0], 0);
    RValue_InitReal(&setArgs[0], 0);
    RValue_InitReal(&result, 0);
    RunGetSet(state, get, set, getArgs, setArgs, result);
    state.SetItemsProcessed(state.iterations() * kCalls);
    Function_FreeAll();
}
BENCHMARK(BM_TilemapGetSet_Anchor);

}  // namespace
