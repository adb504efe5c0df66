// The path class: its curves (straight and smooth, open and closed), lengths,
// positions along the curve, point edits and transforms about the centre.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "world/Path_Class.h"

namespace {

CPath Make(std::vector<PathPoint> points, int32_t kind = 0, bool closed = false, int32_t precision = 4)
{
    CPath p;
    p.LoadFromData(kind, closed, precision, points.data(), static_cast<int32_t>(points.size()));
    return p;
}

void ExpectPoints(const CPath& p, std::vector<PathPoint> want, const char* what)
{
    ASSERT_EQ(p.GetCount(), static_cast<int32_t>(want.size())) << what;
    for (int32_t i = 0; i < p.GetCount(); ++i) {
        EXPECT_NEAR(p.GetPoint(i).x, want[i].x, 1e-4) << what << " point " << i;
        EXPECT_NEAR(p.GetPoint(i).y, want[i].y, 1e-4) << what << " point " << i;
        EXPECT_EQ(p.GetPoint(i).speed, want[i].speed) << what << " point " << i;
    }
}

}  // namespace

TEST(PathClass, NewPathDefaultsAndSettersKeepTheirRanges)
{
    CPath p;
    EXPECT_EQ(p.GetKind(), 0);
    EXPECT_TRUE(p.GetClosed());
    EXPECT_EQ(p.GetPrecision(), 4);
    EXPECT_EQ(p.GetCurveCount(), 0);
    p.SetPrecision(12);
    EXPECT_EQ(p.GetPrecision(), 8);
    p.SetPrecision(-3);
    EXPECT_EQ(p.GetPrecision(), 0);
    p.SetKind(5);
    EXPECT_EQ(p.GetKind(), 0);
    p.SetKind(1);
    EXPECT_EQ(p.GetKind(), 1);
    // Stored data keeps its precision as it was written.
    CPath stored = Make({{0, 0, 100}}, 0, true, 12);
    EXPECT_EQ(stored.GetPrecision(), 12);
    // Out of range: the shared default point.
    EXPECT_EQ(p.GetPoint(0).x, 0.0f);
    EXPECT_EQ(p.GetPoint(-1).speed, 1.0f);
}

TEST(PathClass, StraightCurvesJoinThePointsAndClosedOnesComeBack)
{
    CPath closed = Make({{0, 0, 100}, {30, 0, 100}, {30, 40, 100}}, 0, true);
    ASSERT_EQ(closed.GetCurveCount(), 4);
    EXPECT_EQ(closed.GetCurvePoint(3).x, 0.0f);
    EXPECT_FLOAT_EQ(closed.GetLength(), 120.0f);
    EXPECT_FLOAT_EQ(closed.GetCurvePoint(2).distance, 70.0f);
    EXPECT_FLOAT_EQ(closed.GetTimeLength(), 120.0f);

    CPath open = Make({{0, 0, 100}, {30, 0, 100}, {30, 40, 100}});
    EXPECT_EQ(open.GetCurveCount(), 3);
    EXPECT_FLOAT_EQ(open.GetLength(), 70.0f);

    // Half speed doubles the time a leg takes; the mean of the two ends counts.
    CPath slow = Make({{0, 0, 50}, {100, 0, 50}, {100, 100, 150}});
    EXPECT_FLOAT_EQ(slow.GetTimeLength(), 200.0f + 100.0f);
}

