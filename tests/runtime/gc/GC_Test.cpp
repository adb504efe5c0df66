#include <climits>
#include <set>
#include <string>
#include <vector>

#include "GC_Support.h"
#include "runtime/GC_Internal.h"
#include "runtime/MemoryManager.h"
#include "world/Instance.h"

using namespace gc_test;

TEST_F(GCTest, BarrierRecordsYoungObjectAndIntermediateOwners)
{
    // A store the mark walk cannot follow through its owner (no slot context
    // on top): the young object is pinned, the owner recorded in between.
    TRObjectBase* young = NewStruct();
    GC_WriteBarrier(global, young);  // generation 3 owner
    EXPECT_TRUE(InSet(0, young));
    EXPECT_TRUE(InSet(1, global));
    EXPECT_TRUE(InSet(2, global));
    EXPECT_FALSE(InSet(0, global));
    EXPECT_FALSE(GC_IsRememberedOwner(global));

    TRObjectBase* owner = NewStruct();
    owner->m_generation = 1;
    TRObjectBase* other = NewStruct();
    GC_PushContext(owner);
    GC_WriteBarrier(owner, other);
    GC_PopContext();
    EXPECT_TRUE(InSet(0, other));
    EXPECT_FALSE(InSet(1, owner));

    // A store into the owner's own slot remembers the owner and pins nothing.
    TRObjectBase* held = NewStruct();
    Store(owner, 1, held);
    EXPECT_TRUE(GC_IsRememberedOwner(owner));
    EXPECT_FALSE(InSet(0, held));
    Store(global, 0, held);
    EXPECT_TRUE(GC_IsRememberedOwner(global));
    EXPECT_FALSE(InSet(0, held));

    // Same or younger owners record nothing.
    TRObjectBase* peer = NewStruct();
    const int before0 = SetCount(0), before1 = SetCount(1);
    Store(other, 1, peer);
    peer->m_generation = 2;
    Store(other, 2, peer);
    EXPECT_EQ(SetCount(0), before0);
    EXPECT_EQ(SetCount(1), before1);
    EXPECT_FALSE(GC_IsRememberedOwner(other));
}

TEST_F(GCTest, ObjectSetsCompareFullKeys)
{
    // Two addresses in one 256-byte span share a hash.
    auto* a = reinterpret_cast<TRObjectBase*>(uintptr_t{0x10000});
    auto* b = reinterpret_cast<TRObjectBase*>(uintptr_t{0x10040});
    ASSERT_EQ(CObjectSet::HashOf(a), CObjectSet::HashOf(b));
    GenerationRecord r;
    ObjectSet_Add(&r, a);
    ObjectSet_Add(&r, b);
    ObjectSet_Add(&r, b);
    EXPECT_EQ(r.rememberedSet->m_count, 2);
    r.Forget(a);
    EXPECT_LT(r.rememberedSet->Find(a), 0);
    EXPECT_GE(r.rememberedSet->Find(b), 0);
    r.rememberedSet->~CObjectSet();
    LX_FREE(r.rememberedSet);
}

TEST_F(GCTest, ContextStack)
{
    TRObjectBase* a = NewStruct();
    TRObjectBase* b = NewStruct();
    EXPECT_EQ(GC_ContextTop(), nullptr);
    EXPECT_EQ(GC_PushContext(a), a);
    GC_PushContext(b);
    EXPECT_EQ(GC_ContextTop(), b);
    EXPECT_EQ(GC_PopContext(), 1);
    EXPECT_EQ(GC_ContextTop(), a);
    EXPECT_EQ(GC_PopContext(), 0);
    EXPECT_EQ(GC_PopContext(), 0);
    EXPECT_EQ(GC_ContextTop(), nullptr);
}

TEST_F(GCTest, OffMeansNothingHappens)
{
    GC_SetEnabled(false);
    TRObjectBase* young = NewStruct();
    TRObjectBase* garbage = NewStruct();
    const int sets = SetCount(0) + SetCount(1) + SetCount(2);
    Store(global, 0, young);
    EXPECT_EQ(SetCount(0) + SetCount(1) + SetCount(2), sets);
    GC_PushContext(young);
    EXPECT_EQ(GC_ContextTop(), nullptr);
    const uint32_t cycle = GC_Cycle();
    GC_Step();
    GC_Collect(3, 0, true);
    EXPECT_FALSE(GC_MarkRoots(nullptr));
    EXPECT_EQ(GC_Cycle(), cycle);
    EXPECT_TRUE(Registered(garbage));
    GC_SetEnabled(true);
}

