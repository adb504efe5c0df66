// The collector reaches objects held by real data structures through the walks
// the data-structure tables install.
#include "GC_Support.h"

#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Main.h"

using namespace gc_test;

TEST_F(GCTest, ObjectsHeldByAListSurviveAndAreFreedOnceTheListGoes)
{
    Ds_InstallCollectorWalks();
    // Roots are gathered while a room runs.
    CRoom room;
    g_RunRoom = &room;
    const int32_t id = DsList_NewIndex();
    TRObjectBase* held = NewStruct();
    TRObjectBase* garbage = NewStruct();
    RValue v = ObjectValue(held);
    DsList_Get(id)->Set(0, &v, nullptr);

    GC_Collect(3, 0, true);
    GC_WaitForThread();
    EXPECT_TRUE(Registered(held));
    EXPECT_FALSE(Registered(garbage));

    DsList_Destroy(id);
    GC_Collect(3, 1, true);
    GC_WaitForThread();
    EXPECT_FALSE(Registered(held));
    g_RunRoom = nullptr;
}

// A slot store made through the variable accessors records the owning object
// even when the caller pushed no context: a young object stored into an old
// one survives a young collection.
TEST_F(GCTest, SlotStoreThroughTheAccessorsPassesTheBarrier)
{
    TRObjectBase* old = NewStruct();
    Store(global, 0, old);
    old->m_generation = 2;
    GC_Collect(3, 0, true);
    GC_WaitForThread();
    ASSERT_GE(old->m_generation, 1);

    TRObjectBase* young = NewStruct();
    RValue v = ObjectValue(young);
    Variable_SetObjectSlot(old, kVariableSlotBase + 1, ARRAY_INDEX_NONE, &v);
    GC_Collect(0, 1, true);
    GC_WaitForThread();
    EXPECT_TRUE(Registered(young));
}
