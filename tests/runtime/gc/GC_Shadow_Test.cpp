// A shadow model of the object graph: struct objects are churned through the
// variable glue over thousands of frames while a plain model of the same
// graph says what is reachable. After every collection nothing reachable is
// gone; after every full collection exactly the reachable objects remain.
// Old collections are also driven across many frames with stores, prototypes,
// instances made and destroyed and objects released directly between their
// slices.
#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "GC_Support.h"
#include "runtime/GC_Internal.h"
#include "runtime/Timing.h"
#include "runtime/object/JS_Core_Builtins.h"
#include "world/Instance.h"

using namespace gc_test;

namespace {

constexpr int32_t kRootSlots = 16;

struct ShadowRun {
    std::mt19937 rng;
    // id -> children (0 none): slots 1..3, then the prototype.
    std::unordered_map<int64_t, std::array<int64_t, 4>> edges;
    std::array<int64_t, kRootSlots> roots{};
    // Instances of the running room, each holding one object in its slot 0.
    std::vector<std::pair<CInstance*, int64_t>> instances;
    std::unordered_map<int64_t, TRObjectBase*> objects;  // reachable ones only
    int64_t nextId = 1;
    std::vector<int32_t> countsAfterCollections;

    explicit ShadowRun(uint32_t seed) : rng(seed) {}

    int Pick(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }

    std::unordered_set<int64_t> Reachable() const
    {
        std::unordered_set<int64_t> seen;
        std::vector<int64_t> work;
        for (int64_t r : roots)
            if (r && seen.insert(r).second) work.push_back(r);
        for (const auto& entry : instances)
            if (entry.second && seen.insert(entry.second).second) work.push_back(entry.second);
        while (!work.empty()) {
            const int64_t id = work.back();
            work.pop_back();
            for (int64_t c : edges.at(id))
                if (c && seen.insert(c).second) work.push_back(c);
        }
        return seen;
    }

    // Forgets what the model can no longer reach: the test never touches
    // those objects again (their storage may be reused).
    void Prune()
    {
        const auto live = Reachable();
        for (auto it = objects.begin(); it != objects.end();)
            it = live.count(it->first) ? std::next(it) : objects.erase(it);
        for (auto it = edges.begin(); it != edges.end();)
            it = live.count(it->first) ? std::next(it) : edges.erase(it);
    }

    int64_t RandomLive()
    {
        if (objects.empty()) return 0;
        auto it = objects.begin();
        std::advance(it, Pick(static_cast<int>(std::min<size_t>(objects.size(), 64))));
        return it->first;
    }

    TRObjectBase* Make()
    {
        TRObjectBase* o = GCTest::NewStruct();
        const int64_t id = nextId++;
        GCTest::StoreReal(o, 0, static_cast<double>(id));
        edges[id] = {0, 0, 0, 0};
        objects[id] = o;
        return o;
    }

    void Link(int64_t owner, int slot, int64_t child)
    {
        edges[owner][static_cast<size_t>(slot - 1)] = child;
        if (child)
            GCTest::Store(objects.at(owner), slot, objects.at(child));
        else
            GCTest::StoreReal(objects.at(owner), slot, 0);
    }

    void RootStore(int slot, int64_t child)
    {
        roots[static_cast<size_t>(slot)] = child;
        if (child)
            GCTest::Store(g_pGlobal, slot, objects.at(child));
        else
            GCTest::StoreReal(g_pGlobal, slot, 0);
    }

    void Mutate(int operations)
    {
        for (int n = 0; n < operations; ++n) {
            const int op = Pick(10);
            if (op < 4) {
                // A new object hung under a live one or a root.
                TRObjectBase* o = Make();
                const int64_t id = static_cast<int64_t>(GCTest::LoadReal(o, 0));
                const int64_t owner = RandomLive();
                if (owner && Pick(4) != 0)
                    Link(owner, 1 + Pick(3), id);
                else
                    RootStore(Pick(kRootSlots), id);
            } else if (op < 6) {
                // A link between live objects (cycles allowed).
                const int64_t a = RandomLive(), b = RandomLive();
                if (a && b) Link(a, 1 + Pick(3), b);
            } else if (op < 8) {
                // A link dropped.
                const int64_t a = RandomLive();
                if (a) Link(a, 1 + Pick(3), 0);
            } else if (op < 9) {
                RootStore(Pick(kRootSlots), Pick(2) ? RandomLive() : 0);
            } else {
                Make();  // garbage at once
            }
        }
        Prune();
    }