TEST_F(GCTest, CollectOfAGenerationAboveThreeChangesNothing)
{
    NewStruct();
    const uint32_t cycle = GC_Cycle();
    const int32_t count = g_ObjectTable.count;
    GC_Collect(5, 0, true);
    GC_Collect(-1, 0, true);
    EXPECT_EQ(GC_Cycle(), cycle);
    EXPECT_EQ(g_ObjectTable.count, count);
}

class GCModeTest : public GCTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        GCTest::SetUp();
        const int mode = GetParam();  // 0 unthreaded, 1 threaded on the main thread, 2 with the thread
        GC_SetThreaded(mode != 0);
        if (mode == 2) {
            GC_StartThread();
            ASSERT_TRUE(GC_ThreadRunning());
        }
    }
};
INSTANTIATE_TEST_SUITE_P(Modes, GCModeTest, ::testing::Values(0, 1, 2));

TEST_P(GCModeTest, YoungObjectHeldByTheGlobalSurvivesYoungCollections)
{
    TRObjectBase* kept = NewStruct();
    StoreReal(kept, 0, 42);
    Store(global, 0, kept);
    TRObjectBase* garbage = NewStruct();
    for (int i = 0; i < 50; ++i) GC_Collect(0, i, true);
    GC_WaitForThread();
    EXPECT_TRUE(Registered(kept));
    EXPECT_EQ(LoadReal(kept, 0), 42.0);
    EXPECT_FALSE(Registered(garbage));
    EXPECT_EQ(Load(global, 0), kept);
}

TEST_P(GCModeTest, CyclesAndChainsAreFreedWhenCut)
{
    TRObjectBase* a = NewStruct();
    TRObjectBase* b = NewStruct();
    Store(global, 0, a);
    Store(a, 1, b);
    Store(b, 1, a);  // a cycle
    GC_Collect(3, 0, true);
    GC_WaitForThread();
    EXPECT_TRUE(Registered(a));
    EXPECT_TRUE(Registered(b));
    const int32_t live = g_ObjectTable.count;
    StoreReal(global, 0, 0);
    GC_Collect(3, 1, true);
    GC_WaitForThread();
    EXPECT_EQ(g_ObjectTable.count, live - 2);
    EXPECT_EQ(GC_ToFreeCount(), 0);
    EXPECT_EQ(TRObjectBase_RecycledCount(), 2);
    // The recycled objects come back empty.
    TRObjectBase* again = NewStruct();
    EXPECT_TRUE(again == a || again == b);
    EXPECT_EQ(Load(again, 1), nullptr);
    EXPECT_EQ(again->m_generation, 0);
}

TEST_P(GCModeTest, LongChainIsMarkedWithoutRecursion)
{
    constexpr int kLength = 100000;
    TRObjectBase* head = NewStruct();
    Store(global, 0, head);
    TRObjectBase* tail = head;
    for (int i = 1; i < kLength; ++i) {
        TRObjectBase* next = NewStruct();
        Store(tail, 1, next);
        tail = next;
    }
    GC_Collect(3, 0, true);
    GC_WaitForThread();
    EXPECT_EQ(g_ObjectTable.count, kLength + 1);
    EXPECT_FALSE(GC_MarkRoots(tail));
    StoreReal(global, 0, 0);
    EXPECT_TRUE(GC_MarkRoots(tail));
    EXPECT_EQ(g_ObjectTable.count, kLength + 1);  // the query releases nothing
    GC_Collect(3, 1, true);
    GC_WaitForThread();
    EXPECT_EQ(g_ObjectTable.count, 1);
}

