// The point and rectangle tests: edges, touching shapes, degenerate triangles
// and the corner orders each test accepts.
#include <gtest/gtest.h>

#include "library/maths/Math_Geometry.h"

namespace {

TEST(MathGeometryTest, PointInTriangleEdgesAndDegenerate)
{
    struct Case {
        const char* what;
        float px, py;
        bool inside;
    } cases[] = {
        {"inside", 2, 2, true},
        {"first vertex", 0, 0, true},
        {"edge a-b", 5, 0, true},
        {"edge a-c", 0, 5, true},
        {"edge b-c", 5, 5, false},
        {"outside", 8, 8, false},
        {"beyond a", -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Math_PointInTriangle(c.px, c.py, 0, 0, 10, 0, 0, 10), c.inside);
    }
    EXPECT_FALSE(Math_PointInTriangle(1, 1, 0, 0, 2, 2, 4, 4));  // collinear vertices
    EXPECT_FALSE(Math_PointInTriangle(0, 0, 0, 0, 0, 0, 0, 0));
}

TEST(MathGeometryTest, PointInRectangleAndCircle)
{
    EXPECT_TRUE(Math_PointInRectangle(10, 20, 10, 0, 30, 20));  // corners inclusive
    EXPECT_FALSE(Math_PointInRectangle(10.001f, 5, 0, 0, 10, 10));
    EXPECT_FALSE(Math_PointInRectangle(5, 5, 10, 10, 0, 0));  // corners not reordered
    EXPECT_TRUE(Math_PointInCircle(3, 4, 0, 0, 5));           // on the circle
    EXPECT_FALSE(Math_PointInCircle(3, 4.01f, 0, 0, 5));
}

TEST(MathGeometryTest, RectangleInRectangle)
{
    struct Case {
        const char* what;
        float s[4], d[4];
        MathOverlap answer;
    } cases[] = {
        {"inside", {2, 2, 4, 4}, {0, 0, 10, 10}, MATH_INSIDE},
        {"same rectangle", {0, 0, 10, 10}, {0, 0, 10, 10}, MATH_INSIDE},
        {"corners given backwards", {4, 4, 2, 2}, {10, 10, 0, 0}, MATH_INSIDE},
        {"containing", {0, 0, 10, 10}, {2, 2, 4, 4}, MATH_OVERLAP},
        {"one corner in", {5, 5, 15, 15}, {0, 0, 10, 10}, MATH_OVERLAP},
        {"sharing an edge", {10, 0, 20, 10}, {0, 0, 10, 10}, MATH_OVERLAP},
        {"crossing", {-5, 4, 15, 6}, {4, -5, 6, 15}, MATH_OVERLAP},
        {"apart", {11, 0, 20, 10}, {0, 0, 10, 10}, MATH_APART},
        {"apart vertically", {0, 11, 10, 20}, {0, 0, 10, 10}, MATH_APART},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Math_RectangleInRectangle(c.s[0], c.s[1], c.s[2], c.s[3], c.d[0], c.d[1], c.d[2], c.d[3]),
                  c.answer);
    }
}

TEST(MathGeometryTest, RectangleInCircle)
{
    struct Case {
        const char* what;
        float s[4];
        MathOverlap answer;
    } cases[] = {
        {"inside", {-1, -1, 1, 1}, MATH_INSIDE},
        {"corners on the circle", {-3, -4, 3, 4}, MATH_INSIDE},
        {"centre inside the rectangle", {-20, -20, 20, 20}, MATH_OVERLAP},
        {"edge crossing", {4, -1, 9, 1}, MATH_OVERLAP},
        {"touching at one point", {5, -1, 9, 1}, MATH_OVERLAP},
        {"apart", {4, 4, 9, 9}, MATH_APART},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Math_RectangleInCircle(c.s[0], c.s[1], c.s[2], c.s[3], 0, 0, 5), c.answer);
    }
}

TEST(MathGeometryTest, RectangleInTriangle)
{
    // The triangle (0, 0), (20, 0), (0, 20).
    struct Case {
        const char* what;
        float s[4];
        MathOverlap answer;
    } cases[] = {
        {"inside", {1, 1, 5, 5}, MATH_INSIDE},
        {"one corner inside", {8, 8, 30, 30}, MATH_OVERLAP},
        {"containing the triangle", {-5, -5, 30, 30}, MATH_OVERLAP},
        {"crossing band, no corner inside", {-5, 2, 30, 4}, MATH_OVERLAP},
        // Corners on the edges a-b and a-c count as inside.
        {"corners on the bottom edge", {2, -6, 6, 0}, MATH_OVERLAP},
        {"touching the long edge", {10, 10, 14, 14}, MATH_APART},
        {"touching the bottom edge, no corner on it", {-6, -6, 30, 0}, MATH_APART},
        {"touching a vertex only", {20, -4, 24, 0}, MATH_APART},
        {"apart", {30, 30, 40, 40}, MATH_APART},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Math_RectangleInTriangle(c.s[0], c.s[1], c.s[2], c.s[3], 0, 0, 20, 0, 0, 20), c.answer);
    }
}

}  // namespace
