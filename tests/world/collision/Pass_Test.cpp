// The collision pass with and without the tree, and the tree's upkeep: the
// pair order and the re-queueing that keeps touching pairs colliding, the
// solid rules, pairs whose instance died in an earlier event, entries that
// stay put when the box does not change, the rebuild after a mass removal,
// removal through the retry and instances kept queued for animated masks.
#include <set>

#include "Collision_Support.h"

namespace collision_test {
namespace {

// One step as far as the pass sees it: the previous position, the move by
// speed, then the pass.
void Step(const std::vector<CInstance*>& movers)
{
    for (CInstance* i : movers) {
        i->m_xprevious = i->m_x;
        i->m_yprevious = i->m_y;
        i->SetPosition(i->m_x + i->m_hspeed, i->m_y + i->m_vspeed);
    }
    HandleCollision();
}

std::string P(const CInstance* a, const CInstance* b) { return std::to_string(a->m_id) + ">" + std::to_string(b->m_id); }

TEST_P(ModeTest, TouchingPairsCollideEveryStep)
{
    CInstance* a = Create(0, 0, OBJ_BALL);
    CInstance* b = Create(8, 0, OBJ_BALL);
    std::vector<std::string> want;
    for (int step = 0; step < 3; ++step) {
        HandleCollision();
        if (GetParam()) {
            // Once per pass, from the side queued last: b queried first (it was
            // added after a); afterwards the second of each pair is queued
            // again, so the sides take turns.
            const bool bFirst = step % 2 == 0;
            CInstance* first = bFirst ? b : a;
            CInstance* second = bFirst ? a : b;
            want.insert(want.end(), {P(first, second), P(second, first)});
        } else {
            // An object paired with itself meets the pair in both orders.
            want.insert(want.end(), {P(a, b), P(b, a), P(b, a), P(a, b)});
        }
    }
    EXPECT_EQ(Pairs(), want);
}

TEST_P(ModeTest, APairWithTheEventOnOneSideOnlyRunsThatSide)
{
    CInstance* plain = Create(0, 0, OBJ_PLAIN);
    CInstance* target = Create(4, 4, OBJ_TARGET);
    HandleCollision();
    HandleCollision();
    EXPECT_EQ(Pairs(), (std::vector<std::string>{P(target, plain), P(target, plain)}));
}

TEST_P(ModeTest, ASolidPairStopsTheMoverAtItsPreviousPlace)
{
    CInstance* ball = Create(0, 0, OBJ_BALL);
    CInstance* wall = Create(0, 20, OBJ_WALL);
    ball->SetVspeed(4);
    Step({ball});
    EXPECT_EQ(ball->m_y, 4.0f);
    EXPECT_TRUE(Pairs().empty());
    // The next move overlaps: back to y 4, the event, the move by speed again
    // still overlaps, so back once more.
    Step({ball});
    EXPECT_EQ(ball->m_y, 4.0f);
    EXPECT_EQ(Pairs(), std::vector<std::string>{P(ball, wall)});
    Step({ball});
    EXPECT_EQ(ball->m_y, 4.0f);
    EXPECT_EQ(Pairs().size(), 2u) << "a solid pair at rest still collides each step";
}

TEST_P(ModeTest, AnInstanceDestroyedByAnEarlierPairIsSkippedByLaterPairs)
{
    CInstance* victim = Create(0, 0, OBJ_PLAIN);
    CInstance* k1 = Create(4, 0, OBJ_KILLER);
    CInstance* k2 = Create(8, 0, OBJ_KILLER);
    HandleCollision();
    ASSERT_EQ(Pairs().size(), 1u);
    EXPECT_TRUE(Pairs()[0] == P(k1, victim) || Pairs()[0] == P(k2, victim)) << Pairs()[0];
    EXPECT_NE(victim->m_instFlags & INSTANCE_FLAG_MARKED, 0u);
}

TEST_P(ModeTest, AnInstanceDeactivatedByAnEarlierPairIsSkippedByLaterPairs)
{
    CInstance* victim = Create(0, 0, OBJ_PLAIN);
    CInstance* f1 = Create(4, 0, OBJ_FREEZER);
    CInstance* f2 = Create(8, 0, OBJ_FREEZER);
    HandleCollision();
    ASSERT_EQ(Pairs().size(), 1u);
    EXPECT_TRUE(Pairs()[0] == P(f1, victim) || Pairs()[0] == P(f2, victim)) << Pairs()[0];
}

// ---------------------------------------------------------------- tree upkeep

std::vector<int32_t> TreeOrder(float x1, float y1, float x2, float y2)
{
    InstanceArray hits;
    Collision_QueryRectangle(nullptr, x1, y1, x2, y2, -3, false, false, &hits);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < hits.count; ++i) ids.push_back(hits.items[i]->m_id);
    InstanceArray_Free(&hits);
    return ids;
}

TEST_F(TreeTest, AnUnchangedBoxKeepsItsEntryWhereItIs)
{
    CInstance* a = Create(0, 0, OBJ_PLAIN);
    CInstance* b = Create(2, 0, OBJ_PLAIN);
    CInstance* c = Create(4, 0, OBJ_PLAIN);
    ASSERT_EQ(TreeOrder(0, 0, 10, 10), (std::vector<int32_t>{a->m_id, b->m_id, c->m_id}));
    // Dirty with the same box: not removed and reinserted (which would put b last).
    b->m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    CollisionTree_MarkDirty(b);
    EXPECT_EQ(TreeOrder(0, 0, 10, 10), (std::vector<int32_t>{a->m_id, b->m_id, c->m_id}));
    // A real move removes it (c takes its slot) and inserts it again.
    b->SetPosition(3, 0);
    EXPECT_EQ(TreeOrder(0, 0, 10, 10), (std::vector<int32_t>{a->m_id, c->m_id, b->m_id}));
}

TEST_F(TreeTest, MoreThan250DestructionsRebuildTheTreeFromTheSurvivors)
{
    const struct {
        int destroyed;
        bool rebuilt;
    } cases[] = {{250, false}, {251, true}};
    for (const auto& c : cases) {
        std::vector<CInstance*> made;
        for (int i = 0; i < c.destroyed + 3; ++i) made.push_back(Create(static_cast<float>(i * 20), 0, OBJ_PLAIN));
        CollisionTree_Flush();
        ASSERT_EQ(CollisionTree_DirtyList()->next, CollisionTree_DirtyList());
        for (int i = 0; i < c.destroyed; ++i) Instance_MarkDead(made[static_cast<size_t>(i) + 3]);
        live->RemoveDeadInstances();
        // A rebuild queues every survivor for the next flush.
        EXPECT_EQ(CollisionTree_DirtyList()->next != CollisionTree_DirtyList(), c.rebuilt) << c.destroyed;
        const int mn[2] = {-100, -100}, mx[2] = {100000, 100};
        EXPECT_EQ(CollisionTree_Get()->Search(mn, mx, nullptr, nullptr), 3) << "only the survivors are left in the tree";
        EXPECT_EQ(TreeOrder(-10, -10, 100000, 100).size(), 3u);
        for (int i = 0; i < 3; ++i) Instance_MarkDead(made[static_cast<size_t>(i)]);
        live->RemoveDeadInstances();
    }
}

TEST_F(TreeTest, AnEntryUnderAStaleRectangleIsStillRemoved)
{
    std::vector<CInstance*> made;
    for (int i = 0; i < 40; ++i) made.push_back(Create(static_cast<float>(i * 20), 0, OBJ_PLAIN));
    CollisionTree_Flush();
    CInstance* stale = made[17];
    // The box changes behind the tree's back.
    stale->m_bbox = {5000, 5000, 5015, 5015};
    Instance_MarkDead(stale);
    live->RemoveDeadInstances();
    const int mn[2] = {-100000, -100000}, mx[2] = {100000, 100000};
    EXPECT_EQ(CollisionTree_Get()->Search(mn, mx, nullptr, nullptr), 39);
}

TEST_F(TreeTest, PreciseAnimatedMasksStayQueuedFromPassToPass)
{
    CInstance* animated = Create(0, 0, OBJ_BALL);
    animated->SetSpriteIndex(SPR_ANIMATED);
    CInstance* still = Create(100, 0, OBJ_BALL);
    const int32_t firstPass = CollisionPass_Number();
    for (int pass = 0; pass < 3; ++pass) {
        HandleCollision();
        std::set<CInstance*> queued;
        for (CInstanceLink* l = CollisionTree_TestList()->next; l != CollisionTree_TestList(); l = l->next)
            queued.insert(l->instance);
        EXPECT_EQ(queued, std::set<CInstance*>{animated}) << "pass " << pass;
    }
    EXPECT_EQ(still->m_collisionPassStamp, firstPass) << "the still instance queried once, in the first pass";
    EXPECT_EQ(animated->m_collisionPassStamp, CollisionPass_Number() - 1);
}

TEST_F(TreeTest, APersistentRoomLeftBehindStaysOutOfTheNextRoomsTree)
{
    g_RunRoom = nullptr;
    delete live;  // it shares the records of the templates replaced below
    live = nullptr;
    RoomDef keep("rm_keep");
    keep.persistent = true;
    keep.instances = {InstanceDef(0, 0, OBJ_PLAIN, 100001), InstanceDef(4, 4, OBJ_TARGET, 100002)};
    RoomDef next("rm_next");
    next.instances = {InstanceDef(100, 0, OBJ_PLAIN, 100003)};
    const uint32_t a = WriteRoom(image, keep), b = WriteRoom(image, next);
    ASSERT_TRUE(Room_Load(WriteRoomChunk(image, {a, b}))) << Loader_FailureText();
    RoomArray_SetLength(2);
    const std::vector<std::string> touching = {"100002>100001"};

    StartRoom(0, true);
    HandleCollision();
    EXPECT_EQ(Pairs(), touching);
    SwitchRoom(1);
    Pairs().clear();
    HandleCollision();
    EXPECT_TRUE(Pairs().empty()) << "the instances of the room left behind took part in the pass";
    EXPECT_EQ(Real("collision_rectangle", {0, 0, 8, 8, -3, 0, 0}), -4);
    EXPECT_EQ(Real("collision_rectangle", {100, 0, 108, 8, -3, 0, 0}), 100003);
    SwitchRoom(0);
    HandleCollision();
    EXPECT_EQ(Pairs(), touching) << "back in the room, its pair collides again";
    EXPECT_EQ(Real("collision_rectangle", {0, 0, 2, 2, OBJ_PLAIN, 0, 0}), 100001);
    EXPECT_EQ(Real("collision_rectangle", {100, 0, 108, 8, -3, 0, 0}), -4);
}

TEST_F(TreeTest, InstancesOfUntrackedObjectsStayOutOfTheTreeUntilQueried)
{
    const struct {
        int32_t object;
        bool tracked;
    } cases[] = {
        {OBJ_WALL, true},     // solid
        {OBJ_BALL, true},     // has Collision events
        {OBJ_PLAIN, true},    // is the subject of another object's Collision event
        {OBJ_PARENT, false},  // none of these
        {OBJ_CHILD, false},
    };
    for (const auto& c : cases) {
        CInstance* inst = Create(0, 0, c.object);
        EXPECT_EQ((inst->m_instFlags & INSTANCE_FLAG_IN_TREE) != 0, c.tracked) << c.object;
        inst->SetPosition(50, 50);
        const bool queued = inst->m_treeQueueLink.owner != nullptr;
        EXPECT_EQ(queued, c.tracked) << c.object;
    }
}

}  // namespace
}  // namespace collision_test