TEST_F(GCTest, FullCollectionPromotesAndCompacts)
{
    // Garbage first so that the live objects sit behind holes.
    std::vector<TRObjectBase*> garbage;
    for (int i = 0; i < 40; ++i) garbage.push_back(NewStruct());
    TRObjectBase* g0 = NewStruct();
    TRObjectBase* g1 = NewStruct();
    TRObjectBase* g2 = NewStruct();
    StoreReal(g0, 0, 10);
    StoreReal(g1, 0, 11);
    StoreReal(g2, 0, 12);
    g1->m_generation = 1;
    g2->m_generation = 2;
    Store(global, 0, g0);
    Store(global, 1, g1);
    Store(global, 2, g2);
    Store(g0, 1, g2);  // an old object referenced by a young one
    GC_Collect(3, 0, true);
    GC_WaitForThread();
    EXPECT_EQ(g0->m_generation, 1);
    EXPECT_EQ(g1->m_generation, 2);
    EXPECT_EQ(g2->m_generation, 2);
    EXPECT_EQ(global->m_generation, 3);
    // Packed at the front, every index equal to its position.
    EXPECT_EQ(g_ObjectTable.count, 4);
    for (int32_t i = 0; i < 4; ++i) {
        TRObjectBase* o = ObjectTable_Get(i);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->m_tableIndex, i);
    }
    EXPECT_EQ(Load(global, 0), g0);
    EXPECT_EQ(Load(g0, 1), g2);
    EXPECT_EQ(LoadReal(g2, 0), 12.0);
    EXPECT_EQ(g_GCGenerationBounds[0].lowest, INT_MAX);
    EXPECT_EQ(g_GCGenerationBounds[0].highest, -1);
    EXPECT_LE(g_GCGenerationBounds[2].lowest, g_GCGenerationBounds[2].highest);
    // A new object takes the first free entry after the packed ones.
    TRObjectBase* fresh = NewStruct();
    EXPECT_EQ(fresh->m_tableIndex, 4);
    // Generation 2 promotes only generation 0.
    Store(global, 3, fresh);
    GC_Collect(2, 1, true);
    GC_WaitForThread();
    EXPECT_EQ(fresh->m_generation, 1);
    EXPECT_EQ(g0->m_generation, 1);
    // Young collections promote what they marked, once each, and compact nothing.
    TRObjectBase* young = NewStruct();
    Store(global, 4, young);
    const int32_t index = young->m_tableIndex;
    GC_Collect(1, 2, true);
    GC_Collect(0, 3, true);
    EXPECT_EQ(young->m_generation, 1);
    EXPECT_EQ(young->m_tableIndex, index);
}

// Promoted objects keep what they hold: a young object stored into a slot of
// a promoted one is kept through its owner, which stays remembered until it
// holds nothing younger than itself. A store the mark walk cannot follow
// pins the object instead, and the pins move up with the objects they pin.
TEST_P(GCModeTest, PromotedObjectsKeepWhatTheyHold)
{
    int32_t step = 0;
    const auto Collect = [&](int32_t g) {
        GC_Collect(g, step++, true);
        GC_WaitForThread();
    };
    TRObjectBase* holder = NewStruct();
    TRObjectBase* inner = NewStruct();
    Store(global, 0, holder);
    Store(holder, 1, inner);
    Collect(0);
    ASSERT_EQ(holder->m_generation, 1);
    ASSERT_EQ(inner->m_generation, 1);
    // Only the barrier knows that the promoted holder now refers to kid: a
    // young collection marks nothing of generation 1.
    TRObjectBase* kid = NewStruct();
    StoreReal(kid, 0, 7);
    Store(holder, 2, kid);
    EXPECT_TRUE(GC_IsRememberedOwner(holder));
    for (int g : {0, 0, 1, 0, 3}) {
        SCOPED_TRACE(g);
        Collect(g);
        ASSERT_TRUE(Registered(kid));
        EXPECT_EQ(Load(holder, 2), kid);
        EXPECT_EQ(LoadReal(kid, 0), 7.0);
        EXPECT_EQ(Load(holder, 1), inner);
    }
    EXPECT_EQ(kid->m_generation, 2);
    EXPECT_FALSE(GC_IsRememberedOwner(holder)) << "holds nothing younger than itself";
    // An old owner three generations up, through an array element: the pin
    // climbs with the object.
    TRObjectBase* deep = NewStruct();
    RValue v = ObjectValue(deep);
    Variable_SetGlobal(kVariableSlotBase + 1, 0, &v);
    EXPECT_TRUE(InSet(0, deep));
    Collect(0);
    EXPECT_TRUE(InSet(1, deep));
    EXPECT_FALSE(InSet(0, deep));
    Collect(1);
    EXPECT_TRUE(InSet(2, deep));
    EXPECT_EQ(deep->m_generation, 2);
    Collect(2);
    EXPECT_TRUE(Registered(deep));
    // Let go, it is freed by the full collection.
    StoreReal(holder, 2, 0);
    StoreReal(global, 1, 0);
    Collect(3);
    EXPECT_FALSE(Registered(deep));
    EXPECT_TRUE(Registered(holder));
}

