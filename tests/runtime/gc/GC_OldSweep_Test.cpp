// An old collection's sweep spread over frames: the young collections between
// its slices never reach, through a dead object the sweep has yet to judge,
// a record an earlier slice released.
#include "GC_Support.h"

using namespace gc_test;

namespace {

struct GCOldSweepTest : GCTest {
    void TearDown() override
    {
        GC_SetSliceWork(kGCDefaultSliceWork);
        GCTest::TearDown();
    }

    // A, made after the chain's last object and holding B, with B promoted
    // into generation 2 beside it by a generation-0 and a generation-1
    // collection, which pile up enough in the old generations for the policy
    // to choose one next.
    static void MakeOwnerAfter(TRObjectBase* last, TRObjectBase* b, TRObjectBase** owner)
    {
        TRObjectBase* a = NewStruct();
        *owner = a;
        Store(last, 1, a);
        Store(a, 2, b);
        ASSERT_LT(b->m_tableIndex, a->m_tableIndex);
        GC_Step();
        GC_Step();
        ASSERT_EQ(b->m_generation, 2);
        ASSERT_EQ(a->m_generation, 2);
        ASSERT_GE(GC_CurrentGeneration(), 2);
    }

    // An old collection of the smallest slices, run until its sweep opens.
    static void RunToTheSweep()
    {
        GC_SetSliceWork(1);
        for (int frame = 0; frame < 100 && GC_OldCollectionPhase() != GC_OLD_SWEEP; ++frame) GC_Step();
        ASSERT_EQ(GC_OldCollectionPhase(), GC_OLD_SWEEP);
    }
};

// Links `count` new objects in a chain from `from`'s slot (each to the next
// by slot 1); answers the last.
TRObjectBase* MakeChain(TRObjectBase* from, int32_t slot, int count)
{
    TRObjectBase* last = from;
    for (int i = 0; i < count; ++i) {
        TRObjectBase* o = GCTest::NewStruct();
        GCTest::Store(last, last == from ? slot : 1, o);
        last = o;
    }
    return last;
}

// B, a long run of fillers and A are made in that order (so the sweep judges
// them in that order), linked in a chain from the global and promoted into
// the old generations. Then the chain is cut: all of them are dead, and A,
// which still refers to B, also comes to hold a young object (an owner). An
// old collection of the smallest slices marks, and its first sweep slice
// releases B alone; B's record goes back to the allocator and is taken by a
// new object, which survives one young collection and is then let go. The
// generation-1 collection that follows, before the sweep has judged A, must
// release it: reached through A, the released record would keep it. A's
// young object is kept until the sweep has judged A all the same.
TEST_F(GCOldSweepTest, YoungCollectionsDoNotWalkDeadOwnersDuringTheOldSweep)
{
    GC_SetThreaded(false);
    constexpr int kFillers = 300;
    TRObjectBase* b = NewStruct();
    Store(global, 1, b);
    TRObjectBase* last = MakeChain(b, 1, kFillers);
    TRObjectBase* a = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeOwnerAfter(last, b, &a));

    Store(global, 1, nullptr);
    TRObjectBase* young = NewStruct();
    Store(a, 3, young);
    ASSERT_TRUE(GC_IsRememberedOwner(a));

    ASSERT_NO_FATAL_FAILURE(RunToTheSweep());
    ASSERT_TRUE(Registered(b));
    ASSERT_TRUE(Registered(a));
    while (GC_CurrentGeneration() != 0) GC_Step();

    GC_Step();  // a young collection and the first slice
    ASSERT_EQ(GC_OldCollectionPhase(), GC_OLD_SWEEP);
    ASSERT_FALSE(Registered(b)) << "the first slice did not release B";
    ASSERT_TRUE(Registered(a)) << "the first slice reached A already";

    TRObjectBase* reused = NewStruct();
    ASSERT_EQ(reused, b) << "the released record was not reused";
    Store(global, 2, reused);
    // Enough promoted into generation 1 for the policy to collect it next.
    MakeChain(global, 3, 300);
    ASSERT_EQ(GC_CurrentGeneration(), 0);
    GC_Step();
    ASSERT_EQ(reused->m_generation, 1);
    ASSERT_EQ(GC_CurrentGeneration(), 1);
    ASSERT_EQ(GC_OldCollectionPhase(), GC_OLD_SWEEP);
    ASSERT_TRUE(Registered(a)) << "the sweep reached A already";

    Store(global, 2, nullptr);
    GC_Step();
    EXPECT_FALSE(Registered(reused)) << "a young collection reached a released record through a dead owner";

    // What A holds young stays until the sweep has judged A (its "dispose"
    // method could read it), though the young collections no longer walk A.
    for (int frame = 0; frame < 2000 && GC_OldCollectionOpen(); ++frame) {
        GC_Step();
        if (Registered(a)) {
            ASSERT_TRUE(Registered(young)) << "frame " << frame;
        }
    }
    ASSERT_FALSE(GC_OldCollectionOpen());
    EXPECT_FALSE(Registered(a));
}

// The same with B a method object, which the sweep deletes outright: the
// generation-1 collection between the slices must not read its record (the
// address sanitizer reports it).
TEST_F(GCOldSweepTest, YoungCollectionsDoNotReadRecordsTheOldSweepDeleted)
{
    constexpr int kFillers = 300;
    RValue method;
    ObjectBase_NewMethod(&method, nullptr);
    TRObjectBase* b = method.pObj;
    ASSERT_EQ(b->m_kind, OBJECT_KIND_METHOD);
    TRObjectBase* last = MakeChain(global, 1, kFillers);
    TRObjectBase* a = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeOwnerAfter(last, b, &a));

    Store(global, 1, nullptr);
    Store(a, 3, NewStruct());
    ASSERT_NO_FATAL_FAILURE(RunToTheSweep());
    while (GC_CurrentGeneration() != 0) GC_Step();
    const int32_t recordsBefore = g_ObjectTable.count;
    GC_Step();  // a young collection and the first slice, which deletes B
    GC_WaitForThread();
    ASSERT_LT(g_ObjectTable.count, recordsBefore);
    ASSERT_TRUE(Registered(a)) << "the first slice reached A already";

    MakeChain(global, 3, 300);
    GC_Step();
    ASSERT_EQ(GC_CurrentGeneration(), 1);
    ASSERT_TRUE(Registered(a)) << "the sweep reached A already";
    GC_Step();  // generation 1: A's set
    GC_WaitForThread();
    for (int frame = 0; frame < 2000 && GC_OldCollectionOpen(); ++frame) GC_Step();
    ASSERT_FALSE(GC_OldCollectionOpen());
    EXPECT_FALSE(Registered(a));
}

}  // namespace