TEST(PathClass, SmoothCurvesRunThroughTheMidpointsWithinTheirPrecision)
{
    // Two points: nothing to smooth.
    EXPECT_EQ(Make({{0, 0, 100}, {50, 0, 100}}, 1).GetCurveCount(), 2);

    CPath p = Make({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 1);
    const int32_t n = p.GetCurveCount();
    ASSERT_GT(n, 4);
    EXPECT_EQ(p.GetCurvePoint(0).x, 0.0f);
    EXPECT_EQ(p.GetCurvePoint(n - 1).y, 100.0f);
    bool apex = false;
    for (int32_t i = 1; i < n; ++i) {
        const PathCurvePoint& c = p.GetCurvePoint(i);
        EXPECT_GE(c.distance, p.GetCurvePoint(i - 1).distance);
        EXPECT_LE(c.x, 100.0f);
        EXPECT_GE(c.y, 0.0f);
        apex = apex || (c.x == 87.5f && c.y == 12.5f);  // the curve's own midpoint, (A + 2B + C) / 4
    }
    EXPECT_TRUE(apex);
    // Shorter than the two legs, longer than the chord.
    EXPECT_LT(p.GetLength(), 200.0f);
    EXPECT_GT(p.GetLength(), 141.5f);

    // More precision, more points; precision 0 leaves the ends only.
    CPath fine = Make({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 1, false, 8);
    EXPECT_GT(fine.GetCurveCount(), n);
    EXPECT_EQ(Make({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 1, false, 0).GetCurveCount(), 2);

    // Closed: every corner is rounded and the curve ends where it began.
    CPath square = Make({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}}, 1, true);
    const PathCurvePoint& first = square.GetCurvePoint(0);
    const PathCurvePoint& last = square.GetCurvePoint(square.GetCurveCount() - 1);
    EXPECT_EQ(first.x, last.x);
    EXPECT_EQ(first.y, last.y);
    EXPECT_LT(square.GetLength(), 400.0f);
    EXPECT_GT(square.GetLength(), 300.0f);

    // Short legs (under four pixels) get a single midpoint per corner.
    CPath tiny = Make({{0, 0, 100}, {2, 0, 100}, {2, 2, 100}}, 1);
    EXPECT_EQ(tiny.GetCurveCount(), 3);
}

TEST(PathClass, PositionsInterpolateByLength)
{
    CPath p = Make({{0, 0, 100}, {100, 0, 50}, {100, 100, 100}});
    struct Case {
        float t, x, y, speed;
    };
    const Case cases[] = {
        {-1, 0, 0, 100}, {0, 0, 0, 100}, {0.25f, 50, 0, 75}, {0.5f, 100, 0, 50},
        {0.75f, 100, 50, 75}, {1, 100, 100, 100}, {3, 100, 100, 100},
    };
    for (const Case& c : cases) {
        float x, y, s;
        p.GetPosition(c.t, &x, &y, &s);
        EXPECT_FLOAT_EQ(x, c.x) << c.t;
        EXPECT_FLOAT_EQ(y, c.y) << c.t;
        EXPECT_FLOAT_EQ(s, c.speed) << c.t;
    }
    EXPECT_FLOAT_EQ(p.GetX(0.25f), 50);
    EXPECT_FLOAT_EQ(p.GetY(0.75f), 50);
    EXPECT_FLOAT_EQ(p.GetSpeed(0.25f), 75);

    float x, y, s;
    CPath none;
    none.GetPosition(0.5f, &x, &y, &s);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(s, 100.0f);
    CPath still = Make({{7, 8, 30}, {7, 8, 60}});  // length 0: the first point
    still.GetPosition(0.5f, &x, &y, &s);
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(s, 30.0f);
}

TEST(PathClass, PointEditsIgnoreIndicesOutsideThePath)
{
    CPath p = Make({{0, 0, 100}});
    EXPECT_EQ(p.AddPoint(10, 0, 100), 1);
    p.InsertPoint(1, 5, 5, 50);
    p.InsertPoint(5, 9, 9, 9);   // beyond the count: ignored
    p.InsertPoint(-1, 9, 9, 9);
    p.ChangePoint(3, 9, 9, 9);
    p.DeletePoint(3);
    ExpectPoints(p, {{0, 0, 100}, {5, 5, 50}, {10, 0, 100}}, "edits");
    p.InsertPoint(3, 20, 0, 100);  // at the count: appended
    p.ChangePoint(0, 1, 1, 100);
    p.DeletePoint(1);
    ExpectPoints(p, {{1, 1, 100}, {10, 0, 100}, {20, 0, 100}}, "edits 2");
    EXPECT_FLOAT_EQ(p.GetLength(), std::hypot(9.0f, 1.0f) + 10.0f);

    p.Append(&p);  // a path appended to itself doubles
    EXPECT_EQ(p.GetCount(), 6);
    p.Append(nullptr);
    EXPECT_EQ(p.GetCount(), 6);

    CPath copy;
    CPath smooth = Make({{0, 0, 100}, {10, 0, 100}, {10, 10, 100}}, 1, true, 2);
    copy.Assign(&smooth);
    EXPECT_EQ(copy.GetKind(), 1);
    EXPECT_TRUE(copy.GetClosed());
    EXPECT_EQ(copy.GetPrecision(), 2);
    EXPECT_FLOAT_EQ(copy.GetLength(), smooth.GetLength());

    p.Clear();
    EXPECT_EQ(p.GetCount(), 0);
    EXPECT_EQ(p.GetCurveCount(), 0);
    EXPECT_EQ(p.GetLength(), 0.0f);
}

TEST(PathClass, TransformsWorkAboutTheCentreOfTheBoundingBox)
{
    const std::vector<PathPoint> l = {{0, 0, 100}, {10, 0, 90}, {10, 20, 80}};  // centre (5, 10)
    struct Case {
        const char* what;
        void (*apply)(CPath&);
        std::vector<PathPoint> want;
    };
    const Case cases[] = {
        {"mirror", [](CPath& p) { p.Mirror(); }, {{10, 0, 100}, {0, 0, 90}, {0, 20, 80}}},
        {"flip", [](CPath& p) { p.Flip(); }, {{0, 20, 100}, {10, 20, 90}, {10, 0, 80}}},
        {"rotate 90 turns counter-clockwise on screen", [](CPath& p) { p.Rotate(90); },
         {{-5, 15, 100}, {-5, 5, 90}, {15, 5, 80}}},
        {"rescale", [](CPath& p) { p.Rescale(2, 3); }, {{-5, -20, 100}, {15, -20, 90}, {15, 40, 80}}},
        {"shift", [](CPath& p) { p.Shift(1, -2); }, {{1, -2, 100}, {11, -2, 90}, {11, 18, 80}}},
        {"reverse", [](CPath& p) { p.Reverse(); }, {{10, 20, 80}, {10, 0, 90}, {0, 0, 100}}},
    };
    for (const Case& c : cases) {
        CPath p = Make(l);
        c.apply(p);
        ExpectPoints(p, c.want, c.what);
        EXPECT_EQ(p.GetCurvePoint(0).x, p.GetPoint(0).x) << c.what << ": the curve follows";
    }
    CPath empty;
    empty.Rotate(45);
    empty.Reverse();
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(PathClass, AStoredPrecisionOutsideTheRangeIsKeptButSplitsNoDeeperThanEight)
{
    const std::vector<PathPoint> far = {{0, 0, 100}, {3e38f, 0, 100}, {3e38f, 3e38f, 100}};
    const CPath stored = Make(far, 1, true, 2000000000);
    EXPECT_EQ(stored.GetPrecision(), 2000000000);
    CPath eight = Make(far, 1, true, 8);
    EXPECT_EQ(stored.GetCurveCount(), eight.GetCurveCount());
    EXPECT_LE(stored.GetCurveCount(), 3 * 256 + 1);
}

TEST(PathClass, ASmoothClosedPathOfPrecisionZeroHasNoCurveToWalk)
{
    CPath p = Make({{100, 100, 100}, {300, 100, 100}, {300, 300, 100}}, 1, true, 0);
    EXPECT_EQ(p.GetCurveCount(), 0);
    EXPECT_EQ(p.GetLength(), 0.0f);
    float x = -1, y = -1, speed = -1;
    p.GetPosition(0.5f, &x, &y, &speed);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(speed, 100.0f);
    p.SetPrecision(1);
    EXPECT_GT(p.GetCurveCount(), 0);
}
