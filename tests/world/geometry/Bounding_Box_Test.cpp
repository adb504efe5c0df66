// The integer bounding box: sprite box placed, scaled and rotated, the two
// integer rules, the mask sprite, and the flags it keeps.
#include "Geometry_Support.h"

using namespace geometry_test;

namespace {

enum Rule { ROUND, TRUNC };

void UseRule(Rule r)
{
    // Truncation only with the collision tree on and the rounded box off.
    g_Options.collisionTree = r == TRUNC;
    g_Options.boundingBoxMode = false;
}

TEST_F(GeometryTest, BoxOfASpriteUnderScalesAnglesAndBothRules)
{
    struct Case {
        const char* what;
        Rule rule;
        float x, y, xscale, yscale, angle;
        int32_t ox, oy;
        BoundingBox want;
    };
    const Case cases[] = {
        {"plain", ROUND, 10, 20, 1, 1, 0, 0, 0, {10, 20, 25, 35}},
        {"mirrored x swaps before the 1 comes off", ROUND, 10, 20, -1, 1, 0, 0, 0, {-6, 20, 9, 35}},
        {"mirrored y", ROUND, 10, 20, 1, -1, 0, 0, 0, {10, 4, 25, 19}},
        {"origin in the middle", ROUND, 100, 50, 1, 1, 0, 8, 8, {92, 42, 107, 57}},
        {"double width", ROUND, 10, 20, 2, 1, 0, 0, 0, {10, 20, 41, 35}},
        {"half size", ROUND, 10, 20, 0.5f, 0.5f, 0, 0, 0, {10, 20, 17, 27}},
        {"x.5 rounds to even (down)", ROUND, 10.5f, 20, 1, 1, 0, 0, 0, {10, 20, 25, 35}},
        {"x.5 rounds to even (up)", ROUND, 11.5f, 20, 1, 1, 0, 0, 0, {12, 20, 27, 35}},
        {"x.5 truncated", TRUNC, 11.5f, 20, 1, 1, 0, 0, 0, {11, 20, 26, 35}},
        {"-1.5 rounds to -2", ROUND, -1.5f, 20, 1, 1, 0, 0, 0, {-2, 20, 13, 35}},
        {"-1.5 truncates toward zero", TRUNC, -1.5f, 20, 1, 1, 0, 0, 0, {-1, 20, 14, 35}},
        {"0.6 rounds up", ROUND, 0.6f, 0.4f, 1, 1, 0, 0, 0, {1, 0, 16, 15}},
        {"0.6 truncated", TRUNC, 0.6f, 0.4f, 1, 1, 0, 0, 0, {0, 0, 15, 15}},
        // At 90 degrees the cosine is a hair below zero: rounding hides it,
        // truncation shows it on the left edge (at y = 20 it is below float resolution).
        {"quarter turn", ROUND, 10, 20, 1, 1, 90, 0, 0, {10, 4, 25, 19}},
        {"quarter turn truncated", TRUNC, 10, 20, 1, 1, 90, 0, 0, {9, 4, 25, 19}},
        {"half turn about the centre", ROUND, 50, 50, 1, 1, 180, 8, 8, {42, 42, 57, 57}},
        {"eighth turn about the centre", ROUND, 50, 50, 1, 1, 45, 8, 8, {39, 39, 60, 60}},
    };
    AddSprite(0, {0, 0, 15, 15});
    for (const Case& c : cases) {
        UseRule(c.rule);
        CSprite* s = Sprite_Get(0);
        s->m_xOrigin = c.ox;
        s->m_yOrigin = c.oy;
        CInstance* i = Make(c.x, c.y, 0);
        i->m_imageXscale = c.xscale;
        i->m_imageYscale = c.yscale;
        i->m_imageAngle = c.angle;
        Compute_BoundingBox(i, true);
        EXPECT_EQ(BoxText(i->m_bbox), BoxText(c.want)) << c.what;
        EXPECT_FALSE(i->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) << c.what;
    }
}

TEST_F(GeometryTest, IntegerRuleFollowsBothOptionsAndTheNewerFormat)
{
    struct Case {
        bool tree, rounded, version2;
        int32_t want;  // 2.5 made integer
    };
    // 2.5 tells nothing apart (truncation and halves-to-even agree); 3.5 does.
    const Case cases[] = {{false, false, false, 4}, {true, false, false, 3}, {true, true, false, 4},
                          {false, true, false, 4}, {true, false, true, 4}};
    for (const Case& c : cases) {
        g_Options.collisionTree = c.tree;
        g_Options.boundingBoxMode = c.rounded;
        g_GameHeader.version2 = c.version2;
        EXPECT_EQ(BoundingBox_ToInt(3.5f), c.want) << c.tree << c.rounded << c.version2;
        EXPECT_EQ(BoundingBox_ToInt(-3.5f), -c.want) << c.tree << c.rounded << c.version2;
    }
}

TEST_F(GeometryTest, BoxWithoutASpriteIsThePositionTruncated)
{
    CInstance* i = Make(10.7f, -3.2f);
    i->m_instFlags |= INSTANCE_FLAG_PRECISE | INSTANCE_FLAG_BBOX_DIRTY;
    Compute_BoundingBox(i, true);
    EXPECT_EQ(BoxText(i->m_bbox), BoxText({10, -3, 10, -3}));
    EXPECT_FALSE(i->m_instFlags & (INSTANCE_FLAG_PRECISE | INSTANCE_FLAG_BBOX_DIRTY));
}

TEST_F(GeometryTest, MaskSpriteStandsForTheSpriteAndGivesThePreciseFlag)
{
    AddSprite(0, {0, 0, 15, 15}, 0, 0, 1, /*precise*/ false);
    AddSprite(1, {2, 2, 5, 5}, 0, 0, 1, /*precise*/ true);
    CInstance* i = Make(10, 10, 0);
    EXPECT_EQ(BoxText(Box(i)), BoxText({10, 10, 25, 25}));
    EXPECT_FALSE(i->m_instFlags & INSTANCE_FLAG_PRECISE);

    i->SetMaskIndex(1);
    EXPECT_TRUE(i->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    EXPECT_EQ(BoxText(Box(i)), BoxText({12, 12, 15, 15}));
    EXPECT_TRUE(i->m_instFlags & INSTANCE_FLAG_PRECISE);

    // A mask index without a sprite: the box shrinks to the position.
    i->SetMaskIndex(5);
    EXPECT_EQ(BoxText(Box(i)), BoxText({10, 10, 10, 10}));
    EXPECT_FALSE(i->m_instFlags & INSTANCE_FLAG_PRECISE);
}

TEST_F(GeometryTest, MovingScalingAndResprittingMarkTheBoxOutOfDate)
{
    AddSprite(0, {0, 0, 15, 15});
    AddSprite(1, {0, 0, 3, 3});
    CInstance* i = Make(0, 0, 0);
    Box(i);
    i->SetPosition(5, 0);
    EXPECT_EQ(BoxText(Box(i)), BoxText({5, 0, 20, 15}));
    i->SetImageXscale(2);
    EXPECT_EQ(BoxText(Box(i)), BoxText({5, 0, 36, 15}));
    i->SetSpriteIndex(1);
    EXPECT_EQ(BoxText(Box(i)), BoxText({5, 0, 12, 3}));
    i->SetImageAngle(180);
    EXPECT_EQ(BoxText(Box(i)), BoxText({-3, -4, 4, -1}));
}

}  // namespace

namespace {

TEST_F(GeometryTest, TestsRecomputeTheBoxOnlyWhenItIsOutOfDate)
{
    CSprite* s = AddSprite(0, {0, 0, 15, 15});
    CInstance* i = Make(10, 10, 0);
    EXPECT_TRUE(i->CollisionPoint(25, 12, false));
    // A change behind the instance's back is not seen until it is marked.
    s->m_bbox = SpriteRect{0, 0, 3, 3};
    EXPECT_TRUE(i->CollisionPoint(25, 12, false));
    i->m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    EXPECT_FALSE(i->CollisionPoint(25, 12, false));
    EXPECT_EQ(BoxText(i->m_bbox), BoxText({10, 10, 13, 13}));
    EXPECT_FALSE(i->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
}

}  // namespace
