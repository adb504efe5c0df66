// The collision cascades of an instance against a point, a rectangle, an
// ellipse, a line and another instance: half-open box rejection, rotated
// rectangles, and the precise tests.
#include "Geometry_Support.h"

using namespace geometry_test;

namespace {

struct Shape {
    const char* what;
    float x1, y1, x2, y2;
    bool want;
};

// A 16 x 16 box at (10, 10): columns and rows 10 to 25.
struct CollisionTest : GeometryTest {
    CInstance* plain = nullptr;
    void SetUp() override
    {
        GeometryTest::SetUp();
        AddSprite(0, {0, 0, 15, 15});
        plain = Make(10, 10, 0);
    }
};

TEST_F(CollisionTest, PointIsHalfOpenOnTheRightAndBottom)
{
    const Shape cases[] = {
        {"left edge", 10, 10, 0, 0, true},        {"just left", 9.99f, 10, 0, 0, false},
        {"right + 1", 26, 10, 0, 0, false},       {"just inside right", 25.99f, 10, 0, 0, true},
        {"bottom + 1", 10, 26, 0, 0, false},      {"inside bottom row", 10, 25.5f, 0, 0, true},
        {"top edge", 17, 10, 0, 0, true},         {"just above", 17, 9.999f, 0, 0, false},
    };
    for (const Shape& c : cases) {
        EXPECT_EQ(plain->CollisionPoint(c.x1, c.y1, false), c.want) << c.what;
        EXPECT_EQ(plain->CollisionPoint(c.x1, c.y1, true), c.want) << c.what << " (precise asked, sprite not precise)";
    }
}

TEST_F(CollisionTest, RectangleIsRejectedOnlyPastTheHalfOpenBox)
{
    const Shape cases[] = {
        {"min x at right + 1", 26, 0, 40, 40, false},
        {"same, corners given the other way", 40, 40, 26, 0, false},
        {"max x equals left", 0, 0, 10, 10, true},
        {"max x just short of left", 0, 0, 9.99f, 40, false},
        {"min y at bottom + 1", 0, 26, 40, 40, false},
        {"max y just short of top", 0, 0, 40, 9.99f, false},
        {"inside the last pixel", 25.5f, 25.5f, 30, 30, true},
        {"covering the box", -100, -100, 100, 100, true},
    };
    for (const Shape& c : cases) EXPECT_EQ(plain->CollisionRectangle(c.x1, c.y1, c.x2, c.y2, false), c.want) << c.what;
}

TEST_F(CollisionTest, EllipseNeedsItsCentreOrABoxCornerInside)
{
    const Shape cases[] = {
        // Corner (10, 10) of the box lies in the ellipse of (0, 0)-(12, 12) ...
        {"corner inside", 0, 0, 12, 12, true},
        // ... but outside that of (0, 0)-(11, 11), whose rectangle reaches the box.
        {"only the rectangle reaches", 0, 0, 11, 11, false},
        {"centre column inside", 15, -20, 20, 12, true},
        {"centre row inside", -20, 15, 12, 20, true},
        {"past the right edge", 26, 0, 40, 40, false},
    };
    for (const Shape& c : cases) EXPECT_EQ(plain->CollisionEllipse(c.x1, c.y1, c.x2, c.y2, false), c.want) << c.what;
    EXPECT_TRUE(plain->CollisionRectangle(0, 0, 11, 11, false));
}

TEST_F(CollisionTest, LineIsClippedToTheBoxColumnsWithTheWidenedSlope)
{
    const Shape cases[] = {
        {"diagonal through", 0, 0, 40, 40, true},
        {"same, ends swapped", 40, 40, 0, 0, true},
        {"passes below the box", 0, 20, 20, 40, false},
        {"passes above the box", 0, 5, 40, 9.5f, false},
        {"along the last row", 0, 25.9f, 40, 25.9f, true},
        {"along row bottom + 1", 0, 26, 40, 26, false},
        // The true line meets column 10 at y = 0, above the box; the slope
        // (dy + 1) / (dx + 1) lifts the clipped end to y = 10, the top row.
        {"steep line ending at the left column", 0, 100, 10, 0, true},
    };
    for (const Shape& c : cases) EXPECT_EQ(plain->CollisionLine(c.x1, c.y1, c.x2, c.y2, false), c.want) << c.what;
    plain->SetPosition(10, 11);  // top row 11: the lifted end falls short
    EXPECT_FALSE(plain->CollisionLine(0, 100, 10, 0, false));
}

TEST_F(CollisionTest, MarkedOrMasklessInstancesNeverCollide)
{
    plain->m_instFlags |= INSTANCE_FLAG_MARKED;
    EXPECT_FALSE(plain->CollisionPoint(12, 12, false));
    EXPECT_FALSE(plain->CollisionRectangle(0, 0, 40, 40, false));
    EXPECT_FALSE(plain->CollisionEllipse(0, 0, 40, 40, false));
    EXPECT_FALSE(plain->CollisionLine(0, 0, 40, 40, false));
    plain->m_instFlags &= ~INSTANCE_FLAG_MARKED;

    // No sprite: the box is the position's pixel, but there is no mask to hit.
    CInstance* none = Make(12, 12);
    EXPECT_FALSE(none->CollisionPoint(12, 12, false));
    EXPECT_FALSE(none->CollisionRectangle(0, 0, 40, 40, false));
    // A sprite without frames.
    AddSprite(1, {0, 0, 15, 15}, 0, 0, /*frames*/ 0);
    CInstance* empty = Make(10, 10, 1);
    EXPECT_FALSE(empty->CollisionPoint(12, 12, false));
    EXPECT_FALSE(empty->CollisionLine(0, 0, 40, 40, false));
}

// A 4 x 4 precise sprite whose top-left 2 x 2 pixels are solid, at (100, 100).
struct PreciseTest : CollisionTest {
    CInstance* holed = nullptr;
    void SetUp() override
    {
        CollisionTest::SetUp();
        SetMask(AddSprite(2, {0, 0, 3, 3}, 0, 0, 1, /*precise*/ true), {"##..", "##..", "....", "...."});
        holed = Make(100, 100, 2);
    }
};

TEST_F(PreciseTest, PreciseTestsReadTheMaskOnlyWhenAsked)
{
    struct Case {
        const char* what;
        bool (*test)(CInstance*, bool);
        bool imprecise, precise;
    };
    const Case cases[] = {
        {"point on solid", [](CInstance* i, bool p) { return i->CollisionPoint(101, 101, p); }, true, true},
        {"point in the hole", [](CInstance* i, bool p) { return i->CollisionPoint(102.4f, 100, p); }, true, false},
        {"rectangle on the hole", [](CInstance* i, bool p) { return i->CollisionRectangle(102, 102, 103, 103, p); },
         true, false},
        {"rectangle reaching solid", [](CInstance* i, bool p) { return i->CollisionRectangle(101, 101, 102, 102, p); },
         true, true},
        {"ellipse over the hole", [](CInstance* i, bool p) { return i->CollisionEllipse(102, 102, 108, 108, p); }, true,
         false},
        {"ellipse over solid", [](CInstance* i, bool p) { return i->CollisionEllipse(96, 96, 102, 102, p); }, true,
         true},
        {"line through the hole", [](CInstance* i, bool p) { return i->CollisionLine(102, 99, 103, 103.5f, p); }, true,
         false},
        {"diagonal line", [](CInstance* i, bool p) { return i->CollisionLine(99, 99, 104, 104, p); }, true, true},
        // x and y round to the same column: the ellipse is tested as its
        // rectangle, whose precise test finds the solid pixels.
        {"degenerate ellipse", [](CInstance* i, bool p) { return i->CollisionEllipse(100.6f, 99, 101.4f, 103, p); },
         true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.test(holed, false), c.imprecise) << c.what;
        EXPECT_EQ(c.test(holed, true), c.precise) << c.what << " (precise)";
    }
}

TEST_F(PreciseTest, PointReadsTheSpriteFlagTheOthersTheInstanceFlag)
{
    // The same mask on a sprite that is not precise.
    SetMask(AddSprite(3, {0, 0, 3, 3}, 0, 0, 1, /*precise*/ false), {"##..", "##..", "....", "...."});
    CInstance* i = Make(100, 100, 3);
    // Flag clear: the box decides even where the mask has its hole.
    EXPECT_TRUE(i->CollisionRectangle(102, 100, 102, 100, true));
    EXPECT_TRUE(i->CollisionEllipse(102, 102, 108, 108, true));
    EXPECT_TRUE(i->CollisionLine(102, 99, 103, 103.5f, true));
    // A flag set by something else (a skeleton's box does this): the point
    // test still stays a box test, the rectangle goes to the mask.
    Compute_BoundingBox(i, true);
    i->m_instFlags |= INSTANCE_FLAG_PRECISE;
    EXPECT_TRUE(i->CollisionPoint(102, 100, true));
    EXPECT_FALSE(i->CollisionRectangle(102, 100, 102, 100, true));
}

// A 10 x 10 rotated-rectangle sprite with its origin in the middle, turned
// 45 degrees at (50, 50): a diamond about (49.5, 49.5) inside box 43..56.
struct RotatedTest : CollisionTest {
    CInstance* diamond = nullptr;
    void SetUp() override
    {
        CollisionTest::SetUp();
        AddSprite(4, {0, 0, 9, 9}, 5, 5, 1, false, /*rotated*/ true);
        diamond = Make(50, 50, 4);
        diamond->SetImageAngle(45);
    }
};

TEST_F(RotatedTest, RotatedMaskCutsTheCornersOfTheBox)
{
    EXPECT_EQ(BoxText(Box(diamond)), BoxText({43, 43, 56, 56}));
    struct Case {
        const char* what;
        bool (*test)(CInstance*);
        bool rotated;
    };
    const Case cases[] = {
        {"point in the box corner", [](CInstance* i) { return i->CollisionPoint(44, 44, false); }, false},
        {"point near the centre", [](CInstance* i) { return i->CollisionPoint(49.5f, 45, false); }, true},
        {"rectangle in the box corner", [](CInstance* i) { return i->CollisionRectangle(43, 43, 45, 45, false); },
         false},
        {"rectangle over the tip", [](CInstance* i) { return i->CollisionRectangle(47, 40, 52, 44, false); }, true},
        {"ellipse in the box corner", [](CInstance* i) { return i->CollisionEllipse(40, 40, 46, 46, false); }, false},
        {"line in the box corner", [](CInstance* i) { return i->CollisionLine(40, 40, 45, 45, false); }, false},
        {"line across", [](CInstance* i) { return i->CollisionLine(40, 49, 60, 50, false); }, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.test(diamond), c.rotated) << c.what;
    Sprite_Get(4)->m_rotatedRect = false;
    for (const Case& c : cases) EXPECT_TRUE(c.test(diamond)) << c.what << " (box only)";
}

TEST_F(RotatedTest, RotationIsCounterClockwiseOnScreen)
{
    // A 20 x 4 bar about its middle, turned 30 degrees: its right end rises.
    AddSprite(5, {0, 0, 19, 3}, 10, 2, 1, false, /*rotated*/ true);
    CInstance* bar = Make(50, 50, 5);
    bar->SetImageAngle(30);
    EXPECT_EQ(BoxText(Box(bar)), BoxText({40, 43, 59, 56}));
    EXPECT_TRUE(bar->CollisionPoint(56.4f, 45.5f, false));
    EXPECT_FALSE(bar->CollisionPoint(56.4f, 53.5f, false));
    EXPECT_TRUE(bar->CollisionPoint(42.6f, 53.5f, false));
    EXPECT_FALSE(bar->CollisionPoint(42.6f, 45.5f, false));
}

TEST_F(RotatedTest, OrientedBoxSitsHalfAPixelUpAndLeft)
{
    // Unturned, the oriented box spans 9.5 to 25.5 while the integer box
    // admits 10 up to 26.
    Sprite_Get(0)->m_rotatedRect = true;
    EXPECT_TRUE(plain->CollisionPoint(25.4f, 12, false));
    EXPECT_FALSE(plain->CollisionPoint(25.6f, 12, false));
    EXPECT_FALSE(plain->CollisionPoint(12, 25.6f, false));
    EXPECT_TRUE(plain->CollisionRectangle(25.4f, 12, 30, 14, false));
    EXPECT_FALSE(plain->CollisionRectangle(25.5f, 12, 30, 14, false));  // touching
}

TEST_F(CollisionTest, InstancesMeetOnHalfOpenBoxes)
{
    CInstance* a = Make(0, 0, 0);  // 0..15
    CInstance* b = Make(16, 0, 0);
    EXPECT_FALSE(Collision_Instance(a, b, false));
    b->SetPosition(15, 0);
    EXPECT_TRUE(Collision_Instance(a, b, false));
    EXPECT_TRUE(Collision_Instance(b, a, false));
    b->SetPosition(0, 16);
    EXPECT_FALSE(Collision_Instance(a, b, false));
    b->SetPosition(-15, -15);
    EXPECT_TRUE(Collision_Instance(a, b, false));

    EXPECT_FALSE(Collision_Instance(a, a, false));
    b->m_instFlags |= INSTANCE_FLAG_MARKED;
    EXPECT_FALSE(Collision_Instance(a, b, false));
    EXPECT_FALSE(Collision_Instance(b, a, false));

    CInstance* none = Make(5, 5);  // box at its position, but no mask
    EXPECT_FALSE(Collision_Instance(a, none, false));
    EXPECT_FALSE(Collision_Instance(none, a, false));
}

TEST_F(PreciseTest, InstancesMeetOnCommonSolidPixelsWhenPrecise)
{
    CInstance* other = Make(102, 102, 2);  // solid at 102..103: the first's hole
    EXPECT_TRUE(Collision_Instance(holed, other, false));
    EXPECT_FALSE(Collision_Instance(holed, other, true));
    other->SetPosition(101, 101);
    EXPECT_TRUE(Collision_Instance(holed, other, true));
    // Against a sprite that is not precise the first's mask still counts.
    CInstance* block = Make(102, 102, 0);
    EXPECT_FALSE(Collision_Instance(holed, block, true));
    EXPECT_TRUE(Collision_Instance(holed, block, false));
}

TEST_F(RotatedTest, RotatedInstancesSeparateByTheirAxes)
{
    CInstance* far = Make(60, 60, 4);
    far->SetImageAngle(45);
    EXPECT_EQ(BoxText(Box(far)), BoxText({53, 53, 66, 66}));
    EXPECT_FALSE(Collision_Instance(diamond, far, false));  // boxes overlap, diamonds do not
    CInstance* side = Make(55, 45, 4);
    side->SetImageAngle(45);
    EXPECT_TRUE(Collision_Instance(diamond, side, false));

    // One rotated mask is enough for the oriented test.
    CInstance* square = Make(28, 28, 0);  // 28..43
    EXPECT_FALSE(Collision_Instance(diamond, square, false));
    EXPECT_FALSE(Collision_Instance(square, diamond, false));
    square->SetPosition(36, 36);
    EXPECT_TRUE(Collision_Instance(square, diamond, false));
    Sprite_Get(4)->m_rotatedRect = false;
    square->SetPosition(28, 28);
    EXPECT_TRUE(Collision_Instance(diamond, square, false));
}

}  // namespace
