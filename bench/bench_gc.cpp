// Collector benchmarks: the pause per frame of the step with 100k live
// objects and 10k allocations per frame, and how one collection grows with
// the table range that its generations span. The frame's whole memory work
// (the allocations, their stores and the collector's step) is compared with
// Lua 5.4's generational collector running the same pattern of tables
// through its C API (GcStep ours/anchor).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include <lua.hpp>
#include <time.h>

#include "runtime/Array_Ref.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/Object_Global.h"
#include "runtime/Variable_Main.h"
#include "runtime/Variable_Names.h"

namespace {

constexpr int32_t kLive = 100000;
constexpr int32_t kAllocationsPerFrame = 10000;
constexpr int32_t kRootSlots = 32;
constexpr int32_t kStructSlots = 4;

void Store(TRObjectBase* owner, int32_t slot, TRObjectBase* value)
{
    RValue v;
    v.pObj = value;
    v.flags = 0;
    v.kind = VALUE_OBJECT;
    if (owner == g_pGlobal) {
        Variable_SetGlobal(kVariableSlotBase + slot, ARRAY_INDEX_NONE, &v);
        return;
    }
    GC_PushContext(owner);
    Variable_SetObjectSlot(owner, kVariableSlotBase + slot, ARRAY_INDEX_NONE, &v);
    GC_PopContext();
}

TRObjectBase* NewStruct()
{
    TRObjectBase* o = TRObjectBase_Allocate(kStructSlots, VALUE_UNSET, false);
    RValue n;
    RValue_InitReal(&n, 1.0);
    Variable_SetObjectSlot(o, kVariableSlotBase, ARRAY_INDEX_NONE, &n);
    return o;
}

// A game with `live` long-lived objects in chains under the global object,
// promoted to the old generations.
struct Game {
    std::vector<TRObjectBase*> old;
    std::mt19937 rng{99};

    explicit Game(int32_t live)
    {
        Variable_InitTables(4, 6);
        GC_SetEnabled(true);
        GC_SetThreaded(true);
        TRObjectBase* global = Object_CreateGlobal(kRootSlots);
        GC_GameLoad(global);
        GC_StartThread();
        old.reserve(static_cast<size_t>(live));
        TRObjectBase* tails[kRootSlots] = {};
        for (int32_t i = 0; i < live; ++i) {
            TRObjectBase* o = NewStruct();
            const int32_t chain = i % kRootSlots;
            if (tails[chain])
                Store(tails[chain], 1, o);
            else
                Store(global, chain, o);
            tails[chain] = o;
            old.push_back(o);
        }
        for (int i = 0; i < 2; ++i) GC_Collect(3, i, true);
        GC_WaitForThread();
    }
    ~Game()
    {
        GC_FreeAll();
        GC_Reset();
        GC_ReleaseStorage();
        Object_FreeGlobal();
        TRObjectBase_FreeRecycled();
        ObjectTable_Reset();
        GC_SetEnabled(false);
        VariableNames_FreeAll();
    }

