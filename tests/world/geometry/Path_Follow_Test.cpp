// Starting a path and following it step by step: positions, the four end
// actions, orientation and scale, the speed factor, and the motion fields a
// path step leaves behind.
#include "Geometry_Support.h"
#include "support/Values.h"
#include "world/Path_Builtins.h"

using namespace geometry_test;

namespace {

struct PathTest : GeometryTest {
    // Path 0: 100 pixels to the right from (20, 30). Path 1: (0, 0) to
    // (0, 100) whose speed factor falls from 100 to 50. Path 2: no length.
    void SetUp() override
    {
        GeometryTest::SetUp();
        Path_SetSlot(0, PolylinePath({{20, 30, 100}, {120, 30, 100}}));
        Path_SetSlot(1, PolylinePath({{0, 0, 100}, {0, 100, 50}}));
        Path_SetSlot(2, PolylinePath({{5, 5, 100}}));
    }
    static float Pos(CInstance* i) { return i->m_pathState->pathPosition; }
    static int32_t Index(CInstance* i) { return i->m_pathState->pathIndex; }
};

TEST_F(PathTest, StartPlacesTheInstanceAtTheEndItStartsFrom)
{
    CInstance* i = Make(0, 0);
    i->StartPath(0, 10, 1, 0, false, 0);
    EXPECT_EQ(Index(i), 0);
    EXPECT_EQ(Pos(i), 0.0f);
    EXPECT_EQ(i->m_x, 20.0f);
    EXPECT_EQ(i->m_y, 30.0f);
    EXPECT_EQ(i->m_pathState->pathStartX, 20.0f);
    EXPECT_EQ(i->m_pathState->pathSpeed, 10.0f);

    CInstance* back = Make(0, 0);
    back->StartPath(0, -2, 1, 0, false, 0);
    EXPECT_EQ(Pos(back), 1.0f);
    EXPECT_EQ(back->m_pathState->pathPositionPrevious, 1.0f);
    EXPECT_EQ(back->m_x, 120.0f);
    EXPECT_EQ(back->m_pathState->pathStartX, 20.0f);  // the start point is always the first point

    CInstance* rel = Make(7, 8);
    rel->StartPath(0, 10, 1, 0, true, 0);
    EXPECT_EQ(rel->m_x, 7.0f);
    EXPECT_EQ(rel->m_pathState->pathStartX, 7.0f);
    EXPECT_EQ(rel->m_pathState->pathStartY, 8.0f);
}

TEST_F(PathTest, PathStartAndPathEndActOnTheCaller)
{
    CInstance* i = Make(0, 0);
    RValue result;
    RValue_InitUnset(&result);
    RValue args[4] = {testvalue::Real(0), testvalue::Real(-5), testvalue::Real(3), testvalue::Real(1)};
    F_PathStart(result, i, i, 4, args);  // absolute, backwards: placed at the path's end
    EXPECT_EQ(i->m_x, 120.0f);
    EXPECT_EQ(Pos(i), 1.0f);
    EXPECT_EQ(i->m_pathState->pathEndAction, 3);
    F_PathEnd(result, i, i, 0, nullptr);
    EXPECT_EQ(Index(i), -1);

    CInstance* rel = Make(7, 8);
    args[1] = testvalue::Real(5);
    args[3] = testvalue::Real(0);
    F_PathStart(result, rel, rel, 4, args);  // relative: stays and starts from where it is
    EXPECT_EQ(rel->m_x, 7.0f);
    EXPECT_EQ(rel->m_pathState->pathStartX, 7.0f);
    F_PathStart(result, rel, rel, 3, args);  // wrong count: nothing changes, -1 answered
    EXPECT_EQ(result.val, -1.0);
    EXPECT_EQ(Index(rel), 0);
}

TEST_F(PathTest, StartFailuresLeaveNoPathRunning)
{
    struct Case {
        const char* what;
        int32_t path;
        float scale;
        int32_t index;
    };
    const Case cases[] = {
        {"no such path", 9, 1, -1},
        {"path without length", 2, 1, -1},
        {"negative scale", 0, -1, -1},
        {"negative index kept as given", -5, 1, -5},
    };
    for (const Case& c : cases) {
        CInstance* i = Make(3, 4);
        i->StartPath(c.path, 10, c.scale, 0, false, 0);
        ASSERT_NE(i->m_pathState, nullptr) << c.what;
        EXPECT_EQ(Index(i), c.index) << c.what;
        EXPECT_EQ(i->m_x, 3.0f) << c.what;
        EXPECT_FALSE(i->AdvancePath()) << c.what;
    }
    // No path state at all.
    EXPECT_FALSE(Make(0, 0)->AdvancePath());
}

TEST_F(PathTest, BackwardsPathStopsAtTheStart)
{
    CInstance* i = Make(0, 0);
    i->StartPath(0, -40, 1, 0, false, 0);
    struct Step {
        float pos, x;
        bool ended;
        int32_t index;
    };
    for (const Step& s : {Step{0.6f, 80, false, 0}, Step{0.2f, 40, false, 0}, Step{0, 20, true, -1}}) {
        EXPECT_EQ(i->AdvancePath(), s.ended);
        EXPECT_FLOAT_EQ(Pos(i), s.pos);
        EXPECT_FLOAT_EQ(i->m_x, s.x);
        EXPECT_EQ(Index(i), s.index);
    }
    // The stopped path is no longer followed.
    EXPECT_FALSE(i->AdvancePath());
}

TEST_F(PathTest, AStepLeavesNoSpeedButTheDirectionOfTheStep)
{
    CInstance* i = Make(0, 0);
    i->SetSpeed(3);
    i->StartPath(0, 25, 1, 0, false, 0);
    i->AdvancePath();
    EXPECT_EQ(i->m_x, 45.0f);
    EXPECT_EQ(i->m_speed, 0.0f);
    EXPECT_EQ(i->m_hspeed, 0.0f);
    EXPECT_EQ(i->m_vspeed, 0.0f);
    EXPECT_EQ(i->m_direction, 0.0f);

    CInstance* down = Make(0, 0);
    down->StartPath(1, 10, 1, 0, false, 0);
    down->AdvancePath();
    EXPECT_EQ(down->m_direction, 270.0f);
    EXPECT_EQ(down->m_speed, 0.0f);
    EXPECT_TRUE(down->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
}

TEST_F(PathTest, EndActionsAtTheFarEnd)
{
    struct Case {
        const char* what;
        int32_t action;
        std::vector<float> xs;  // x after each step
        float finalPos, finalSpeed;
        int32_t finalIndex;
    };
    const Case cases[] = {
        {"stop", 0, {70, 120, 120}, 1, 50, -1},
        {"restart jumps back to the first point", 1, {70, 20, 70, 20}, 0, 50, 0},
        {"continue shifts the start point on", 2, {70, 120, 170, 220}, 0, 50, 0},
        {"reverse turns round", 3, {70, 120, 70, 20}, 0, 50, 0},
        {"unknown action stops at the end", 7, {70, 120}, 1, 50, -1},
    };
    for (const Case& c : cases) {
        CInstance* i = Make(0, 0);
        i->StartPath(0, 50, 1, 0, false, c.action);
        int step = 0;
        for (float x : c.xs) {
            i->AdvancePath();
            EXPECT_FLOAT_EQ(i->m_x, x) << c.what << " step " << step++;
            EXPECT_EQ(i->m_y, 30.0f) << c.what;
        }
        EXPECT_FLOAT_EQ(Pos(i), c.finalPos) << c.what;
        EXPECT_FLOAT_EQ(std::fabs(i->m_pathState->pathSpeed), c.finalSpeed) << c.what;
        EXPECT_EQ(Index(i), c.finalIndex) << c.what;
    }
}

TEST_F(PathTest, ReachingAnEndIsReportedOnlyWhileMoving)
{
    CInstance* i = Make(0, 0);
    i->StartPath(0, 50, 1, 0, false, 3);
    EXPECT_FALSE(i->AdvancePath());
    EXPECT_TRUE(i->AdvancePath());  // far end: reversed
    EXPECT_LT(i->m_pathState->pathSpeed, 0);
    EXPECT_FALSE(i->AdvancePath());
    EXPECT_TRUE(i->AdvancePath());  // back at the start: forward again
    EXPECT_GT(i->m_pathState->pathSpeed, 0);

    CInstance* still = Make(0, 0);
    still->StartPath(0, 0, 1, 0, false, 0);
    EXPECT_FALSE(still->AdvancePath());  // at position 0 without speed: no end
    EXPECT_EQ(Index(still), 0);
}

TEST_F(PathTest, OrientationAndScaleTurnAndStretchThePath)
{
    struct Case {
        float orientation, scale, x, y;  // after one step of 25 pixels of path
    };
    const Case cases[] = {
        {0, 1, 35, 40},      // relative start at (10, 40)
        {90, 1, 10, 15},     // turned counter-clockwise: rightward becomes up
        {180, 1, -15, 40},
        {0, 2, 60, 40},      // twice the size at twice the speed: a quarter of the path, 50 pixels
    };
    for (const Case& c : cases) {
        CInstance* i = Make(10, 40);
        i->StartPath(0, 25 * c.scale, c.scale, c.orientation, true, 0);
        i->AdvancePath();
        EXPECT_NEAR(i->m_x, c.x, 1e-4) << c.orientation << " x" << c.scale;
        EXPECT_NEAR(i->m_y, c.y, 1e-4) << c.orientation << " x" << c.scale;
    }
    // Twice the scale: the same speed covers half the fraction.
    CInstance* i = Make(10, 40);
    i->StartPath(0, 25, 2, 0, true, 0);
    i->AdvancePath();
    EXPECT_FLOAT_EQ(Pos(i), 0.125f);
    EXPECT_FLOAT_EQ(i->m_x, 35.0f);
}

TEST_F(PathTest, SpeedFactorOfThePointScalesTheStep)
{
    CInstance* i = Make(0, 0);
    i->StartPath(1, 20, 1, 0, false, 0);
    i->AdvancePath();  // factor 100 at the first point
    EXPECT_FLOAT_EQ(Pos(i), 0.2f);
    i->AdvancePath();  // factor 90 at 0.2
    EXPECT_FLOAT_EQ(Pos(i), 0.2f + 0.18f);
    EXPECT_NEAR(i->m_y, 38.0f, 1e-4);
}

TEST_F(PathTest, PathSettersMakeTheStateAndClampPositions)
{
    CInstance* i = Make(0, 0);
    EXPECT_EQ(i->m_pathState, nullptr);
    i->SetPathPosition(1.5f);
    ASSERT_NE(i->m_pathState, nullptr);
    EXPECT_EQ(Pos(i), 1.0f);
    i->SetPathPositionPrevious(-0.5f);
    EXPECT_EQ(i->m_pathState->pathPositionPrevious, 0.0f);
    i->SetPathPosition(0.25f);
    EXPECT_EQ(Pos(i), 0.25f);
    EXPECT_EQ(Index(i), -1);
    EXPECT_EQ(i->m_pathState->timelineSpeed, 1.0f);
}

TEST(PathList, SlotsGrowAndOwnTheirPaths)
{
    EXPECT_EQ(Path_Get(0), nullptr);
    EXPECT_EQ(Path_Get(-1), nullptr);
    EXPECT_FALSE(Path_SetSlot(-1, nullptr));
    CPath* p = PolylinePath({{0, 0, 100}, {3, 4, 100}});
    ASSERT_TRUE(Path_SetSlot(3, p));
    EXPECT_EQ(Path_Count(), 4);
    EXPECT_EQ(Path_Get(3), p);
    EXPECT_EQ(Path_Get(2), nullptr);
    EXPECT_EQ(Path_Get(4), nullptr);
    EXPECT_FLOAT_EQ(p->GetLength(), 5);
    EXPECT_FLOAT_EQ(p->GetX(1), 3);
    EXPECT_FLOAT_EQ(p->GetY(0.5f), 2);
    ASSERT_TRUE(Path_SetSlot(3, PolylinePath({})));  // the old path is deleted
    float x = 1, y = 1, speed = 0;
    Path_Get(3)->GetPosition(0.5f, &x, &y, &speed);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(speed, 100.0f);
    Path_FreeAll();
    EXPECT_EQ(Path_Count(), 0);
    EXPECT_EQ(Path_Get(3), nullptr);
}

}  // namespace
