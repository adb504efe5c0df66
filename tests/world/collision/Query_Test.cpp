// The collision and position queries through their built-ins, with the
// collision tree on and off: targets (objects with descendants, ids, all,
// self keywords), notme, deactivated instances, rotated, scaled and precise
// masks, the list forms and their ordering, and the place and position forms.
#include <algorithm>
#include <cstring>
#include <set>

#include "Collision_Support.h"

namespace collision_test {
namespace {

constexpr double kNoone = -4;

std::set<int32_t> Sorted(const std::vector<int32_t>& ids) { return {ids.begin(), ids.end()}; }

TEST_P(ModeTest, SelfKeywordsFindNothingButPlaceMeetingTakesThemAsIds)
{
    CInstance* ball = Create(0, 0, OBJ_BALL);
    CInstance* wall = Create(8, 0, OBJ_WALL);
    EXPECT_EQ(Real("collision_point", {4, 4, -1, 0, 0}, ball), kNoone);
    EXPECT_EQ(Real("collision_point", {10, 4, -2, 0, 0}, ball, wall), kNoone);
    EXPECT_EQ(Real("instance_place", {0, 0, -1}, ball), kNoone);
    // -1 is the caller's own id: it never meets itself.
    EXPECT_EQ(Real("place_meeting", {0, 0, -1}, ball), 0);
    EXPECT_EQ(Real("place_meeting", {0, 0, -2}, ball, wall), 1);
    EXPECT_EQ(Real("place_meeting", {0, 0, -4}, ball, wall), 0);
    EXPECT_EQ(Real("place_meeting", {0, 0, OBJ_WALL}, ball), 1);
    EXPECT_EQ(Real("place_meeting", {-20, 0, OBJ_WALL}, ball), 0);
    RValue r = Call("position_meeting", {10, 4, -2}, ball, wall);
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_BOOL));
    EXPECT_EQ(r.val, 1.0);
    EXPECT_EQ(Call("position_meeting", {10, 4, -3}).val, 1.0);
    EXPECT_EQ(Call("position_meeting", {30, 4, -3}).val, 0.0);
}

TEST_P(ModeTest, TargetsNameObjectsWithTheirDescendantsIdsOrEverything)
{
    CInstance* parent = Create(100, 100, OBJ_PARENT);
    CInstance* child = Create(104, 104, OBJ_CHILD);
    CInstance* plain = Create(108, 100, OBJ_PLAIN);
    Create(300, 300, OBJ_WALL);
    const struct {
        double target;
        std::set<int32_t> want;
    } cases[] = {
        {OBJ_PARENT, {parent->m_id, child->m_id}},
        {OBJ_CHILD, {child->m_id}},
        {-3, {parent->m_id, child->m_id, plain->m_id}},
        {static_cast<double>(child->m_id), {child->m_id}},
        {OBJ_WALL, {}},
        {42, {}},  // no such object
        {-1, {}},
        {-4, {}},
    };
    for (const auto& c : cases) {
        const int32_t list = NewList();
        const double n = Real("collision_rectangle_list", {100, 100, 110, 110, c.target, 0, 0, (double)list, 0}, plain);
        EXPECT_EQ(Sorted(ListIds(list)), c.want) << "target " << c.target;
        EXPECT_EQ(n, static_cast<double>(c.want.size())) << "target " << c.target;
        const double single = Real("collision_rectangle", {100, 100, 110, 110, c.target, 0, 0}, plain);
        if (c.want.empty()) EXPECT_EQ(single, kNoone);
        else EXPECT_EQ(single, ListIds(list).front()) << "the single form answers the list's first hit";
    }
}

TEST_P(ModeTest, NotMeSkipsOnlyTheCaller)
{
    CInstance* a = Create(0, 0, OBJ_PLAIN);
    CInstance* b = Create(4, 4, OBJ_PLAIN);
    EXPECT_EQ(Real("collision_point", {2, 2, OBJ_PLAIN, 0, 1}, a), kNoone);
    EXPECT_EQ(Real("collision_point", {2, 2, OBJ_PLAIN, 0, 0}, a), a->m_id);
    EXPECT_EQ(Real("collision_point", {6, 6, OBJ_PLAIN, 0, 1}, a), b->m_id);
    EXPECT_EQ(Real("collision_rectangle", {0, 0, 3, 3, -3, 0, 1}, a), kNoone);
    EXPECT_EQ(Real("collision_line", {0, 0, 3, 3, -3, 0, 1}, a), kNoone);
    EXPECT_EQ(Real("collision_circle", {2, 2, 1, -3, 0, 1}, a), kNoone);
}