// What an old slot held and let go is freed by the next young collection;
// the object in the slot now, and what it holds, are kept.
TEST_P(GCModeTest, YoungObjectReplacedInAnOldSlotIsFreedYoung)
{
    int32_t step = 0;
    const auto Collect = [&](int32_t g) {
        GC_Collect(g, step++, true);
        GC_WaitForThread();
    };
    TRObjectBase* holder = NewStruct();
    Store(global, 0, holder);
    Collect(3);
    Collect(3);
    ASSERT_EQ(holder->m_generation, 2);
    TRObjectBase* first = NewStruct();
    Store(holder, 2, first);
    TRObjectBase* second = NewStruct();
    TRObjectBase* below = NewStruct();
    Store(second, 1, below);
    Store(holder, 2, second);  // first is garbage now
    Collect(0);
    EXPECT_FALSE(Registered(first));
    ASSERT_TRUE(Registered(second));
    ASSERT_TRUE(Registered(below));
    EXPECT_EQ(Load(holder, 2), second);
    EXPECT_EQ(Load(second, 1), below);
    EXPECT_EQ(second->m_generation, 1);
    EXPECT_TRUE(GC_IsRememberedOwner(holder)) << "still holds generation 1";

    // Replaced after it was promoted: the generation-1 collection frees it.
    TRObjectBase* third = NewStruct();
    Store(holder, 2, third);
    Collect(0);
    EXPECT_TRUE(Registered(second));
    Collect(1);
    EXPECT_FALSE(Registered(second));
    EXPECT_FALSE(Registered(below));
    ASSERT_TRUE(Registered(third));
    EXPECT_EQ(third->m_generation, 2);
    EXPECT_FALSE(GC_IsRememberedOwner(holder));
    EXPECT_EQ(SetCount(0) + SetCount(1), 0) << "nothing pinned";
}

// An owner that is let go and released leaves the remembered owners, and so
// does an object deleted outright.
TEST_F(GCTest, ReleasedOwnersAreForgotten)
{
    TRObjectBase* holder = NewStruct();
    Store(global, 0, holder);
    GC_Collect(3, 0, true);
    GC_Collect(3, 1, true);
    GC_WaitForThread();
    ASSERT_EQ(holder->m_generation, 2);
    Store(holder, 1, NewStruct());
    ASSERT_TRUE(GC_IsRememberedOwner(holder));
    StoreReal(global, 0, 0);
    GC_Collect(3, 2, true);
    GC_WaitForThread();
    EXPECT_FALSE(Registered(holder));
    EXPECT_FALSE(GC_IsRememberedOwner(holder));

    auto* method = new CScriptRef(kStructSlots, VALUE_UNSET);
    method->m_generation = 2;
    RValue v = ObjectValue(NewStruct());
    GC_PushSlotContext(method);
    RValue_Assign(method->SlotByIndex(1), &v);
    GC_PopContext();
    ASSERT_TRUE(GC_IsRememberedOwner(method));
    ObjectTable_Remove(method);
    delete method;
    EXPECT_FALSE(GC_IsRememberedOwner(method));
    GC_Collect(0, 3, true);
    GC_WaitForThread();
}

