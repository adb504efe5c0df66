// Motion planning: grid searches (walls, corners, failures, the cells left
// behind), grid cells from rectangles and instances, and the linear and
// potential planners against solid walls. Instances are 16 x 16 boxes.
#include <cmath>

#include "Collision_Support.h"
#include "library/ds/Ds_Grid.h"
#include "world/Motion_Grid.h"
#include "world/Motion_Planning.h"
#include "world/Path_Main.h"

namespace collision_test {
namespace {

struct MotionTest : ModeTest {
    void SetUp() override
    {
        ModeTest::SetUp();
        Path_Init();
        Grid_FreeAll();
        Motion_ResetPotential();
        path = Path_Add();
    }
    void TearDown() override
    {
        Grid_FreeAll();
        Path_FreeAll();
        Motion_ResetPotential();
        ModeTest::TearDown();
    }
    const CPath* P() const { return Path_Get(path); }
    // Every cell holds 0 or -1.
    static bool OnlyFreeOrBlocked(int32_t grid)
    {
        const CGrid* g = Grid_Get(grid);
        for (int32_t h = 0; h < g->HCells(); ++h)
            for (int32_t v = 0; v < g->VCells(); ++v)
                if (g->GetCell(h, v) != 0 && g->GetCell(h, v) != -1) return false;
        return true;
    }
    int32_t path = -1;
};

TEST_P(MotionTest, GridPathGoesRoundAWallThroughNeighbouringFreeCells)
{
    const double g = Real("mp_grid_create", {0, 0, 10, 10, 16, 16});
    for (int v = 0; v < 9; ++v) Call("mp_grid_add_cell", {g, 5, double(v)});
    EXPECT_EQ(Real("mp_grid_path", {g, double(path), 8, 8, 150, 8, 0}), 1.0);
    const CPath* p = P();
    ASSERT_GE(p->GetCount(), 3);
    EXPECT_EQ(p->GetPoint(0).x, 8.0f);
    EXPECT_EQ(p->GetPoint(p->GetCount() - 1).x, 150.0f);
    EXPECT_FALSE(p->GetClosed());
    int32_t lastH = 0, lastV = 0;
    for (int32_t i = 0; i < p->GetCount(); ++i) {
        const int32_t h = int32_t(p->GetPoint(i).x) / 16, v = int32_t(p->GetPoint(i).y) / 16;
        EXPECT_EQ(Real("mp_grid_get_cell", {g, double(h), double(v)}), 0.0) << "point " << i;
        if (i > 0) {
            EXPECT_EQ(std::abs(h - lastH) + std::abs(v - lastV), 1) << "point " << i;
        }
        lastH = h;
        lastV = v;
    }
    // Down to the gap in row 9 and back: 9 + 1 + 9 cells right and down.
    EXPECT_EQ(p->GetCount(), 9 + 9 + 9 + 1);
    EXPECT_TRUE(OnlyFreeOrBlocked(int32_t(g)));
    EXPECT_EQ(Grid_QueueCapacity(), 4096);
}

TEST_P(MotionTest, DiagonalStepsNeverCutABlockedCorner)
{
    const double g = Real("mp_grid_create", {0, 0, 3, 3, 10, 10});
    Call("mp_grid_add_cell", {g, 1, 0});
    // (0, 0) to (1, 1): the diagonal passes the blocked cell, so down then right.
    EXPECT_EQ(Real("mp_grid_path", {g, double(path), 5, 5, 15, 15, 1}), 1.0);
    ASSERT_EQ(P()->GetCount(), 3);
    EXPECT_EQ(P()->GetPoint(1).x, 5.0f);
    EXPECT_EQ(P()->GetPoint(1).y, 15.0f);
    // Both sides blocked: no way at all.
    Call("mp_grid_add_cell", {g, 0, 1});
    EXPECT_EQ(Real("mp_grid_path", {g, double(path), 5, 5, 15, 15, 1}), 0.0);
    // Free sides: one diagonal step.
    Call("mp_grid_clear_all", {g});
    EXPECT_EQ(Real("mp_grid_path", {g, double(path), 5, 5, 25, 25, 1}), 1.0);
    EXPECT_EQ(P()->GetCount(), 3);
    EXPECT_EQ(P()->GetPoint(1).x, 15.0f);
    // Start and goal in one cell among free ones: those two points only.
    EXPECT_EQ(Real("mp_grid_path", {g, double(path), 11, 11, 18, 17, 1}), 1.0);
    EXPECT_EQ(P()->GetCount(), 2);
    EXPECT_TRUE(OnlyFreeOrBlocked(int32_t(g)));
}

TEST_P(MotionTest, GridPathFailuresLeaveThePathAsItWas)
{
    const double g = Real("mp_grid_create", {10, 10, 4, 4, 10, 10});
    Call("mp_grid_add_cell", {g, 0, 0});
    Call("mp_grid_add_rectangle", {g, 30, 30, 49, 49});  // the cell (2, 2) and (3, 3) corner block
    Path_Get(path)->AddPoint(1, 2, 100);
    struct Case {
        const char* what;
        double xs, ys, xg, yg;
    };
    const Case cases[] = {
        {"start blocked", 12, 12, 25, 25}, {"goal blocked", 25, 25, 35, 35},
        {"start outside", 9, 25, 25, 25},  {"goal outside", 25, 25, 50, 25},
        {"goal walled off", 25, 45, 45, 45},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Real("mp_grid_path", {g, double(path), c.xs, c.ys, c.xg, c.yg, 0}), 0.0) << c.what;
        EXPECT_EQ(P()->GetCount(), 1) << c.what;
        EXPECT_TRUE(OnlyFreeOrBlocked(int32_t(g))) << c.what;
    }
    // A missing path is reported; a missing grid does nothing.
    RValue r = Call("mp_grid_path", {g, 9, 25, 25, 15, 25, 0});
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED));
    EXPECT_NE(std::string(Error_GetLast()).find("Trying to assign to a non-existing path."), std::string::npos);
    EXPECT_EQ(Real("mp_grid_get_cell", {7, 0, 0}), -1.0);
    EXPECT_EQ(Real("mp_grid_get_cell", {g, 4, 0}), -1.0);

    // A single cell: start and goal only.
    const double one = Real("mp_grid_create", {0, 0, 1, 1, 32, 32});
    EXPECT_EQ(Real("mp_grid_path", {one, double(path), 3, 4, 20, 30, 1}), 1.0);
    ASSERT_EQ(P()->GetCount(), 2);
    EXPECT_EQ(P()->GetPoint(0).x, 3.0f);
    EXPECT_EQ(P()->GetPoint(1).y, 30.0f);
}