TEST_P(ModeTest, DeactivatedInstancesAreSkippedExceptByTheScansOfPlaceEmptyAndPlaceFree)
{
    CInstance* caller = Create(0, 0, OBJ_BALL);
    CInstance* wall = Create(40, 0, OBJ_WALL);
    EXPECT_EQ(Real("place_empty", {30, 0}, caller), 0);
    InstanceArray_Add(&g_PendingActivation, wall);
    wall->SetDeactivated(true);  // the active lists are not updated yet
    EXPECT_EQ(Real("collision_point", {45, 5, -3, 0, 0}, caller), kNoone);
    EXPECT_EQ(Real("instance_place", {30, 0, OBJ_WALL}, caller), kNoone);
    EXPECT_EQ(Real("place_meeting", {30, 0, -3}, caller), 0);
    EXPECT_EQ(Call("position_meeting", {45, 5, -3}, caller).val, 0);
    EXPECT_EQ(Real("position_empty", {45, 5}), 1);
    // Without the tree, place_empty and place_free walk the active list, which
    // still holds the instance deactivated in this stage.
    const double seen = GetParam() ? 1 : 0;
    EXPECT_EQ(Real("place_empty", {30, 0}, caller), seen);
    EXPECT_EQ(Real("place_free", {30, 0}, caller), seen);
    UpdateActiveLists();
    EXPECT_EQ(Real("place_empty", {30, 0}, caller), 1);
    EXPECT_EQ(Real("place_free", {30, 0}, caller), 1);
    InstanceArray_Add(&g_PendingActivation, wall);
    wall->SetDeactivated(false);
    UpdateActiveLists();
    EXPECT_EQ(Real("place_free", {30, 0}, caller), 0) << "a re-activated instance is found again";
}

TEST_P(ModeTest, RotatedScaledAndPreciseShapesDecideInsideTheirBoxes)
{
    CInstance* rotated = Create(200, 200, OBJ_PLAIN);
    rotated->SetSpriteIndex(SPR_ROTATED);  // 32 x 8 about its centre
    rotated->SetImageAngle(45);
    CInstance* scaled = Create(300, 300, OBJ_PLAIN);
    scaled->SetImageXscale(2);  // 32 x 16
    CInstance* precise = Create(400, 400, OBJ_PLAIN);
    precise->SetSpriteIndex(SPR_PRECISE);  // left half solid
    const struct {
        const char* what;
        double x, y, prec;
        double want;
    } cases[] = {
        {"rotated: on its axis", 208, 192, 0, (double)rotated->m_id},
        {"rotated: box corner off the shape", 188, 188, 0, kNoone},
        {"rotated: other box corner off the shape", 212, 212, 0, kNoone},
        {"scaled: inside the doubled width", 325, 305, 0, (double)scaled->m_id},
        {"scaled: past it", 333, 305, 0, kNoone},
        {"precise: solid half", 403, 405, 1, (double)precise->m_id},
        {"precise: empty half", 412, 405, 1, kNoone},
        {"precise: empty half, box only", 412, 405, 0, (double)precise->m_id},
    };
    for (const auto& c : cases) EXPECT_EQ(Real("collision_point", {c.x, c.y, -3, c.prec, 0}), c.want) << c.what;
    // The rectangle, position and placement forms agree on the rotated shape.
    EXPECT_EQ(Real("collision_rectangle", {186, 186, 189, 189, -3, 0, 0}), kNoone);
    EXPECT_EQ(Real("collision_rectangle", {205, 193, 209, 196, -3, 0, 0}), rotated->m_id);
    EXPECT_EQ(Real("instance_position", {412, 405, -3}), kNoone) << "instance_position is always precise";
    EXPECT_EQ(Real("position_empty", {412, 405}), 1);
    CInstance* probe = Create(0, 0, OBJ_BALL);
    probe->SetImageXscale(0.25f);  // a 4 x 16 probe
    probe->SetImageYscale(0.25f);  // 4 x 4
    EXPECT_EQ(Real("place_meeting", {186, 186, OBJ_PLAIN}, probe), 0) << "the box corner alone is not a meeting";
    EXPECT_EQ(Real("place_meeting", {206, 193, OBJ_PLAIN}, probe), 1);
    EXPECT_EQ(Real("place_meeting", {410, 404, OBJ_PLAIN}, probe), 0) << "placements are always precise";
    EXPECT_EQ(Real("place_meeting", {404, 404, OBJ_PLAIN}, probe), 1);
}