// Young sweeps pass the entries that hold old objects without reading them.
// An entry stays so only while its old object is there: once the object is
// released directly and a new one takes the entry, or a compaction slides a
// young object into it, young collections must judge that entry again.
TEST_F(GCTest, EntriesLeftByOldObjectsAreSweptByYoungCollections)
{
    // Released directly; its recycled record takes the entry again.
    TRObjectBase* old = NewStruct();
    Store(global, 0, old);
    GC_Collect(3, 0, true);
    GC_Collect(3, 1, true);
    GC_WaitForThread();
    ASSERT_EQ(old->m_generation, 2);
    const int32_t entry = old->m_tableIndex;
    StoreReal(global, 0, 0);
    GC_ForgetObject(old);
    TRObjectBase_Free(old, true);
    TRObjectBase* young = NewStruct();
    ASSERT_EQ(young->m_tableIndex, entry) << "the fixture needs the new object in the old one's entry";
    GC_Collect(0, 2, true);
    GC_WaitForThread();
    EXPECT_FALSE(Registered(young)) << "an unreachable object in an old object's entry was kept";

    // Released directly below a young object, which the compaction of a
    // full collection then slides into the entry.
    TRObjectBase* low = NewStruct();
    Store(global, 1, low);
    GC_Collect(3, 3, true);
    GC_Collect(3, 4, true);
    GC_WaitForThread();
    ASSERT_EQ(low->m_generation, 2);
    const int32_t lowEntry = low->m_tableIndex;
    TRObjectBase* above = NewStruct();
    Store(global, 2, above);
    ASSERT_GT(above->m_tableIndex, lowEntry);
    StoreReal(global, 1, 0);
    GC_ForgetObject(low);
    TRObjectBase_Free(low, true);
    GC_Collect(3, 5, true);
    GC_WaitForThread();
    ASSERT_TRUE(Registered(above));
    ASSERT_EQ(above->m_tableIndex, lowEntry) << "the fixture needs the compaction to slide the young object down";
    ASSERT_LE(above->m_generation, 1);
    StoreReal(global, 2, 0);
    GC_Collect(1, 6, true);
    GC_WaitForThread();
    EXPECT_FALSE(Registered(above)) << "an unreachable young object moved into an old object's entry was kept";
}

TEST_F(GCTest, StepCollectsTheOlderGenerationsAsTheyFill)
{
    // Every frame leaves survivors that young collections promote: the step
    // turns to generation 1 and then to the whole heap as they pile up.
    TRObjectBase* tail = NewStruct();
    Store(global, 0, tail);
    int seen = 0;
    for (int frame = 0; frame < 60 && (seen & 0xB) != 0xB; ++frame) {
        for (int i = 0; i < 50; ++i) {
            TRObjectBase* next = NewStruct();
            Store(tail, 1, next);
            tail = next;
        }
        seen |= 1 << GC_CurrentGeneration();
        GC_Step();
        GC_WaitForThread();
    }
    EXPECT_EQ(seen & 0xB, 0xB) << "generations 0, 1 and 3 each collected";
}

TEST_F(GCTest, TheStepThatBeginsAnOldCollectionCollectsTheYoungToo)
{
    // The frame's garbage goes in the step an old collection begins in, not
    // in the next one with the next frame's.
    TRObjectBase* tail = NewStruct();
    Store(global, 0, tail);
    bool began = false;
    for (int frame = 0; frame < 200 && !began; ++frame) {
        for (int i = 0; i < 50; ++i) {
            TRObjectBase* next = NewStruct();
            Store(tail, 1, next);
            tail = next;
        }
        TRObjectBase* garbage = NewStruct();
        TRObjectBase* kept = NewStruct();
        Store(tail, 2, kept);
        began = GC_CurrentGeneration() >= 2 && !GC_OldCollectionOpen();
        GC_Step();
        GC_WaitForThread();
        if (!began) continue;
        EXPECT_TRUE(GC_OldCollectionOpen());
        EXPECT_FALSE(Registered(garbage)) << "frame " << frame;
        EXPECT_TRUE(Registered(kept)) << "frame " << frame;
    }
    EXPECT_TRUE(began);
}

// The sweep knows a bare struct has no "dispose" without asking for it, but
// the name is entered among the instance names when the first dead object is
// judged, as the look-up itself would enter it: later names keep their slots.
TEST_F(GCTest, TheSweepEntersTheDisposeNameAsItsLookUpWould)
{
    ASSERT_LT(Variable_FindInstanceSlot("dispose"), 0);
    TRObjectBase* dead = NewStruct();
    GC_Collect(0, 0, true);
    GC_WaitForThread();
    EXPECT_FALSE(Registered(dead));
    EXPECT_GE(Variable_FindInstanceSlot("dispose"), 0);
}

TEST_F(GCTest, MarkClearsTheDisposedFlag)
{
    TRObjectBase* o = NewStruct();
    Store(global, 0, o);
    o->m_flags |= OBJECT_FLAG_DISPOSED;
    GC_Collect(0, 0, true);
    EXPECT_EQ(o->m_flags & OBJECT_FLAG_DISPOSED, 0u);
}

TEST_F(GCTest, StepWithFewLiveObjectsStaysOnGenerationZero)
{
    for (int i = 0; i < 10; ++i) Store(global, i, NewStruct());
    for (int i = 0; i < 20; ++i) {
        GC_Step();
        EXPECT_EQ(GC_CurrentGeneration(), 0);
    }
    EXPECT_EQ(GC_StepCounter(), 20);
}