TEST_P(MotionTest, RectanglesAndInstancesBlockTheCellsTheyCover)
{
    const double g = Real("mp_grid_create", {32, 0, 8, 8, 16, 16});
    // Just left of the origin: truncation still puts it in column 0.
    Call("mp_grid_add_rectangle", {g, 20, 0, 30, 10});
    EXPECT_EQ(Real("mp_grid_get_cell", {g, 0, 0}), -1.0);
    EXPECT_EQ(Real("mp_grid_get_cell", {g, 1, 0}), 0.0);
    Call("mp_grid_clear_rectangle", {g, 0, 0, 200, 200});
    EXPECT_EQ(Real("mp_grid_get_cell", {g, 0, 0}), 0.0);

    Create(64, 64, OBJ_WALL);  // box 64..79: column 2, row 4
    CInstance* gone = Create(100, 100, OBJ_WALL);
    gone->SetDeactivated(true);
    Call("mp_grid_add_instances", {g, OBJ_WALL, 0});
    EXPECT_EQ(Real("mp_grid_get_cell", {g, 2, 4}), -1.0);
    EXPECT_EQ(Real("mp_grid_get_cell", {g, 3, 4}), 0.0);
    EXPECT_EQ(Real("mp_grid_get_cell", {g, 4, 6}), 0.0);  // deactivated: not added
    gone->SetDeactivated(false);

    // Precise: only cells the half-solid mask touches.
    const double p = Real("mp_grid_create", {0, 0, 4, 4, 8, 8});
    CInstance* half = Create(0, 0, OBJ_PLAIN);
    half->SetSpriteIndex(SPR_PRECISE);
    Call("mp_grid_add_instances", {p, double(half->m_id), 1});
    EXPECT_EQ(Real("mp_grid_get_cell", {p, 0, 0}), -1.0);
    EXPECT_EQ(Real("mp_grid_get_cell", {p, 0, 1}), -1.0);
    EXPECT_EQ(Real("mp_grid_get_cell", {p, 1, 1}), 0.0);  // the clear right half
    EXPECT_EQ(Real("mp_grid_get_cell", {p, 2, 0}), 0.0);  // beyond the box
}