    // One frame of script work: 10k new objects. `storedPercent` of them are
    // hung on a random old object in place of the young object it held
    // (which becomes garbage); the rest are temporaries in short chains that
    // nothing old refers to.
    void Allocate(int32_t storedPercent)
    {
        TRObjectBase* chain = nullptr;
        for (int32_t i = 0; i < kAllocationsPerFrame; ++i) {
            TRObjectBase* o = NewStruct();
            if (static_cast<int32_t>(rng() % 100) < storedPercent) {
                Store(old[rng() % old.size()], 2, o);
            } else {
                if (chain && i % 8 != 0) Store(o, 1, chain);
                chain = o;
            }
        }
    }
};

// The calling thread's processor time in microseconds (0 where the system
// keeps none): a step whose wall time is far above it waited on the system
// (a preemption, or a virtual machine's processor taken away), not on its work.
double ThreadMicroseconds()
{
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
#else
    return 0.0;
#endif
}

int32_t SweptRange(int32_t generation)
{
    int32_t lowest = INT_MAX, highest = -1;
    for (int32_t e = 0; e <= generation; ++e) {
        lowest = std::min(lowest, g_GCGenerationBounds[e].lowest);
        highest = std::max(highest, g_GCGenerationBounds[e].highest);
    }
    return highest >= lowest ? highest - lowest + 1 : 0;
}

void BM_GcStep_Report(benchmark::State& state)
{
    const int32_t storedPercent = static_cast<int32_t>(state.range(0));
    Game game(kLive);
    std::vector<double> steps, cpu;
    steps.reserve(static_cast<size_t>(state.max_iterations));
    cpu.reserve(static_cast<size_t>(state.max_iterations));
    int64_t collections[kGCRecords] = {};
    double longest[kGCRecords] = {};
    for (auto _ : state) {
        game.Allocate(storedPercent);
        const int32_t generation = GC_CurrentGeneration();
        ++collections[generation];
        const double cpuStart = ThreadMicroseconds();
        const auto start = std::chrono::steady_clock::now();
        GC_Step();
        const auto end = std::chrono::steady_clock::now();
        cpu.push_back(ThreadMicroseconds() - cpuStart);
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        state.SetIterationTime(us / 1e6);
        steps.push_back(us);
        longest[generation] = std::max(longest[generation], us);
    }
    double total = 0;
    for (double us : steps) total += us;
    state.counters["us_per_frame"] = steps.empty() ? 0.0 : total / static_cast<double>(steps.size());
    // The pause a player sees is the longest step, not the mean one.
    std::sort(steps.begin(), steps.end());
    state.counters["max_us"] = steps.empty() ? 0.0 : steps.back();
    state.counters["p99_us"] = steps.empty() ? 0.0 : steps[(steps.size() - 1) * 99 / 100];
    // The same of the main thread's processor time per step: the work itself.
    std::sort(cpu.begin(), cpu.end());
    state.counters["cpu_max_us"] = cpu.empty() ? 0.0 : cpu.back();
    state.counters["cpu_p99_us"] = cpu.empty() ? 0.0 : cpu[(cpu.size() - 1) * 99 / 100];
    state.counters["live_objects"] = static_cast<double>(g_ObjectTable.count);
    // How often the step collected the older generations.
    for (int32_t g = 1; g < kGCRecords; ++g)
        state.counters["gen" + std::to_string(g) + "_collections"] = static_cast<double>(collections[g]);
    // The longest step of each generation: which collection makes the pause.
    for (int32_t g = 0; g < kGCRecords; ++g)
        state.counters["gen" + std::to_string(g) + "_max_us"] = longest[g];
}
// The argument is the percentage of new objects stored into old ones.
BENCHMARK(BM_GcStep_Report)->Arg(1)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// A frame of script work and the collector's step after it.
void BM_GcStep_Ours(benchmark::State& state)
{
    const int32_t storedPercent = static_cast<int32_t>(state.range(0));
    Game game(kLive);
    int64_t fresh = 0;
    for (auto _ : state) {
        // Objects the recycled list cannot give come from the memory manager
        // as new records: the thread had not released the last dead in time.
        const int32_t recycled = TRObjectBase_RecycledCount();
        if (recycled < kAllocationsPerFrame) fresh += kAllocationsPerFrame - recycled;
        game.Allocate(storedPercent);
        GC_Step();
    }
    // Work handed to the collector's thread belongs to the frames measured.
    GC_WaitForThread();
    state.counters["fresh_per_frame"] =
        state.iterations() ? static_cast<double>(fresh) / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_GcStep_Ours)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The same game in Lua: `live` tables {v = 1} in 32 chains (field "next")
// under a root table, 10k new tables a frame, `storedPercent` of them hung on
// a random old table's field "kid", the rest temporaries in short chains.
// Lua's generational mode collects as the frame allocates.
struct LuaGame {
    lua_State* L = luaL_newstate();
    std::mt19937 rng{99};
    int32_t live;
    int oldRef = LUA_NOREF;