TEST_P(ModeTest, CircleIsTheEllipseInscribedInItsSquareAndLinesCrossBoxes)
{
    CInstance* wall = Create(500, 500, OBJ_WALL);  // 500..515
    // The square of the circle at (520, 520), radius 6, takes the box's
    // corner (515, 515), which lies 7.07 from the centre.
    EXPECT_EQ(Real("collision_rectangle", {514, 514, 526, 526, OBJ_WALL, 0, 0}), wall->m_id);
    EXPECT_EQ(Real("collision_circle", {520, 520, 6, OBJ_WALL, 0, 0}), kNoone);
    EXPECT_EQ(Real("collision_circle", {520, 520, 8, OBJ_WALL, 0, 0}), wall->m_id);
    EXPECT_EQ(Real("collision_ellipse", {514, 514, 526, 526, OBJ_WALL, 0, 0}), kNoone);
    EXPECT_EQ(Real("collision_line", {490, 490, 530, 530, OBJ_WALL, 0, 0}), wall->m_id);
    EXPECT_EQ(Real("collision_line", {530, 490, 490, 530, OBJ_WALL, 0, 0}), wall->m_id);
    EXPECT_EQ(Real("collision_line", {490, 530, 499, 540, OBJ_WALL, 0, 0}), kNoone);
    EXPECT_EQ(Real("collision_line", {480, 507, 499, 507, OBJ_WALL, 0, 0}), kNoone);
    EXPECT_EQ(Real("collision_line", {480, 507, 500, 507, OBJ_WALL, 0, 0}), wall->m_id);
}

TEST_P(ModeTest, PlaceFreeAndPlaceEmptyLeaveTheCallerWhereItWas)
{
    CInstance* ball = Create(700, 700, OBJ_BALL);
    Create(720, 700, OBJ_WALL);
    Create(660, 700, OBJ_PLAIN);
    const struct {
        const char* name;
        std::initializer_list<double> args;
        double want;
    } cases[] = {
        {"place_free", {706, 700}, 0},        {"place_free", {690, 700}, 1},
        {"place_free", {660, 700}, 1},        // not solid
        {"place_empty", {660, 700}, 0},       {"place_empty", {660, 700, OBJ_WALL}, 1},
        {"place_empty", {706, 700, OBJ_WALL}, 0}, {"place_meeting", {706, 700, OBJ_WALL}, 1},
        {"place_meeting", {690, 700, OBJ_WALL}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Real(c.name, c.args, ball), c.want) << c.name << " " << *c.args.begin();
        EXPECT_EQ(ball->m_x, 700.0f) << c.name;
        EXPECT_EQ(ball->m_y, 700.0f) << c.name;
        const BoundingBox box = (Compute_BoundingBox(ball, true), ball->m_bbox);
        EXPECT_EQ(box.left, 700) << c.name;
    }
}

TEST_P(ModeTest, ListFormsAppendEveryHitInCollectionOrDistanceOrder)
{
    CInstance* caller = Create(1000, 1000, OBJ_BALL);
    CInstance* far = Create(1012, 1000, OBJ_PLAIN);
    CInstance* near = Create(1002, 1000, OBJ_PLAIN);
    CInstance* mid = Create(1000, 1008, OBJ_WALL);
    Create(1100, 1100, OBJ_PLAIN);
    const int32_t unordered = NewList();
    EXPECT_EQ(Real("instance_place_list", {1000, 1000, -3, (double)unordered, 0}, caller), 3);
    EXPECT_EQ(Sorted(ListIds(unordered)), (std::set<int32_t>{far->m_id, near->m_id, mid->m_id}));
    const int32_t ordered = NewList();
    EXPECT_EQ(Real("instance_place_list", {1000, 1000, -3, (double)ordered, 1}, caller), 3);
    EXPECT_EQ(ListIds(ordered), (std::vector<int32_t>{near->m_id, mid->m_id, far->m_id}));
    // Ids are appended after what the list holds.
    EXPECT_EQ(Real("collision_point_list", {1013, 1001, OBJ_PLAIN, 0, 0, (double)ordered, 1}), 2);
    EXPECT_EQ(ListIds(ordered), (std::vector<int32_t>{near->m_id, mid->m_id, far->m_id, far->m_id, near->m_id}));
    // Reference points: the rectangle's centre, the line's first end.
    const int32_t byCentre = NewList();
    Real("collision_rectangle_list", {990, 990, 1030, 1010, -3, 0, 0, (double)byCentre, 1});
    EXPECT_EQ(ListIds(byCentre).front(), far->m_id);
    const int32_t byStart = NewList();
    Real("collision_line_list", {1020, 1004, 995, 1004, -3, 0, 0, (double)byStart, 1});
    EXPECT_EQ(ListIds(byStart), (std::vector<int32_t>{far->m_id, near->m_id, caller->m_id}));
    const int32_t circle = NewList();
    EXPECT_EQ(Real("collision_circle_list", {1003, 1003, 2, -3, 0, 1, (double)circle, 1}, caller), 1);
    EXPECT_EQ(ListIds(circle), std::vector<int32_t>{near->m_id});
    const int32_t pos = NewList();
    EXPECT_EQ(Real("instance_position_list", {1003, 1009, OBJ_WALL, (double)pos}), 1);
    EXPECT_EQ(ListIds(pos), std::vector<int32_t>{mid->m_id});
    const int32_t one = NewList();
    EXPECT_EQ(Real("collision_ellipse_list", {990, 990, 1030, 1030, (double)near->m_id, 0, 0, (double)one, 0}), 1);
    EXPECT_EQ(ListIds(one), std::vector<int32_t>{near->m_id});
}