TEST_F(GCTest, StepEscalatesWhenTheLiveCountGrows)
{
    // Generation 0 grows far beyond its baseline: the policy moves on.
    TRObjectBase* holder = NewStruct();
    Store(global, 0, holder);
    GC_Step();
    TRObjectBase* tail = holder;
    bool escalated = false;
    for (int frame = 0; frame < 10 && !escalated; ++frame) {
        for (int i = 0; i < 500; ++i) {
            TRObjectBase* next = NewStruct();
            Store(tail, 1, next);
            tail = next;
        }
        GC_Step();
        escalated = GC_CurrentGeneration() > 0;
    }
    EXPECT_TRUE(escalated);
}

namespace {

struct PiledOwnersCase {
    const char* name;
    int owners;  // distinct old objects the frames' new objects are hung on
    bool generationOneDue;
};

class GCPiledOwnersTest : public GCTest, public ::testing::WithParamInterface<PiledOwnersCase> {};

}  // namespace

// Each frame hangs 120 new objects on old ones, too few for generation 1 to
// grow past what its last collection found live within these frames: the
// owners filed under generation 1 pile up instead, and generation 1 is
// collected once they are many more than a generation-0 collection walks;
// while the same few owners take them, it is not. What each owner holds last
// stays, whichever generation is collected.
TEST_P(GCPiledOwnersTest, GenerationOneFollowsOnceItsOwnersPileUp)
{
    const PiledOwnersCase c = GetParam();
    std::vector<TRObjectBase*> old;
    TRObjectBase* tails[kGlobalSlots] = {};
    for (int i = 0; i < 2000; ++i) {
        TRObjectBase* o = NewStruct();
        const int chain = i % (kGlobalSlots - 1);
        Store(tails[chain] ? tails[chain] : global, tails[chain] ? 1 : chain, o);
        tails[chain] = o;
        old.push_back(o);
    }
    GC_Collect(3, 0, true);
    GC_Collect(3, 1, true);
    // Generation 1's last collection finds 1500 objects of its own live.
    TRObjectBase* tail = nullptr;
    for (int i = 0; i < 1500; ++i) {
        TRObjectBase* o = NewStruct();
        Store(tail ? tail : global, tail ? 1 : kGlobalSlots - 1, o);
        tail = o;
    }
    GC_Collect(0, 2, true);
    GC_Collect(1, 3, true);
    GC_WaitForThread();
    ASSERT_EQ(GC_CurrentGeneration(), 0);

    std::vector<TRObjectBase*> held(old.size(), nullptr);
    int next = 0, dueAfter = -1;
    for (int frame = 0; frame < 12 && dueAfter < 0; ++frame) {
        for (int i = 0; i < 120; ++i) {
            const size_t owner = static_cast<size_t>(next++ % c.owners);
            held[owner] = NewStruct();
            Store(old[owner], 2, held[owner]);
        }
        GC_Step();
        GC_WaitForThread();
        for (TRObjectBase* o : held) {
            if (o) {
                ASSERT_TRUE(Registered(o)) << "frame " << frame;
            }
        }
        if (GC_CurrentGeneration() == 1) dueAfter = frame;
    }
    if (c.generationOneDue) {
        ASSERT_GE(dueAfter, 0) << c.name;
        // 120 new owners a frame: past 1024 and 8 times 120 from the ninth.
        EXPECT_GE(dueAfter, 7) << c.name << ": generation 1 came before its owners piled up";
        GC_Step();
        GC_WaitForThread();
        for (TRObjectBase* o : held) {
            if (o) {
                EXPECT_TRUE(Registered(o));
            }
        }
    } else {
        EXPECT_LT(dueAfter, 0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GCPiledOwnersTest,
                         ::testing::Values(PiledOwnersCase{"distinct owners", 2000, true},
                                           PiledOwnersCase{"the same few owners", 100, false}),
                         [](const ::testing::TestParamInfo<PiledOwnersCase>& info) {
                             return info.param.generationOneDue ? std::string("DistinctOwners")
                                                                : std::string("SameFewOwners");
                         });

TEST_F(GCTest, MarkRootsReleasesEverythingUnreached)
{
    TRObjectBase* kept = NewStruct();
    Store(global, 0, kept);
    TRObjectBase* lost = NewStruct();
    Store(kept, 1, lost);
    StoreReal(kept, 1, 0);
    EXPECT_TRUE(GC_MarkRoots(lost));
    EXPECT_FALSE(GC_MarkRoots(kept));
    EXPECT_FALSE(GC_MarkRoots(nullptr));
    EXPECT_TRUE(Registered(kept));
    EXPECT_FALSE(Registered(lost));
    EXPECT_FALSE(InSet(0, lost));
}

TEST_F(GCTest, RoomInstancesAndDataStructuresAreRoots)
{
    CRoom room;
    CInstance* inst = new CInstance(0, 0, 100001, -1, false);
    CInstanceList::AddByDepth(&room.m_Active, inst);
    g_RunRoom = &room;
    TRObjectBase* byInstance = NewStruct();
    Store(inst, 0, byInstance);

    static TRObjectBase* s_held = nullptr;
    s_held = NewStruct();
    GC_RegisterDsWalk(GC_DS_LIST, [](GCValueVisit visit, void* context) {
        RValue v = ObjectValue(s_held);
        visit(&v, context);
    });
    TRObjectBase* garbage = NewStruct();
    GC_Collect(3, 0, true);
    GC_WaitForThread();
    EXPECT_TRUE(Registered(inst));
    EXPECT_TRUE(Registered(byInstance));
    EXPECT_TRUE(Registered(s_held));
    EXPECT_FALSE(Registered(garbage));
    EXPECT_FALSE(GC_MarkRoots(s_held));
    EXPECT_FALSE(GC_MarkRoots(byInstance));

    // Without a current room no roots are gathered.
    g_RunRoom = nullptr;
    GC_Collect(3, 1, true);
    GC_WaitForThread();
    EXPECT_FALSE(Registered(s_held));
    EXPECT_FALSE(Registered(byInstance));
    EXPECT_TRUE(Registered(inst));  // instances belong to their room
    GC_RegisterDsWalk(GC_DS_LIST, nullptr);
    CInstanceList::Remove(&room.m_Active, inst);
    delete inst;
}

// Game code reads and writes an instance's variables through the cells its
// record remembers: a struct whose only reference sits in such a cell lives
// through collections, and once a number is stored over it through the same
// cell, the next collection takes it.
TEST_F(GCTest, AnInstanceCellReachedByIdKeepsItsStructUntilOverwritten)
{
    CRoom room;
    CInstance* inst = new CInstance(0, 0, 100001, -1, false);
    CInstanceList::AddByDepth(&room.m_Active, inst);
    g_RunRoom = &room;
    const int32_t slots[] = {1, 5, 2};  // 1 and 5 share a remembered place
    TRObjectBase* held[3];
    for (int k = 0; k < 3; ++k) {
        held[k] = NewStruct();
        Store(inst, slots[k], held[k]);
        EXPECT_EQ(Load(inst, slots[k]), held[k]);  // read again: remembered
    }
    for (int pass = 0; pass < 2; ++pass) {
        GC_Collect(3, pass, true);
        GC_WaitForThread();
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(Registered(held[k])) << k;
            RValue v;
            RValue_SetUndefined(&v);
            ASSERT_TRUE(Variable_GetObjectSlot(inst, kVariableSlotBase + slots[k], ARRAY_INDEX_NONE, &v));
            EXPECT_EQ(v.Kind(), static_cast<uint32_t>(VALUE_OBJECT));
            EXPECT_EQ(v.pObj, held[k]);
            RValue_Release(&v);
        }
    }
    StoreReal(inst, slots[0], 3);
    StoreReal(inst, slots[2], 4);
    GC_Collect(3, 2, true);
    GC_WaitForThread();
    EXPECT_FALSE(Registered(held[0]));
    EXPECT_TRUE(Registered(held[1]));
    EXPECT_FALSE(Registered(held[2]));
    EXPECT_EQ(inst->SlotByIndex(slots[0])->val, 3);
    EXPECT_EQ(inst->SlotByIndex(slots[2])->val, 4);
    g_RunRoom = nullptr;
    CInstanceList::Remove(&room.m_Active, inst);
    delete inst;
}

TEST_F(GCTest, ForgetObjectLeavesTheSets)
{
    TRObjectBase* o = NewStruct();
    GC_WriteBarrier(global, o);
    ASSERT_TRUE(InSet(0, o));
    GC_ForgetObject(o);
    EXPECT_FALSE(InSet(0, o));
    Store(global, 0, o);
    ASSERT_TRUE(GC_IsRememberedOwner(global));
    GC_ForgetObject(global);
    EXPECT_FALSE(GC_IsRememberedOwner(global));
}

TEST_F(GCTest, FreeAllReleasesEverythingAndTheGlobal)
{
    TRObjectBase* a = NewStruct();
    Store(global, 0, a);
    NewStruct();
    ObjectBase_NewMethod(a->SlotByIndex(2), nullptr);
    GC_FreeAll();
    EXPECT_EQ(g_ObjectTable.count, 0);
    EXPECT_EQ(g_pGlobal, nullptr);
    EXPECT_EQ(g_GlobalScope, nullptr);
    EXPECT_TRUE(g_ObjectDisposeOn);
}

namespace {
TRObjectBase* s_walkRoot = nullptr;
TRObjectBase* s_listed = nullptr;
bool s_roomRuns = false;

// Stands in for world's walk: one root object while a "room" runs.
bool WalkOneRoot(GCObjectVisit visit, void* context)
{
    if (!s_roomRuns) return false;
    visit(s_walkRoot, context);
    return true;
}
}  // namespace

TEST_F(GCTest, TheInstalledRootWalkDecidesTheRoots)
{
    const GCRootWalk saved = GC_RootWalk();
    GC_RegisterRootWalk(WalkOneRoot);
    s_walkRoot = NewStruct();
    TRObjectBase* held = NewStruct();
    Store(s_walkRoot, 0, held);
    s_listed = NewStruct();
    GC_RegisterDsWalk(GC_DS_LIST, [](GCValueVisit visit, void* context) {
        RValue v = ObjectValue(s_listed);
        visit(&v, context);
    });

    s_roomRuns = true;
    GC_Collect(3, 0, true);
    GC_WaitForThread();
    EXPECT_TRUE(Registered(s_walkRoot));
    EXPECT_TRUE(Registered(held));
    EXPECT_TRUE(Registered(s_listed));
    EXPECT_FALSE(GC_MarkRoots(held));
    EXPECT_FALSE(GC_MarkRoots(s_listed));

    // A walk that answers "no room" visits nothing, and the data structures
    // are then not visited either.
    s_roomRuns = false;
    EXPECT_TRUE(GC_MarkRoots(s_listed));
    GC_Collect(3, 1, true);
    GC_WaitForThread();
    EXPECT_FALSE(Registered(s_walkRoot));
    EXPECT_FALSE(Registered(held));
    EXPECT_FALSE(Registered(s_listed));

    GC_RegisterDsWalk(GC_DS_LIST, nullptr);
    GC_RegisterRootWalk(saved);
}

// An old sweep's dead for the thread join the to-free list at its end, beside
// what the young collections queued meanwhile: whichever list is the longer,
// every object of both is on the list once and is released once.
TEST_F(GCTest, HeldDeadJoinTheToFreeListWhole)
{
    const struct {
        int queued;
        int held;
    } cases[] = {{0, 3}, {3, 0}, {2, 5}, {5, 2}, {4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.queued) + " queued, " + std::to_string(c.held) + " held");
        GC_WaitForThread();
        TRObjectBase_FreeRecycled();
        std::set<TRObjectBase*> all;
        const auto dead = [&all] {
            TRObjectBase* o = NewStruct();
            ObjectTable_Remove(o);
            all.insert(o);
            return o;
        };
        for (int i = 0; i < c.queued; ++i) GCToFree_Add(dead());
        GCToFreeList held;
        held.capacity = c.held;
        held.items = static_cast<TRObjectBase**>(LX_ALLOC(sizeof(TRObjectBase*) * static_cast<size_t>(c.held + 1)));
        for (int i = 0; i < c.held; ++i) held.items[held.count++] = dead();
        GCToFree_AddList(&held);
        EXPECT_EQ(held.count, 0);
        ASSERT_EQ(g_GCToFree.count, c.queued + c.held);
        EXPECT_EQ(std::set<TRObjectBase*>(g_GCToFree.items, g_GCToFree.items + g_GCToFree.count), all);
        if (held.items) LX_FREE(held.items);
        GC_WaitForThread();
        EXPECT_EQ(GC_ToFreeCount(), 0);
        EXPECT_EQ(TRObjectBase_RecycledCount(), c.queued + c.held);
    }
}