TEST_P(MotionTest, GridsCopyIntoDsGridsOfTheSameSize)
{
    const double g = Real("mp_grid_create", {0, 0, 3, 2, 8, 8});
    Call("mp_grid_add_cell", {g, 2, 1});
    const int32_t ds = DsGrid_Create(3, 2);
    Call("mp_grid_to_ds_grid", {g, double(ds)});
    EXPECT_EQ(g_DsGrids.Get(ds)->Cell(2, 1)->val, -1.0);
    EXPECT_EQ(g_DsGrids.Get(ds)->Cell(0, 0)->val, 0.0);
    const int32_t wrong = DsGrid_Create(2, 3);
    Call("mp_grid_to_ds_grid", {g, double(wrong)});
    EXPECT_NE(std::string(Error_GetLast()).find("Error, grid sizes do not match (mp_grid_to_ds_grid) "),
              std::string::npos);
    Call("mp_grid_to_ds_grid", {g + 5, double(ds)});
    EXPECT_NE(std::string(Error_GetLast()).find("Invalid source or destination grid"), std::string::npos);
    for (const int32_t made : {ds, wrong}) {
        delete g_DsGrids.Get(made);
        g_DsGrids.Release(made);
    }

    Call("mp_grid_destroy", {g});
    EXPECT_EQ(Grid_Get(int32_t(g)), nullptr);
    EXPECT_EQ(Real("mp_grid_create", {0, 0, 1, 1, 1, 1}), g);  // the empty slot is taken again
}

TEST_P(MotionTest, LinearStepsStopShortOfWallsAndPlanStraightPaths)
{
    CInstance* ball = Create(0, 0, OBJ_BALL);
    Create(40, 0, OBJ_WALL);
    // The goal is within one step but blocked: reached, not moved.
    EXPECT_EQ(Real("mp_linear_step", {30, 0, 50, 0}, ball), 1.0);
    EXPECT_EQ(ball->m_x, 0.0f);
    EXPECT_EQ(Real("mp_linear_step", {0, 100, 10, 0}, ball), 0.0);
    EXPECT_EQ(ball->m_y, 10.0f);
    EXPECT_EQ(ball->m_direction, 270.0f);
    EXPECT_EQ(Real("mp_linear_step_object", {0, 100, 10, OBJ_WALL}, ball), 0.0);
    EXPECT_EQ(ball->m_y, 20.0f);

    ball->SetPosition(0, 50);
    EXPECT_EQ(Real("mp_linear_path", {double(path), 100, 50, 10, 0}, ball), 1.0);
    EXPECT_EQ(P()->GetCount(), 11);
    EXPECT_FLOAT_EQ(P()->GetLength(), 100);
    EXPECT_EQ(ball->m_x, 0.0f);  // put back
    // Into the wall: the points found so far are kept, and the answer is 0.
    ball->SetPosition(0, 0);
    EXPECT_EQ(Real("mp_linear_path", {double(path), 100, 0, 10, 0}, ball), 0.0);
    EXPECT_EQ(P()->GetCount(), 3);  // 0, 10 and 20, where it stuck
    EXPECT_EQ(ball->m_x, 0.0f);
    RValue r = Call("mp_linear_path", {double(path) + 3, 100, 0, 10, 0}, ball);
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED));
}

TEST_P(MotionTest, PotentialStepsTurnRoundWallsWithinTheSettings)
{
    Call("mp_potential_settings", {0, 0, 0, 0});
    const PotentialSettings& s = Motion_Potential();
    EXPECT_EQ(s.maxRotation, 1.0f);
    EXPECT_EQ(s.rotationStep, 1.0f);
    EXPECT_EQ(s.ahead, 1.0f);
    EXPECT_FALSE(s.onSpot);
    Call("mp_potential_settings", {60, 10, 2, 1});

    CInstance* ball = Create(0, 0, OBJ_BALL);
    Create(48, -8, OBJ_WALL);
    EXPECT_EQ(Real("mp_potential_path", {double(path), 120, 0, 4, 4, 0}, ball), 1.0);
    const CPath* p = P();
    EXPECT_EQ(p->GetPoint(p->GetCount() - 1).x, 120.0f);
    EXPECT_GT(p->GetLength(), 120.0f);  // a detour
    // No place on the path overlaps the wall's box (48..63, -8..7).
    for (int32_t i = 0; i < p->GetCount(); ++i) {
        const PathPoint& q = p->GetPoint(i);
        EXPECT_FALSE(q.x + 15 >= 48 && q.x <= 63 && q.y + 15 >= -8 && q.y <= 7) << i << ": " << q.x << "," << q.y;
    }
    EXPECT_EQ(ball->m_x, 0.0f);
    EXPECT_EQ(ball->m_y, 0.0f);
    // Too short a factor: no path.
    EXPECT_EQ(Real("mp_potential_path", {double(path), 120, 0, 4, 1, 0}, ball), 0.0);

    // One step at the goal's side: straight there.
    ball->SetPosition(100, 100);
    EXPECT_EQ(Real("mp_potential_step", {103, 100, 4, 0}, ball), 1.0);
    EXPECT_EQ(ball->m_x, 103.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, MotionTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace collision_test