    // Every reachable object is registered, untouched and still points at
    // its children.
    void CheckReachable() const
    {
        for (const auto& [id, o] : objects) {
            ASSERT_TRUE(GCTest::Registered(o)) << "reachable object " << id << " was released";
            ASSERT_EQ(GCTest::LoadReal(o, 0), static_cast<double>(id));
            const auto& children = edges.at(id);
            for (int s = 0; s < 3; ++s) {
                TRObjectBase* expect = children[static_cast<size_t>(s)] ? objects.at(children[static_cast<size_t>(s)]) : nullptr;
                ASSERT_EQ(GCTest::Load(o, s + 1), expect) << "object " << id << " slot " << s + 1;
            }
            ASSERT_EQ(o->m_prototype, children[3] ? objects.at(children[3]) : nullptr) << "object " << id << " prototype";
        }
        for (const auto& [inst, id] : instances) {
            ASSERT_TRUE(GCTest::Registered(inst));
            ASSERT_EQ(GCTest::Load(inst, 0), id ? objects.at(id) : nullptr);
        }
        for (int s = 0; s < kRootSlots; ++s) {
            TRObjectBase* expect = roots[static_cast<size_t>(s)] ? objects.at(roots[static_cast<size_t>(s)]) : nullptr;
            ASSERT_EQ(GCTest::Load(g_pGlobal, s), expect);
        }
    }

