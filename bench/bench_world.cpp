// One Step stage over 10,000 instances of 10 object types, each type with an
// empty compiled Step event, through the step handler (per-event object
// lists, skip tests, the current-event state, the code runner), against a
// plain loop calling the same 10,000 event functions through a function
// pointer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "runtime/Code_Descriptor.h"
#include "runtime/Code_Unit.h"
#include "world/Instance.h"
#include "world/Instance_Pending.h"
#include "runtime/Object_Base.h"
#include "runtime/Variable_Names.h"
#include "world/Event_Perform.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Step_Events.h"
#include "world/Instance_Geometry.h"
#include "world/Move_Main.h"

namespace {

constexpr int kTypes = 10;
constexpr int kPerType = 1000;

template <int N>
void EmptyStep(CInstance*, CInstance*)
{
    benchmark::ClobberMemory();
}

CompiledFunctionEntry g_functions[kTypes];
CompiledCodeDescriptor g_descriptor;

template <int... N>
void FillFunctions(std::integer_sequence<int, N...>)
{
    ((g_functions[N].name = "lxs_step", g_functions[N].event = EmptyStep<N>), ...);
}

// Removes and deletes the instances, then frees the object types and the
// tables a bench world made.
void FreeWorld(CRoom* room, std::vector<CInstance*>* instances)
{
    for (CInstance* inst : *instances) {
        CInstanceList::Remove(&room->m_Active, inst);
        delete inst;
    }
    instances->clear();
    g_RunRoom = nullptr;
    Object_FreeAll();
    ObjectLists_FreeAll();
    Instance_FreePendingLists();
    TRObjectBase_FreeRecycled();
    VariableNames_FreeAll();
}

struct World {
    CRoom room;
    std::vector<CInstance*> instances;

    World()
    {
        Variable_InitTables(4, 6);
        FillFunctions(std::make_integer_sequence<int, kTypes>());
        g_descriptor.functions = g_functions;
        g_descriptor.functionCount = kTypes;
        g_CompiledCode = &g_descriptor;
        for (int t = 0; t < kTypes; ++t) {
            CObject* o = Object_Add(t, "obj", -1);
            CEvent* e = Event_New(t);
            e->SetCode(t);
            o->m_events.Insert(Event_Key(EVENT_STEP, STEP_NORMAL), e);
        }
        g_RunRoom = &room;
        // Interleaved types, as a room's records would make them.
        for (int i = 0; i < kTypes * kPerType; ++i) {
            auto* inst = new CInstance(0, 0, 100001 + i, i % kTypes, true);
            CInstanceList::AddByDepth(&room.m_Active, inst);
            instances.push_back(inst);
        }
        ObjectLists_Build();
    }
    ~World()
    {
        g_CompiledCode = nullptr;
        FreeWorld(&room, &instances);
    }
};

void BM_StepDispatch_Ours(benchmark::State& state)
{
    World w;
    for (auto _ : state) HandleStep(STEP_NORMAL);
    state.SetItemsProcessed(state.iterations() * kTypes * kPerType);
}
BENCHMARK(BM_StepDispatch_Ours);

void BM_StepDispatch_Anchor(benchmark::State& state)
{
    World w;
    std::vector<PFUNC_EVENT> calls;
    for (CInstance* inst : w.instances) calls.push_back(g_functions[inst->m_objectIndex].event);
    benchmark::DoNotOptimize(calls.data());
    for (auto _ : state) {
        for (size_t i = 0; i < calls.size(); ++i) calls[i](w.instances[i], w.instances[i]);
    }
    state.SetItemsProcessed(state.iterations() * kTypes * kPerType);
}
BENCHMARK(BM_StepDispatch_Anchor);

}  // namespace

// distance_to_object over an object with 10,000 instances whose boxes are up
// to date, against a plain loop computing the same box gaps over an array of
// 10,000 boxes.
namespace {

constexpr int kBoxes = 10000;

struct BoxWorld {
    CRoom room;
    std::vector<CInstance*> instances;
    CInstance* caller = nullptr;

