// The timelines stage of a step: 10,000 instances running one timeline of 100
// moments, none of them due in the step, through HandleTimeLines (the room
// list walk, the skip tests, the moment search and the position's advance),
// against a plain loop over the same instances advancing their 10,000
// timeline positions.
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/Object_Base.h"
#include "runtime/Variable_Names.h"
#include "world/Instance.h"
#include "world/Instance_Pending.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Timeline_Main.h"

namespace {

constexpr int kInstances = 10000;
constexpr int kMoments = 100;
// Moments 1,000 steps apart; the instances sit between them at every place of
// the timeline and move so slowly that no run reaches the next moment.
constexpr int32_t kMomentGap = 1000;
constexpr float kSpeed = 0.0001f;

struct World {
    CRoom room;
    std::vector<CInstance*> instances;

    World()
    {
        Variable_InitTables(4, 6);
        Object_Add(0, "obj", -1);
        TimeLine_Init();
        auto* t = new CTimeLine;
        for (int m = 0; m < kMoments; ++m) t->AddMomentScript(m * kMomentGap, 0);
        TimeLine_SetEntry(0, t, "tl", true);
        g_RunRoom = &room;
        for (int i = 0; i < kInstances; ++i) {
            auto* inst = new CInstance(0, 0, 100001 + i, 0, true);
            CInstanceList::AddByDepth(&room.m_Active, inst);
            PathAndTimelineState* st = inst->PathState();
            st->timelineIndex = 0;
            st->timelinePosition = static_cast<float>((i % kMoments) * kMomentGap + 1);
            st->timelineSpeed = kSpeed;
            inst->m_instFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
            instances.push_back(inst);
        }
    }
    ~World()
    {
        for (CInstance* inst : instances) {
            CInstanceList::Remove(&room.m_Active, inst);
            delete inst;
        }
        g_RunRoom = nullptr;
        TimeLine_FreeAll();
        Object_FreeAll();
        Instance_FreePendingLists();
        TRObjectBase_FreeRecycled();
        VariableNames_FreeAll();
    }
};

void BM_TimelineStage_Ours(benchmark::State& state)
{
    World w;
    for (auto _ : state) HandleTimeLines();
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_TimelineStage_Ours);

void BM_TimelineStage_Anchor(benchmark::State& state)
{
    World w;
    for (auto _ : state) {
        for (CInstance* inst : w.instances) {
            PathAndTimelineState* st = inst->m_pathState;
            st->timelinePositionPrevious = st->timelinePosition;
            st->timelinePosition += st->timelineSpeed;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_TimelineStage_Anchor);

}  // namespace