    // After a full collection exactly the reachable objects and the global
    // object are registered, and every table index matches its position.
    void CheckExact()
    {
        ASSERT_EQ(g_ObjectTable.count, static_cast<int32_t>(objects.size() + instances.size()) + 1);
        for (int32_t i = 0; i < g_ObjectTable.capacity; ++i)
            if (TRObjectBase* o = ObjectTable_Get(i)) {
                ASSERT_EQ(o->m_tableIndex, i);
            }
        countsAfterCollections.push_back(g_ObjectTable.count);
    }
};

// mode: 0 unthreaded, 1 threaded with the thread running.
void RunScheduled(ShadowRun& run, int frames, int mode)
{
    GC_SetThreaded(mode != 0);
    if (mode) GC_StartThread();
    for (int frame = 0; frame < frames; ++frame) {
        run.Mutate(12);
        // A fixed schedule: every generation, the full one every 16 frames.
        const int g = frame % 16 == 15 ? 3 : frame % 8 == 7 ? 2 : frame % 4 == 3 ? 1 : 0;
        GC_Collect(g, frame, true);
        GC_WaitForThread();
        run.CheckReachable();
        if (::testing::Test::HasFatalFailure()) return;
        if (g == 3) {
            run.CheckExact();
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace

TEST_F(GCTest, ShadowModelWithTheStepPolicy)
{
    // The collector's own policy picks the generations; the thread releases.
    GC_StartThread();
    ShadowRun run(12345);
    int generationsSeen = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        generationsSeen |= 1 << GC_CurrentGeneration();
        run.Mutate(frame % 500 < 250 ? 20 : 8);  // phases of growth and of churn
        GC_Step();
        GC_WaitForThread();
        run.CheckReachable();
        if (HasFatalFailure()) return;
        if (frame % 200 == 199) {
            GC_Collect(3, GC_StepCounter(), true);
            GC_WaitForThread();
            run.CheckExact();
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(run.nextId, 10000);
    EXPECT_EQ(generationsSeen & 0x6, 0x6) << "the policy never escalated";
}

TEST_F(GCTest, ShadowModelThreadedAndUnthreadedAgree)
{
    ShadowRun plain(777);
    RunScheduled(plain, 2000, 0);
    if (HasFatalFailure()) return;
    const auto plainCounts = plain.countsAfterCollections;
    const int64_t made = plain.nextId;

    // A second game on the same process: everything released, then again
    // with the thread.
    GC_FreeAll();
    GC_Reset();
    global = Object_CreateGlobal(kGlobalSlots);
    GC_GameLoad(global);
    ShadowRun threaded(777);
    RunScheduled(threaded, 2000, 1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(threaded.countsAfterCollections, plainCounts);
    EXPECT_EQ(threaded.nextId, made);
}

// The step hands its dead to the thread without waiting for the thread to
// finish the last ones: bursts of garbage with many cells each keep the
// thread busy into the next frames, so some hand-overs find it still
// releasing and leave their dead on the list the collector fills. Nothing
// reachable may be released under the game, and once the thread is waited
// for, every object that left the table is back on the recycled list, once.
TEST_F(GCTest, ShadowModelWithTheThreadStillReleasing)
{
    GC_StartThread();
    ShadowRun run(4242);
    std::unordered_set<TRObjectBase*> made;
    int behind = 0;
    for (int frame = 0; frame < 600; ++frame) {
        run.Mutate(frame % 3 == 0 ? 40 : 4);
        if (frame % 3 == 0)
            for (int i = 0; i < 1500; ++i) {
                TRObjectBase* heavy = NewStruct();
                for (int slot = 1; slot < 24; ++slot) StoreReal(heavy, slot, slot);
            }
        for (int32_t i = 0; i < g_ObjectTable.capacity; ++i)
            if (TRObjectBase* o = ObjectTable_Get(i); o && o != g_pGlobal) made.insert(o);
        GC_Step();
        if (g_GCToFree.count > 0) ++behind;
        run.CheckReachable();
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(behind, 0) << "every hand-over found the thread idle";
    GC_WaitForThread();
    EXPECT_EQ(GC_ToFreeCount(), 0);
    run.CheckReachable();
    int32_t registered = 0;
    for (TRObjectBase* o : made) registered += Registered(o) ? 1 : 0;
    EXPECT_EQ(TRObjectBase_RecycledCount(), static_cast<int32_t>(made.size()) - registered);
}

namespace {

// Old objects in fixed chains under the roots (slot 1), promoted to the old
// generations; their slots 2 and 3 are overwritten all the time.
struct OldSlotRun : ShadowRun {
    std::vector<int64_t> old;
    std::vector<TRObjectBase*> madeThisFrame;

    using ShadowRun::ShadowRun;

    int64_t MakeTracked()
    {
        TRObjectBase* o = Make();
        madeThisFrame.push_back(o);
        return static_cast<int64_t>(GCTest::LoadReal(o, 0));
    }

    void BuildOld(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int64_t id = static_cast<int64_t>(GCTest::LoadReal(Make(), 0));
            const int root = i % kRootSlots;
            if (i < kRootSlots)
                RootStore(root, id);
            else
                Link(old[static_cast<size_t>(i - kRootSlots)], 1, id);
            old.push_back(id);
        }
    }

    void Mutate(int operations)
    {
        madeThisFrame.clear();
        for (int n = 0; n < operations; ++n) {
            const int64_t owner = old[static_cast<size_t>(Pick(static_cast<int>(old.size())))];
            const int slot = 2 + Pick(2);
            const int op = Pick(8);
            if (op < 4) {
                // A new object, perhaps with a new child, in place of what the slot held.
                const int64_t id = MakeTracked();
                if (Pick(2)) Link(id, 1, MakeTracked());
                Link(owner, slot, id);
            } else if (op < 6) {
                const int64_t other = RandomLive();
                if (other) Link(owner, slot, other);
                if (other && Pick(2)) Link(other, 2 + Pick(2), MakeTracked());
            } else if (op < 7) {
                Link(owner, slot, 0);
            } else {
                Link(MakeTracked(), 1, MakeTracked());  // garbage at once
            }
        }
        Prune();
    }

    // After a young collection an object made this frame is still registered
    // only when the model reaches it, or when an older object that the model
    // no longer reaches (not yet collected) holds it.
    void CheckNothingLetGoIsKept() const
    {
        std::unordered_set<TRObjectBase*> allowed;
        for (const auto& entry : objects) allowed.insert(entry.second);
        const std::unordered_set<TRObjectBase*> fresh(madeThisFrame.begin(), madeThisFrame.end());
        std::vector<TRObjectBase*> work;
        for (int32_t i = 0; i < g_ObjectTable.capacity; ++i) {
            TRObjectBase* o = ObjectTable_Get(i);
            if (o && o != g_pGlobal && !allowed.count(o) && !fresh.count(o)) work.push_back(o);
        }
        while (!work.empty()) {
            TRObjectBase* o = work.back();
            work.pop_back();
            for (int s = 1; s <= 3; ++s)
                if (TRObjectBase* c = GCTest::Load(o, s); c && allowed.insert(c).second) work.push_back(c);
        }
        for (TRObjectBase* o : madeThisFrame) {
            if (GCTest::Registered(o)) {
                ASSERT_TRUE(allowed.count(o)) << "a young object let go by an old slot was kept";
            }
        }
    }
};

}  // namespace

TEST_F(GCTest, ShadowModelOverwritesOldSlotsBetweenYoungCollections)
{
    GC_StartThread();
    OldSlotRun run(2024);
    run.BuildOld(400);
    GC_Collect(3, 0, true);
    GC_Collect(3, 1, true);
    GC_WaitForThread();
    for (int64_t id : run.old) ASSERT_EQ(run.objects.at(id)->m_generation, 2);
    for (int frame = 2; frame < 1500; ++frame) {
        run.Mutate(16);
        const int g = frame % 64 == 63 ? 3 : frame % 16 == 15 ? 2 : frame % 4 == 3 ? 1 : 0;
        GC_Collect(g, frame, true);
        GC_WaitForThread();
        run.CheckReachable();
        if (HasFatalFailure()) return;
        if (g == 0) run.CheckNothingLetGoIsKept();
        if (g == 3) run.CheckExact();
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(SetCount(0) + SetCount(1) + SetCount(2), 0) << "every store went into a slot of its owner";
}

namespace {

// A slice stops once its work is spent, so it overruns by less than one
// object: itself, its references (three slots and a prototype, an instance's
// own few more).
constexpr int64_t kMostWorkPerObject = 16;

// How a run leaves an old collection that is still open.
enum class OpenCycleEnd { CollectNow, FullMark, Disable, Restart };

struct IncrementalCase {
    uint32_t seed;
    int32_t sliceWork;
    bool threaded;
    OpenCycleEnd end;
    GCOldPhase closedIn;  // where the open collection is when it is closed
    // Every reading of the clock moves it on kSlowTick microseconds: each
    // step seems to have spent its time before its old slice, which is cut.
    bool slowClock = false;
};

constexpr int64_t kSlowTick = 200;
std::atomic<int64_t> s_slowClock{0};

int64_t SlowClock() { return s_slowClock.fetch_add(kSlowTick) + kSlowTick; }

// The shadow run with what happens between the slices of an old collection
// besides stores: objects made by Object.create with a live prototype (the
// prototype then often let go everywhere else), instances of the running room
// made and destroyed, and unreachable objects released directly, as the
// interpreter releases its locals.
struct IncrementalRun : ShadowRun {
    CRoom room;
    using ShadowRun::ShadowRun;

    int64_t MakeWithPrototype(int64_t prototype)
    {
        RValue result;
        RValue_InitUnset(&result);
        RValue arg = GCTest::ObjectValue(objects.at(prototype));
        F_JS_Object_Create(result, nullptr, nullptr, 1, &arg);
        EXPECT_EQ(result.Kind(), static_cast<uint32_t>(VALUE_OBJECT));
        TRObjectBase* o = result.pObj;
        const int64_t id = nextId++;
        GCTest::StoreReal(o, 0, static_cast<double>(id));
        edges[id] = {0, 0, 0, prototype};
        objects[id] = o;
        return id;
    }

    void MakeInstance()
    {
        auto* inst = new CInstance(0, 0, 200000 + static_cast<int32_t>(nextId), -1, false);
        CInstanceList::AddByDepth(&room.m_Active, inst);
        const int64_t held = Pick(3) ? RandomLive() : static_cast<int64_t>(GCTest::LoadReal(Make(), 0));
        if (held) GCTest::Store(inst, 0, objects.at(held));
        instances.emplace_back(inst, held);
    }

    void DestroyInstance(size_t i)
    {
        CInstance* inst = instances[i].first;
        instances.erase(instances.begin() + static_cast<std::ptrdiff_t>(i));
        CInstanceList::Remove(&room.m_Active, inst);
        delete inst;
    }

    // Any live object, not only the first few the map holds.
    int64_t AnyLive()
    {
        if (objects.empty()) return 0;
        auto it = objects.begin();
        std::advance(it, Pick(static_cast<int>(objects.size())));
        return it->first;
    }

    // A temporary stored into a live object (so an open mark shades it), let
    // go and released directly: its table entry is free again.
    void ReleaseShadedTemporary()
    {
        const int64_t owner = RandomLive();
        if (!owner) return;
        const int slot = 1 + Pick(3);
        const int64_t was = edges.at(owner)[static_cast<size_t>(slot - 1)];
        TRObjectBase* temporary = GCTest::NewStruct();
        GCTest::Store(objects.at(owner), slot, temporary);
        if (was)
            GCTest::Store(objects.at(owner), slot, objects.at(was));
        else
            GCTest::StoreReal(objects.at(owner), slot, 0);
        GC_ForgetObject(temporary);
        TRObjectBase_Free(temporary, true);
    }

    void MutateBetweenSlices(int operations)
    {
        for (int n = 0; n < operations; ++n) {
            const int op = Pick(16);
            if (op < 2) {
                const int64_t prototype = AnyLive();
                if (!prototype) continue;
                // The new object takes the entry just freed, which an open
                // mark has passed already.
                ReleaseShadedTemporary();
                const int64_t id = MakeWithPrototype(prototype);
                const int64_t owner = RandomLive();
                if (owner && owner != id && Pick(4) != 0)
                    Link(owner, 1 + Pick(3), id);
                else
                    RootStore(Pick(kRootSlots), id);
                // Every other way to the prototype goes.
                for (auto& [from, children] : edges)
                    for (int s = 0; s < 3; ++s)
                        if (children[static_cast<size_t>(s)] == prototype) Link(from, s + 1, 0);
                for (int r = 0; r < kRootSlots; ++r)
                    if (roots[static_cast<size_t>(r)] == prototype) RootStore(r, 0);
                for (auto& entry : instances)
                    if (entry.second == prototype) {
                        GCTest::StoreReal(entry.first, 0, 0);
                        entry.second = 0;
                    }
            } else if (op < 3) {
                if (instances.size() < 12) MakeInstance();
            } else if (op < 4) {
                if (!instances.empty()) DestroyInstance(static_cast<size_t>(Pick(static_cast<int>(instances.size()))));
            } else if (op < 5) {
                ReleaseShadedTemporary();
            } else {
                ShadowRun::Mutate(1);
            }
        }
        Prune();
    }

    void DestroyAllInstances()
    {
        while (!instances.empty()) DestroyInstance(instances.size() - 1);
    }

    // The registered objects the model no longer reaches (the global object
    // and the instances aside).
    std::vector<TRObjectBase*> Garbage() const
    {
        std::unordered_set<TRObjectBase*> live;
        for (const auto& entry : objects) live.insert(entry.second);
        std::vector<TRObjectBase*> garbage;
        for (int32_t i = 0; i < g_ObjectTable.capacity; ++i)
            if (TRObjectBase* o = ObjectTable_Get(i))
                if (o != g_pGlobal && o->m_kind != OBJECT_KIND_INSTANCE && !live.count(o)) garbage.push_back(o);
        return garbage;
    }
};

}  // namespace

class GCIncrementalTest : public GCTest, public ::testing::WithParamInterface<IncrementalCase> {
protected:
    void TearDown() override
    {
        Timing_SetHooks(nullptr);
        GC_SetSliceWork(kGCDefaultSliceWork);
        GCTest::TearDown();
    }
};

// Old collections run a slice a frame beside the young ones (their marks,
// sweeps and compactions each spread over frames) while the graph changes
// between slices: nothing reachable is ever released, no slice does more than
// its work, every object already unreachable when a collection of the whole
// heap began is gone once its sweep has ended, and at the end an open
// collection is closed in each of its phases by each of the ways a game can
// close it.
TEST_P(GCIncrementalTest, OldCollectionsAcrossFramesKeepWhatIsReachable)
{
    const IncrementalCase c = GetParam();
    GC_SetThreaded(c.threaded);
    if (c.threaded) GC_StartThread();
    GC_SetSliceWork(c.sliceWork);
    TimingHooks slow;
    slow.now = SlowClock;
    if (c.slowClock) Timing_SetHooks(&slow);
    int cutSlices = 0;
    auto run = std::make_unique<IncrementalRun>(c.seed);
    g_RunRoom = &run->room;
    int openFrames = 0, cyclesBegun = 0, longestOpen = 0, open = 0, sweepsChecked = 0;
    int framesIn[GC_OLD_PACK + 1] = {};
    bool wasOpen = false;
    // Garbage when an old collection began (but what generation 2's set pins
    // for a collection of generation 2: its roots), and the cycle then: an
    // entry taken since by a recycled record holds a later birth stamp.
    std::vector<TRObjectBase*> garbageAtBegin;
    uint32_t beginCycle = 0;
    bool watching = false;
    for (int frame = 0; frame < 3000; ++frame) {
        SCOPED_TRACE(frame);
        run->MutateBetweenSlices(frame % 400 < 200 ? 24 : 10);
        const int32_t chosen = GC_CurrentGeneration();
        const GCOldPhase before = GC_OldCollectionPhase();
        if (before == GC_OLD_IDLE && chosen >= 2) {
            garbageAtBegin = run->Garbage();
            if (chosen == 2)
                garbageAtBegin.erase(std::remove_if(garbageAtBegin.begin(), garbageAtBegin.end(),
                                                    [](TRObjectBase* o) { return GCTest::InSet(2, o); }),
                                     garbageAtBegin.end());
        }
        GC_Step();
        const GCOldPhase after = GC_OldCollectionPhase();
        ++framesIn[after];
        if (before == GC_OLD_IDLE && after == GC_OLD_MARK && chosen >= 2) {
            watching = true;
            beginCycle = GC_Cycle();
        }
        if (watching && before == GC_OLD_SWEEP && after != GC_OLD_SWEEP) {
            watching = false;
            ++sweepsChecked;
            for (TRObjectBase* o : garbageAtBegin)
                ASSERT_FALSE(GCTest::Registered(o) && o->m_birthStamp < beginCycle)
                    << "the sweep left an object that was unreachable before the collection began";
        }
        const bool isOpen = GC_OldCollectionOpen();
        if (isOpen) {
            ++openFrames;
            ASSERT_LE(GC_LastSliceWork(), GC_LastSliceBudget() + kMostWorkPerObject) << "frame " << frame << " phase " << GC_OldCollectionPhase();
            // A cut slice keeps at least a quarter of a mark slice's work.
            ASSERT_GE(GC_LastSliceBudget(), c.sliceWork / 4);
            if (GC_LastSliceBudget() < c.sliceWork) ++cutSlices;
        }
        if (isOpen && !wasOpen) ++cyclesBegun;
        open = isOpen ? open + 1 : 0;
        longestOpen = std::max(longestOpen, open);
        wasOpen = isOpen;
        GC_WaitForThread();
        run->CheckReachable();
        if (HasFatalFailure()) return;
    }
    EXPECT_GE(cyclesBegun, 3) << "the policy began too few old collections";
    EXPECT_GE(longestOpen, 4) << "no old collection spanned frames";
    EXPECT_GT(openFrames, 100);
    EXPECT_GE(sweepsChecked, 3);
    if (c.slowClock) {
        EXPECT_GT(cutSlices, 0) << "no slice was cut to the time left in its step";
    }
    EXPECT_GT(framesIn[GC_OLD_SWEEP], cyclesBegun) << "no sweep spanned frames";
    // A compaction's slice moves several times a mark slice's work: only the
    // smaller slices leave this small heap's compaction to several frames.
    if (c.sliceWork <= 16) {
        EXPECT_GT(framesIn[GC_OLD_PACK], cyclesBegun) << "no compaction spanned frames";
    }

    // Run on until an old collection is open in the phase asked for, then
    // close it.
    for (int frame = 0; frame < 4000 && GC_OldCollectionPhase() != c.closedIn; ++frame) {
        run->MutateBetweenSlices(24);
        GC_Step();
        GC_WaitForThread();
    }
    ASSERT_EQ(GC_OldCollectionPhase(), c.closedIn);
    run->MutateBetweenSlices(24);
    switch (c.end) {
    case OpenCycleEnd::CollectNow:
        GC_Collect(0, GC_StepCounter(), true);
        break;
    case OpenCycleEnd::FullMark:
        EXPECT_FALSE(GC_MarkRoots(nullptr));
        break;
    case OpenCycleEnd::Disable:
        // The collector switched off and on (the barrier is off meanwhile,
        // so nothing is stored in between).
        GC_SetEnabled(false);
        GC_SetEnabled(true);
        break;
    case OpenCycleEnd::Restart:
        // The room's instances go with the game.
        for (auto& entry : run->instances) CInstanceList::Remove(&run->room.m_Active, entry.first);
        run->instances.clear();
        GC_FreeAll();
        EXPECT_FALSE(GC_OldCollectionOpen());
        GC_Reset();
        global = Object_CreateGlobal(kGlobalSlots);
        GC_GameLoad(global);
        run = std::make_unique<IncrementalRun>(c.seed + 1);
        g_RunRoom = &run->room;
        break;
    }
    EXPECT_FALSE(GC_OldCollectionOpen());
    GC_WaitForThread();
    run->CheckReachable();
    if (HasFatalFailure()) return;
    // The game goes on; a collection done at once leaves exactly the
    // reachable objects.
    for (int frame = 0; frame < 200; ++frame) {
        run->MutateBetweenSlices(16);
        GC_Step();
        GC_WaitForThread();
        run->CheckReachable();
        if (HasFatalFailure()) return;
    }
    GC_Collect(3, GC_StepCounter(), true);
    GC_WaitForThread();
    run->CheckExact();
    run->DestroyAllInstances();
    g_RunRoom = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, GCIncrementalTest,
                         ::testing::Values(IncrementalCase{101, 16, false, OpenCycleEnd::CollectNow, GC_OLD_MARK},
                                           IncrementalCase{202, 40, true, OpenCycleEnd::FullMark, GC_OLD_MARK},
                                           IncrementalCase{303, 8, true, OpenCycleEnd::Disable, GC_OLD_MARK},
                                           IncrementalCase{404, 24, false, OpenCycleEnd::Restart, GC_OLD_MARK},
                                           IncrementalCase{505, 16, true, OpenCycleEnd::CollectNow, GC_OLD_SWEEP},
                                           IncrementalCase{606, 24, false, OpenCycleEnd::CollectNow, GC_OLD_PACK},
                                           IncrementalCase{707, 40, true, OpenCycleEnd::FullMark, GC_OLD_SWEEP},
                                           IncrementalCase{808, 8, false, OpenCycleEnd::Disable, GC_OLD_PACK},
                                           IncrementalCase{222, 8, true, OpenCycleEnd::CollectNow, GC_OLD_PACK},
                                           IncrementalCase{909, 16, true, OpenCycleEnd::Restart, GC_OLD_SWEEP},
                                           IncrementalCase{111, 24, true, OpenCycleEnd::Restart, GC_OLD_PACK},
                                           IncrementalCase{1212, 40, false, OpenCycleEnd::CollectNow, GC_OLD_SWEEP, true},
                                           IncrementalCase{1313, 24, false, OpenCycleEnd::Restart, GC_OLD_MARK, true},
                                           IncrementalCase{1414, 16, false, OpenCycleEnd::FullMark, GC_OLD_PACK, true}));
