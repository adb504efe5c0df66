// The movement, motion and distance built-ins against solid and non-solid
// instances, with the collision tree on and off. Boxes are 16 x 16 from the
// instance's position; walls are solid, balls and plain instances are not.
#include <cmath>

#include "Collision_Support.h"
#include "world/Move_Main.h"

namespace collision_test {
namespace {

using MoveTest = ModeTest;

TEST_P(MoveTest, ContactStopsTouchingAndOutsideLeavesTheOverlap)
{
    CInstance* ball = Create(0, 0, OBJ_BALL);
    Create(40, 0, OBJ_WALL);
    Create(0, 100, OBJ_PLAIN);

    Call("move_contact_solid", {0, 5}, ball);
    EXPECT_EQ(ball->m_x, 5.0f);  // limited by maxdist
    Call("move_contact_solid", {0, 0}, ball);
    EXPECT_EQ(ball->m_x, 24.0f);  // box 24..39 touches the wall at 40
    EXPECT_EQ(Real("place_free", {ball->m_x + 1, 0}, ball), 0.0);

    // The solid form passes the plain instance, the all form stops at it.
    ball->SetPosition(0, 50);
    Call("move_contact_solid", {270, 40}, ball);
    EXPECT_EQ(ball->m_y, 90.0f);
    ball->SetPosition(0, 50);
    Call("move_contact_all", {270, -1}, ball);
    EXPECT_EQ(ball->m_y, 84.0f);

    // From a place that is not free: no move.
    ball->SetPosition(30, 0);
    Call("move_contact_solid", {180, 0}, ball);
    EXPECT_EQ(ball->m_x, 30.0f);
    // Out of the wall, one pixel at a time.
    Call("move_outside_solid", {180, 0}, ball);
    EXPECT_EQ(ball->m_x, 24.0f);
    Call("move_outside_all", {180, 0}, ball);  // already free
    EXPECT_EQ(ball->m_x, 24.0f);
    ball->SetPosition(30, 0);
    Call("move_outside_solid", {180, 3}, ball);
    EXPECT_EQ(ball->m_x, 27.0f);

    // move_contact picks the form by the caller's place.
    ball->SetPosition(30, 0);
    Call("move_contact", {180}, ball);
    EXPECT_EQ(ball->m_x, 24.0f);
    ball->SetPosition(10, 0);
    Call("move_contact", {0}, ball);
    EXPECT_EQ(ball->m_x, 24.0f);

    // With nothing in the way the default distance is 1000 pixels.
    ball->SetPosition(0, 200);
    Call("move_contact_solid", {180, 0}, ball);
    EXPECT_EQ(ball->m_x, -1000.0f);
}

TEST_P(MoveTest, BounceReversesTheBlockedAxes)
{
    struct Case {
        const char* what;
        float wallX, wallY;
        float hs, vs;
        float hsAfter, vsAfter;
    } cases[] = {
        {"wall on the right only", 40, 20, 5, 3, -5, 3},
        {"wall below only", 20, 40, 3, 5, 3, -5},
        {"only the diagonal blocked", 40, 40, 5, 5, -5, -5},
        {"nothing blocked", 200, 200, 5, 5, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* wall = Create(c.wallX, c.wallY, OBJ_WALL);
        CInstance* ball = Create(20, 20, OBJ_BALL);
        ball->SetHspeed(c.hs);
        ball->SetVspeed(c.vs);
        Call("move_bounce_solid", {0}, ball);
        EXPECT_FLOAT_EQ(ball->m_hspeed, c.hsAfter);
        EXPECT_FLOAT_EQ(ball->m_vspeed, c.vsAfter);
        Command_DestroyInstance(wall);
        Command_DestroyInstance(ball);
        live->RemoveDeadInstances();
    }
}

TEST_P(MoveTest, BounceFromInsideReturnsToThePreviousPlace)
{
    CInstance* ball = Create(20, 0, OBJ_BALL);
    Create(40, 0, OBJ_WALL);
    ball->m_xprevious = 20;
    ball->m_yprevious = 0;
    ball->SetPosition(30, 0);
    ball->SetHspeed(10);
    Call("move_bounce_all", {0}, ball);
    EXPECT_EQ(ball->m_x, 20.0f);
    EXPECT_FLOAT_EQ(ball->m_hspeed, -10.0f);
}

TEST_P(MoveTest, AdvancedBounceReflectsAboutTheSurface)
{
    CInstance* ball = Create(20, 100, OBJ_BALL);
    Create(40, 100, OBJ_WALL);
    ball->SetDirection(0);
    ball->SetSpeed(5);
    Call("move_bounce_solid", {1}, ball);
    EXPECT_FLOAT_EQ(ball->m_direction, 180.0f);

    // Free all around: the direction stays.
    ball->SetPosition(300, 300);
    ball->SetDirection(30);
    Call("move_bounce_solid", {1}, ball);
    EXPECT_FLOAT_EQ(ball->m_direction, 30.0f);
}

TEST_P(MoveTest, RandomPlacesInsideTheRoomOnTheGridOrGivesUp)
{
    CInstance* ball = Create(5, 5, OBJ_BALL);
    for (int i = 0; i < 20; ++i) {
        Call("move_random", {32, 16}, ball);
        EXPECT_GE(ball->m_x, 0.0f);
        EXPECT_LE(ball->m_x, 640.0f - 15.0f);
        EXPECT_GE(ball->m_y, 0.0f);
        EXPECT_LE(ball->m_y, 480.0f - 15.0f);
        EXPECT_EQ(std::fmod(ball->m_x, 32.0f), 0.0f);
        EXPECT_EQ(std::fmod(ball->m_y, 16.0f), 0.0f);
    }
    // A wall over the whole room: 100 tries, then the caller stays.
    CInstance* wall = Create(-10, -10, OBJ_WALL);
    wall->SetImageXscale(50);
    wall->SetImageYscale(50);
    ball->SetPosition(7, 9);
    Call("move_random", {0, 0}, ball);
    EXPECT_EQ(ball->m_x, 7.0f);
    EXPECT_EQ(ball->m_y, 9.0f);
}

TEST_P(MoveTest, SnapWrapAndTowardsPoint)
{
    CInstance* ball = Create(0, 0, OBJ_BALL);
    struct SnapCase {
        float x, snap, expected;
    } snaps[] = {{13.5f, 10, 10}, {15, 10, 20}, {25, 10, 20}, {35, 10, 40}, {7, 0, 7}};
    for (const SnapCase& c : snaps) {
        SCOPED_TRACE(c.x);
        ball->SetPosition(c.x, 3);
        Call("move_snap", {c.snap, 0}, ball);
        EXPECT_EQ(ball->m_x, c.expected);
        EXPECT_EQ(ball->m_y, 3.0f);
    }

    struct WrapCase {
        float x, y, margin;
        bool hor, vert;
        float x2, y2;
    } wraps[] = {
        {-1, 5, 0, true, false, 639, 5},
        {641, 5, 0, true, false, 1, 5},
        {-5, -5, 10, true, true, -5, -5},  // within the margin
        {-11, 500, 10, true, true, 649, 0},
        {-1, -1, 0, false, false, -1, -1},
    };
    for (const WrapCase& c : wraps) {
        SCOPED_TRACE(c.x);
        ball->SetPosition(c.x, c.y);
        Call("move_wrap", {double(c.hor), double(c.vert), c.margin}, ball);
        EXPECT_EQ(ball->m_x, c.x2);
        EXPECT_EQ(ball->m_y, c.y2);
    }

    // The action's wrap: only in the direction of motion, by the sprite's size.
    ball->SetPosition(-3, 20);
    ball->SetHspeed(-2);
    Move_WrapAction(ball, true, true);
    EXPECT_EQ(ball->m_x, 640.0f - 3.0f + 16.0f);
    ball->SetHspeed(2);
    ball->SetPosition(-3, 20);
    Move_WrapAction(ball, true, true);
    EXPECT_EQ(ball->m_x, -3.0f);

    ball->SetPosition(10, 10);
    Call("move_towards_point", {13, 14, 10}, ball);
    EXPECT_FLOAT_EQ(ball->m_hspeed, 6.0f);
    EXPECT_FLOAT_EQ(ball->m_vspeed, 8.0f);
    EXPECT_FLOAT_EQ(ball->m_speed, 10.0f);
}

TEST_P(MoveTest, MotionSetAndAdd)
{
    CInstance* ball = Create(0, 0, OBJ_BALL);
    RValue r = Call("motion_set", {90, 2}, ball);
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED));
    EXPECT_FLOAT_EQ(ball->m_hspeed, 0.0f);
    EXPECT_FLOAT_EQ(ball->m_vspeed, -2.0f);
    Call("motion_add", {0, 3}, ball);
    EXPECT_FLOAT_EQ(ball->m_hspeed, 3.0f);
    EXPECT_FLOAT_EQ(ball->m_vspeed, -2.0f);
    EXPECT_FLOAT_EQ(ball->m_speed, std::sqrt(13.0f));
}

TEST_P(MoveTest, DistancesFromTheBoxes)
{
    CInstance* ball = Create(0, 0, OBJ_BALL);
    EXPECT_EQ(Real("distance_to_point", {8, 8}, ball), 0.0);
    EXPECT_EQ(Real("distance_to_point", {18, 19}, ball), 5.0);  // from (15, 15)
    EXPECT_EQ(Real("distance_to_point", {-3, 4}, ball), 3.0);

    EXPECT_EQ(Real("distance_to_object", {-4}, ball), 1000000.0);
    EXPECT_EQ(Real("distance_to_object", {OBJ_BALL}, ball), 1000000.0);  // itself only
    CInstance* far = Create(40, 0, OBJ_WALL);
    CInstance* near = Create(18, 19, OBJ_WALL);  // gaps 3 and 4
    EXPECT_EQ(Real("distance_to_object", {OBJ_WALL}, ball), 5.0);
    // Deactivated and destroyed instances are not measured.
    near->SetDeactivated(true);
    EXPECT_EQ(Real("distance_to_object", {OBJ_WALL}, ball), 25.0);
    near->SetDeactivated(false);
    Command_DestroyInstance(near);
    EXPECT_EQ(Real("distance_to_object", {OBJ_WALL}, ball), 25.0);
    // A box out of date is brought up to date before it is measured.
    far->SetPosition(30, 0);
    EXPECT_EQ(Real("distance_to_object", {OBJ_WALL}, ball), 15.0);
    CInstance* overlapping = Create(10, 10, OBJ_PLAIN);
    EXPECT_EQ(Real("distance_to_object", {double(overlapping->m_id)}, ball), 0.0);
}

// distance_to_object over an object keeps the object's instances as an
// array between calls: every change of who is in the object's lists (its
// descendants' included) shows in the next answer, each case measured right
// after an answer was kept.
TEST_P(MoveTest, DistanceToAnObjectFollowsWhoIsInItsLists)
{
    CInstance* ball = Create(0, 0, OBJ_BALL);
    Create(40, 0, OBJ_CHILD);  // gap 25
    EXPECT_EQ(Real("distance_to_object", {OBJ_PARENT}, ball), 25.0);
    CInstance* plain = Create(0, 20, OBJ_PLAIN);  // gap 5, not of the parent yet
    CInstance* nearest = nullptr;
    struct Case {
        const char* what;
        void (*change)(MoveTest* t, CInstance* plain, CInstance*& nearest);
        double parent, child;
    } cases[] = {
        {"a child made after the answer was kept",
         [](MoveTest* t, CInstance*, CInstance*&) { t->Create(0, 30, OBJ_CHILD); }, 15, 15},
        {"a parent instance made nearer",
         [](MoveTest* t, CInstance*, CInstance*& n) { n = t->Create(22, 0, OBJ_PARENT); }, 7, 15},
        {"the nearest changed into another object",
         [](MoveTest*, CInstance*, CInstance*& n) {
             n->ChangeObject(OBJ_PLAIN);
             n->RelinkObject();
         },
         15, 15},
        {"another object's instance changed into the child",
         [](MoveTest*, CInstance* p, CInstance*&) {
             p->ChangeObject(OBJ_CHILD);
             p->RelinkObject();
         },
         5, 5},
        {"the nearest deleted",
         [](MoveTest* t, CInstance* p, CInstance*&) {
             Command_DestroyInstance(p);
             t->live->RemoveDeadInstances();
         },
         15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(this, plain, nearest);
        EXPECT_EQ(Real("distance_to_object", {OBJ_PARENT}, ball), c.parent);
        EXPECT_EQ(Real("distance_to_object", {OBJ_CHILD}, ball), c.child);
    }
}

TEST_P(MoveTest, PointAndRectangleRowsAnswerNumbers)
{
    EXPECT_EQ(Real("point_in_rectangle", {5, 5, 0, 0, 5, 5}), 1.0);
    EXPECT_EQ(Real("point_in_circle", {3, 4, 0, 0, 4.9}), 0.0);
    EXPECT_EQ(Real("point_in_triangle", {5, 5, 0, 0, 10, 0, 0, 10}), 0.0);
    EXPECT_EQ(Real("point_in_triangle", {5, 0, 0, 0, 10, 0, 0, 10}), 1.0);
    EXPECT_EQ(Real("rectangle_in_rectangle", {10, 0, 20, 10, 0, 0, 10, 10}), 2.0);
    EXPECT_EQ(Real("rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 5}), 1.0);
    EXPECT_EQ(Real("rectangle_in_triangle", {30, 30, 40, 40, 0, 0, 20, 0, 0, 20}), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, MoveTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace collision_test