TEST_P(ModeTest, AMissingListIsReportedAndLeavesTheResultUndefined)
{
    CInstance* caller = Create(0, 0, OBJ_BALL);
    Create(4, 0, OBJ_PLAIN);
    for (const char* name : {"instance_place_list", "collision_point_list"}) {
        Error_SetLast(nullptr);
        RValue r = strcmp(name, "instance_place_list") == 0 ? Call(name, {0, 0, -3, 77, 0}, caller)
                                                            : Call(name, {5, 5, -3, 0, 0, 77, 0}, caller);
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED)) << name;
        EXPECT_NE(std::string(Error_GetLast()).find("Data structure with index does not exist."), std::string::npos)
            << name;
    }
}

TEST_P(ModeTest, PositionDestroyAndChangeActOnEveryInstanceAtThePoint)
{
    CInstance* a = Create(0, 0, OBJ_PLAIN);
    CInstance* b = Create(8, 8, OBJ_TARGET);
    CInstance* c = Create(40, 0, OBJ_PLAIN);
    Call("position_change", {10, 10, OBJ_WALL, 0});
    UpdateActiveLists();
    EXPECT_EQ(a->m_objectIndex, OBJ_WALL);
    EXPECT_EQ(b->m_objectIndex, OBJ_WALL);
    EXPECT_EQ(c->m_objectIndex, OBJ_PLAIN);
    EXPECT_NE(a->m_instFlags & INSTANCE_FLAG_SOLID, 0u) << "the new object's solidity is taken";
    Error_SetLast(nullptr);
    Call("position_change", {42, 2, 99, 0});
    EXPECT_NE(std::string(Error_GetLast()).find("Asking to change into non-existing object: 99"), std::string::npos);
    EXPECT_EQ(c->m_objectIndex, OBJ_PLAIN);
    Call("position_destroy", {10, 10});
    EXPECT_NE(a->m_instFlags & INSTANCE_FLAG_MARKED, 0u);
    EXPECT_NE(b->m_instFlags & INSTANCE_FLAG_MARKED, 0u);
    EXPECT_EQ(c->m_instFlags & INSTANCE_FLAG_MARKED, 0u);
    EXPECT_EQ(Real("position_empty", {10, 10}), 1) << "destroyed instances never count";
}

TEST_P(ModeTest, PlaceSnappedTestsBothAxesWithinAThousandth)
{
    CInstance* inst = Create(0, 0, OBJ_PLAIN);
    const struct {
        float x, y;
        double h, v, want;
    } cases[] = {
        {32, 48, 16, 16, 1},  {33, 48, 16, 16, 0},  {32, 49, 16, 16, 0},       {33, 49, 0, -1, 1},
        {32.0005f, 16, 16, 16, 1}, {32.01f, 16, 16, 16, 0}, {-32, 16, 16, 16, 1}, {10, 10, 2.5, 5, 1},
    };
    for (const auto& c : cases) {
        inst->SetPosition(c.x, c.y);
        EXPECT_EQ(Real("place_snapped", {c.h, c.v}, inst), c.want) << c.x << "," << c.y << " " << c.h << "," << c.v;
    }
}

