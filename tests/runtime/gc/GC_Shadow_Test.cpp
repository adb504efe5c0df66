// A shadow model of the object graph: struct objects are churned through the
// variable glue over thousands of frames while a plain model of the same
// graph says what is reachable. After every collection nothing reachable is
// gone; after every full collection exactly the reachable objects remain.
#include <array>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "GC_Support.h"

using namespace gc_test;

namespace {

constexpr int32_t kRootSlots = 16;

struct ShadowRun {
    std::mt19937 rng;
    std::unordered_map<int64_t, std::array<int64_t, 3>> edges;  // id -> children (0 none)
    std::array<int64_t, kRootSlots> roots{};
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
        edges[id] = {0, 0, 0};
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
        ASSERT_EQ(g_ObjectTable.count, static_cast<int32_t>(objects.size()) + 1);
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