    BoxWorld()
    {
        Variable_InitTables(4, 6);
        Object_Add(0, "obj_box", -1);
        Object_Add(1, "obj_caller", -1);
        g_RunRoom = &room;
        for (int i = 0; i < kBoxes; ++i) {
            auto* inst = new CInstance(float(100 + (i % 100) * 37), float(100 + (i / 100) * 29), 100001 + i, 0, true);
            CInstanceList::AddByDepth(&room.m_Active, inst);
            instances.push_back(inst);
        }
        caller = new CInstance(-500, -500, 200001, 1, true);
        CInstanceList::AddByDepth(&room.m_Active, caller);
        instances.push_back(caller);
        ObjectLists_Build();
        for (CInstance* inst : instances) Compute_BoundingBox(inst, false);
    }
    ~BoxWorld() { FreeWorld(&room, &instances); }
};

void BM_DistanceToObject_Ours(benchmark::State& state)
{
    BoxWorld w;
    for (auto _ : state) benchmark::DoNotOptimize(Distance_ToObject(w.caller, 0));
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_DistanceToObject_Ours);

void BM_DistanceToObject_Anchor(benchmark::State& state)
{
    BoxWorld w;
    std::vector<BoundingBox> boxes;
    for (int i = 0; i < kBoxes; ++i) boxes.push_back(w.instances[size_t(i)]->m_bbox);
    const BoundingBox a = w.caller->m_bbox;
    for (auto _ : state) {
        double best = 1000000.0;
        for (const BoundingBox& b : boxes) {
            const int64_t gx = a.right < b.left ? int64_t(b.left) - a.right
                                                : (b.right < a.left ? int64_t(a.left) - b.right : 0);
            const int64_t gy = a.bottom < b.top ? int64_t(b.top) - a.bottom
                                                : (b.bottom < a.top ? int64_t(a.top) - b.bottom : 0);
            const float fx = float(gx), fy = float(gy);
            const double d = std::sqrt(fx * fx + fy * fy);
            if (d < best) best = d;
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_DistanceToObject_Anchor);

}  // namespace

// ---------------------------------------------------------------- MpGridPath
// mp_grid_path's search on a 256 x 256 grid with 30 % of its cells blocked
// (a fixed pseudo-random pattern, corners kept free), corner to corner
// without diagonals, against a plain breadth-first search over a byte array
// of the same cells that also walks its path back.

#include <random>

#include "world/Motion_Grid.h"
#include "world/Path_Class.h"

namespace {

constexpr int32_t kGridCells = 256;
constexpr int32_t kCellSize = 8;

std::vector<uint8_t> BlockedCells()
{
    std::vector<uint8_t> blocked(kGridCells * kGridCells, 0);
    std::mt19937 random(1234);
    for (uint8_t& b : blocked) b = (random() % 100) < 30 ? 1 : 0;
    blocked.front() = blocked.back() = 0;
    return blocked;
}

void BM_MpGridPath_Ours(benchmark::State& state)
{
    const std::vector<uint8_t> blocked = BlockedCells();
    CGrid grid(0, 0, kGridCells, kGridCells, kCellSize, kCellSize);
    for (int32_t h = 0; h < kGridCells; ++h)
        for (int32_t v = 0; v < kGridCells; ++v)
            if (blocked[h * kGridCells + v]) grid.SetCell(h, v, CGrid::kBlocked);
    CPath path;
    const int32_t far = kGridCells * kCellSize - 4;
    for (auto _ : state) {
        const bool found = grid.FindPath(&path, 4, 4, far, far, false);
        if (!found) state.SkipWithError("no path");
        benchmark::DoNotOptimize(path.GetCount());
    }
}
BENCHMARK(BM_MpGridPath_Ours);

void BM_MpGridPath_Anchor(benchmark::State& state)
{
    const std::vector<uint8_t> blocked = BlockedCells();
    const int32_t n = kGridCells;
    std::vector<int32_t> distance(blocked.size());
    std::vector<int32_t> queue(blocked.size());
    std::vector<int32_t> cells;
    for (auto _ : state) {
        std::fill(distance.begin(), distance.end(), 0);
        const int32_t start = 0, goal = n * n - 1;
        int32_t head = 0, tail = 0;
        distance[start] = 1;
        queue[tail++] = start;
        while (head < tail) {
            const int32_t c = queue[head++];
            if (c == goal) break;
            const int32_t h = c / n, v = c % n, w = distance[c] + 1;
            const int32_t next[4] = {h > 0 ? c - n : -1, h < n - 1 ? c + n : -1, v > 0 ? c - 1 : -1,
                                     v < n - 1 ? c + 1 : -1};
            for (int32_t m : next) {
                if (m < 0 || blocked[m] || distance[m]) continue;
                distance[m] = w;
                queue[tail++] = m;
            }
        }
        if (!distance[goal]) state.SkipWithError("no path");
        cells.clear();
        for (int32_t c = goal; c != start;) {
            cells.push_back(c);
            const int32_t h = c / n, v = c % n, want = distance[c] - 1;
            if (h > 0 && distance[c - n] == want) c -= n;
            else if (h < n - 1 && distance[c + n] == want) c += n;
            else if (v > 0 && distance[c - 1] == want) c -= 1;
            else c += 1;
        }
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_MpGridPath_Anchor);

}  // namespace
