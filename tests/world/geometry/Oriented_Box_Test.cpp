// Separating-axis tests of oriented boxes and the integer ellipse test.
#include "Geometry_Support.h"

using namespace geometry_test;

namespace {

OrientedBox Quad(std::initializer_list<std::pair<double, double>> corners)
{
    OrientedBox b{};
    int k = 0;
    for (const auto& c : corners) {
        b.x[k] = c.first;
        b.y[k] = c.second;
        ++k;
    }
    return b;
}

// A square with corners (x, y) and (x + size, y + size).
OrientedBox Square(double x, double y, double size)
{
    return Quad({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
}

// A diamond (square turned 45 degrees) about (cx, cy) reaching `r` along each axis.
OrientedBox Diamond(double cx, double cy, double r)
{
    return Quad({{cx - r, cy}, {cx, cy - r}, {cx + r, cy}, {cx, cy + r}});
}

TEST(OrientedBox, BoxesThatOnlyTouchAreSeparated)
{
    struct Case {
        const char* what;
        OrientedBox a, b;
        bool want;
    };
    const Case cases[] = {
        {"shared edge", Square(0, 0, 10), Square(10, 0, 10), false},
        {"overlap by half a pixel", Square(0, 0, 10), Square(9.5, 0, 10), true},
        {"diamond tip on the edge", Square(0, 0, 10), Diamond(15, 5, 5), false},
        {"diamond tip inside", Square(0, 0, 10), Diamond(14, 5, 5), true},
        // Boxes whose axis-aligned extents overlap, parted only along the diagonal.
        {"apart along the diagonal", Square(0, 0, 10), Diamond(13, 13, 5), false},
        {"one inside the other", Square(0, 0, 10), Diamond(5, 5, 2), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrientedBox_Overlap(c.a, c.b), c.want) << c.what;
        EXPECT_EQ(OrientedBox_Overlap(c.b, c.a), c.want) << c.what << " (swapped)";
    }
}

TEST(OrientedBox, AxesAreTheUnitNormalsOfTheFirstTwoEdges)
{
    const OrientedAxes sq = OrientedBox_Axes(Square(3, 4, 10));
    EXPECT_FLOAT_EQ(sq.x[0], 0);
    EXPECT_FLOAT_EQ(sq.y[0], 1);
    EXPECT_FLOAT_EQ(sq.x[1], -1);
    EXPECT_FLOAT_EQ(sq.y[1], 0);
    const OrientedAxes d = OrientedBox_Axes(Diamond(0, 0, 5));
    EXPECT_FLOAT_EQ(d.x[0], std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(d.y[0], std::sqrt(0.5f));
}

TEST(OrientedBox, PointLineAndEllipseAgainstADiamond)
{
    const OrientedBox d = Diamond(50, 50, 10);
    EXPECT_TRUE(OrientedBox_Point(d, 50, 50));
    EXPECT_TRUE(OrientedBox_Point(d, 54.9f, 54.9f));
    EXPECT_FALSE(OrientedBox_Point(d, 60, 50));  // on a corner: separated
    EXPECT_FALSE(OrientedBox_Point(d, 42, 42));

    EXPECT_TRUE(OrientedBox_Line(d, 30, 50, 70, 50));
    EXPECT_FALSE(OrientedBox_Line(d, 40, 45, 45, 40));  // only the corner of the axis-aligned extent
    EXPECT_FALSE(OrientedBox_Line(d, 50, 40 - 5, 60 + 5, 50));  // parallel to an edge, outside
    EXPECT_TRUE(OrientedBox_Line(d, 40, 35, 60, 55));

    // Circles.
    const float edge = 10 * std::sqrt(0.5f);  // distance from the centre to an edge
    EXPECT_TRUE(OrientedBox_Ellipse(d, 50, 50, 1, 1));
    EXPECT_FALSE(OrientedBox_Ellipse(d, 60, 60, 1, 1));
    EXPECT_TRUE(OrientedBox_Ellipse(d, 56, 56, 3, 3));
    // Centre 10 / sqrt(2) + r from the edge (60, 60 on the diagonal) give or take a little.
    EXPECT_FALSE(OrientedBox_Ellipse(d, 60.1f, 60.1f, edge, edge));
    EXPECT_TRUE(OrientedBox_Ellipse(d, 59.9f, 59.9f, edge, edge));
    // A wide flat ellipse reaches a box that a circle of its height misses.
    const OrientedBox sq = Square(0, 0, 10);
    EXPECT_FALSE(OrientedBox_Ellipse(sq, 20, 5, 2, 2));
    EXPECT_TRUE(OrientedBox_Ellipse(sq, 20, 5, 12, 2));
}

TEST(Ellipse, ContainsPointOnIntegerHalvedAxes)
{
    struct Case {
        int32_t l, t, r, b, px, py;
        bool want;
    };
    const Case cases[] = {
        {0, 0, 10, 10, 5, 5, true},   {0, 0, 10, 10, 10, 5, true},   // on the rim counts
        {0, 0, 10, 10, 10, 6, false}, {0, 0, 10, 10, 9, 9, false},
        {0, 0, 11, 11, 10, 5, true},  // centre and semi-axes halve toward zero: (5, 5), 5
        {0, 0, 1, 10, 0, 5, false},   // zero semi-axis: 0 / 0
        {0, 0, 1, 10, 1, 5, false},   // zero semi-axis: 1 / 0
        {-10, -10, 0, 0, -5, -5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ellipse_ContainsPoint(c.l, c.t, c.r, c.b, c.px, c.py), c.want)
            << c.l << "," << c.t << "," << c.r << "," << c.b << " @ " << c.px << "," << c.py;
}

}  // namespace