TEST_P(ModeTest, WrongArgumentCountsAnswerMinusOne)
{
    CInstance* inst = Create(0, 0, OBJ_PLAIN);
    EXPECT_EQ(Real("collision_point", {1, 2, 3}, inst), -1);
    EXPECT_EQ(Real("place_empty", {1}, inst), -1);
    EXPECT_EQ(Real("place_empty", {1, 2, 3, 4}, inst), -1);
    EXPECT_EQ(Real("instance_place_list", {1, 2, 3, 4}, inst), -1);
}

// The mode-parameterised collision tests (queries and the pass).
INSTANTIATE_TEST_SUITE_P(Modes, ModeTest, ::testing::Bool(), ModeName);

// ---------------------------------------------------------------- tree-only behaviour

TEST_F(TreeTest, SingleResultsFollowTheTreeOrderNotTheRoomOrder)
{
    CInstance* first = Create(0, 0, OBJ_PLAIN);
    CInstance* second = Command_CreateInstanceDepth(4, 4, -10, OBJ_PLAIN);
    ASSERT_EQ(live->m_Active.first, second) << "the lower depth leads the room list";
    // The tree holds them in insertion order; the linear scan of an id target
    // or of the tree-less mode would give the room's order.
    EXPECT_EQ(Real("collision_rectangle", {0, 0, 20, 20, -3, 0, 0}), first->m_id);
    EXPECT_EQ(Real("collision_point", {6, 6, -3, 0, 0}), second->m_id) << "collision_point scans the room list";
    g_CollisionTreeMode = false;
    EXPECT_EQ(Real("collision_rectangle", {0, 0, 20, 20, -3, 0, 0}), second->m_id);
}

TEST_F(TreeTest, PositionMeetingTruncatesThePointInTreeMode)
{
    CInstance* precise = Create(0, 0, OBJ_PLAIN);
    precise->SetSpriteIndex(SPR_PRECISE);  // columns 0..7 solid
    // (7.6, 5.2) is (7, 5) for the tree search, solid; the linear scan rounds
    // 7.6 to column 8, empty.
    EXPECT_EQ(Call("position_meeting", {7.6, 5.2, OBJ_PLAIN}).val, 1.0);
    EXPECT_EQ(Real("instance_position", {7.6, 5.2, OBJ_PLAIN}), kNoone);
    g_CollisionTreeMode = false;
    EXPECT_EQ(Call("position_meeting", {7.6, 5.2, OBJ_PLAIN}).val, 0.0);
}

TEST_F(TreeTest, ObjectsEnterTheTreeWhenAQueryFirstNamesThem)
{
    CObject* parent = Object_FindByIndex(OBJ_PARENT);
    CObject* child = Object_FindByIndex(OBJ_CHILD);
    CInstance* c = Create(0, 0, OBJ_CHILD);
    CInstance* p = Create(0, 0, OBJ_PARENT);
    EXPECT_EQ(c->m_instFlags & INSTANCE_FLAG_IN_TREE, 0u) << "neither solid nor in a collision pair";
    EXPECT_EQ(parent->m_flags & OBJECT_TYPE_QUERY_TARGET, 0u);
    EXPECT_EQ(Real("collision_rectangle", {0, 0, 4, 4, OBJ_PARENT, 0, 0}), c->m_id);
    EXPECT_NE(parent->m_flags & OBJECT_TYPE_QUERY_TARGET, 0u);
    EXPECT_NE(child->m_flags & OBJECT_TYPE_QUERY_TARGET, 0u) << "descendants are marked too";
    EXPECT_NE(c->m_instFlags & INSTANCE_FLAG_IN_TREE, 0u);
    EXPECT_NE(p->m_instFlags & INSTANCE_FLAG_IN_TREE, 0u);
    // From now on their moves reach the tree through the dirty list.
    c->SetPosition(200, 0);
    EXPECT_EQ(Real("collision_rectangle", {200, 0, 204, 4, OBJ_CHILD, 0, 0}), c->m_id);
    EXPECT_EQ(Real("collision_rectangle", {0, 0, 4, 4, OBJ_CHILD, 0, 0}), kNoone);
    // A room initialisation clears the query targets and the all-objects switch.
    Real("collision_rectangle", {0, 0, 1, 1, -3, 0, 0});
    EXPECT_TRUE(g_CollisionAllObjects);
    CRoom* other = new CRoom;
    EXPECT_FALSE(g_CollisionAllObjects);
    EXPECT_EQ(parent->m_flags & OBJECT_TYPE_QUERY_TARGET, 0u);
    delete other;
}

}  // namespace
}  // namespace collision_test
