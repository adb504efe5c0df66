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
