// One Step stage over 10,000 instances of 10 object types, each type with an
// empty compiled Step event, through the step handler (per-event object
// lists, skip tests, the current-event state, the code runner), against a
// plain loop calling the same 10,000 event functions through a function
// pointer.
#include <benchmark/benchmark.h>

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
        for (CInstance* inst : instances) {
            CInstanceList::Remove(&room.m_Active, inst);
            delete inst;
        }
        g_RunRoom = nullptr;
        Object_FreeAll();
        ObjectLists_FreeAll();
        g_CompiledCode = nullptr;
        Instance_FreePendingLists();
        TRObjectBase_FreeRecycled();
        VariableNames_FreeAll();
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
