// The pointer's grid cell and placement point: the nearest grid point while
// snapping, the pointer's whole pixel with Ctrl, halves to the even
// neighbour as the game's round() gives them.
#include <gtest/gtest.h>

#include "editor/Editor_Glue.h"

namespace {

TEST(EditorPointer, GridCellAndPlacementPoint)
{
    struct Case {
        double mouse, grid;
        bool snap;
        double cell, place;
    } cases[] = {
        {23.9, 16, true, 1, 16},   {24.1, 16, true, 2, 32},  {24.1, 16, false, 2, 24},
        {24, 16, true, 2, 32},     {8, 16, true, 0, 0},      {40, 16, true, 2, 32},
        {-8.1, 16, true, -1, -16}, {2.5, 16, false, 0, 2},   {3.5, 16, false, 0, 4},
        {100, 64, true, 2, 128},   {95.9, 64, true, 1, 64},
    };
    for (const auto& c : cases) {
        const editor::GridPoint p = editor::Pointer_GridPoint(c.mouse, c.mouse, c.grid, c.snap);
        EXPECT_EQ(p.grid_x, c.cell) << c.mouse << " grid " << c.grid;
        EXPECT_EQ(p.place_x, c.place) << c.mouse << " grid " << c.grid << " snap " << c.snap;
        EXPECT_EQ(p.grid_y, p.grid_x);
        EXPECT_EQ(p.place_y, p.place_x);
    }
}

}  // namespace