    static void NewTable(lua_State* L)
    {
        lua_createtable(L, 0, kStructSlots);
        lua_pushnumber(L, 1.0);
        lua_setfield(L, -2, "v");
    }

    explicit LuaGame(int32_t count) : live(count)
    {
        lua_gc(L, LUA_GCGEN, 0, 0);
        lua_createtable(L, kRootSlots, 0);  // the chains' heads
        lua_createtable(L, count, 0);       // every old table, for picking one
        int tails[kRootSlots] = {};
        for (int32_t i = 0; i < count; ++i) {
            NewTable(L);
            const int chain = i % kRootSlots;
            if (tails[chain]) {
                lua_rawgeti(L, -2, tails[chain]);
                lua_pushvalue(L, -2);
                lua_setfield(L, -2, "next");
                lua_pop(L, 1);
            } else {
                lua_pushvalue(L, -1);
                lua_rawseti(L, -4, chain + 1);
            }
            lua_rawseti(L, -2, i + 1);
            tails[chain] = i + 1;
        }
        oldRef = luaL_ref(L, LUA_REGISTRYINDEX);
        luaL_ref(L, LUA_REGISTRYINDEX);
        lua_gc(L, LUA_GCCOLLECT);
        lua_gc(L, LUA_GCCOLLECT);
    }
    ~LuaGame() { lua_close(L); }

    void Allocate(int32_t storedPercent)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, oldRef);
        lua_pushnil(L);  // the temporaries' chain
        for (int32_t i = 0; i < kAllocationsPerFrame; ++i) {
            NewTable(L);
            if (static_cast<int32_t>(rng() % 100) < storedPercent) {
                lua_rawgeti(L, -3, static_cast<lua_Integer>(rng() % static_cast<uint32_t>(live)) + 1);
                lua_insert(L, -2);
                lua_setfield(L, -2, "kid");
                lua_pop(L, 1);
            } else {
                if (!lua_isnil(L, -2) && i % 8 != 0) {
                    lua_pushvalue(L, -2);
                    lua_setfield(L, -2, "next");
                }
                lua_replace(L, -2);
            }
        }
        lua_pop(L, 2);
    }
};

void BM_GcStep_Anchor(benchmark::State& state)
{
    const int32_t storedPercent = static_cast<int32_t>(state.range(0));
    LuaGame game(kLive);
    for (auto _ : state) game.Allocate(storedPercent);
    state.counters["lua_kbytes"] = static_cast<double>(lua_gc(game.L, LUA_GCCOUNT));
}
BENCHMARK(BM_GcStep_Anchor)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(200);

// One collection of a fixed generation per frame: the pause against the
// table range its generations span.
void BM_GcCollectRange_Report(benchmark::State& state)
{
    const int32_t generation = static_cast<int32_t>(state.range(0));
    Game game(kLive);
    double totalMicroseconds = 0, totalRange = 0;
    int64_t frames = 0;
    int32_t step = 10;
    for (auto _ : state) {
        game.Allocate(1);
        totalRange += SweptRange(generation);
        const auto start = std::chrono::steady_clock::now();
        GC_Collect(generation, step++, true);
        const auto end = std::chrono::steady_clock::now();
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        state.SetIterationTime(us / 1e6);
        totalMicroseconds += us;
        ++frames;
    }
    const double f = frames ? static_cast<double>(frames) : 1.0;
    state.counters["us_per_frame"] = totalMicroseconds / f;
    state.counters["swept_range"] = totalRange / f;
    state.counters["ns_per_swept_entry"] = totalRange > 0 ? totalMicroseconds * 1000.0 / totalRange : 0.0;
}
BENCHMARK(BM_GcCollectRange_Report)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
