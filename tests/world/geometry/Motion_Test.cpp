// Speed and direction against hspeed and vspeed, snapping, friction and
// gravity over several steps, motion_add and the property setters.
#include "Geometry_Support.h"
#include "world/Instance_Motion.h"

using namespace geometry_test;

namespace {

TEST(MotionSnap, ValuesNearAWholeNumberBecomeIt)
{
    struct Case {
        float in, out;
    };
    const Case cases[] = {
        {2.00005f, 2.0f}, {1.99995f, 2.0f}, {-3.00009f, -3.0f}, {2.0002f, 2.0002f},
        {0.5f, 0.5f},     {1e-7f, 0.0f},    {359.99997f, 360.0f}, {53.130104f, 53.130104f},
    };
    for (const Case& c : cases) EXPECT_EQ(Motion_Snap(c.in), c.out) << c.in;
}

TEST_F(GeometryTest, SpeedAndDirectionFromHspeedAndVspeed)
{
    struct Case {
        float h, v, direction, speed;
    };
    const Case cases[] = {
        {0, 5, 270, 5},     {0, -3, 90, 3},    {0, 0, 0, 0},     {1, -1, 45, std::sqrt(2.0f)},
        {-1, 0, 180, 1},    {1, 1, 315, std::sqrt(2.0f)},        {-2, 2, 225, std::sqrt(8.0f)},
        {-3, -4, 126.86990f, 5},
    };
    CInstance* i = Make(0, 0);
    for (const Case& c : cases) {
        i->m_hspeed = c.h;
        i->m_vspeed = c.v;
        i->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
        i->ComputeSpeedDirection();
        EXPECT_FLOAT_EQ(i->m_direction, c.direction) << c.h << "," << c.v;
        EXPECT_FLOAT_EQ(i->m_speed, c.speed) << c.h << "," << c.v;
        EXPECT_TRUE(i->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    }
    // Exact, not near: snapping makes whole numbers whole.
    i->SetHspeed(1);
    i->SetVspeed(-1);
    EXPECT_EQ(i->m_direction, 45.0f);
    i->SetHspeed(3);
    i->SetVspeed(-4);
    EXPECT_EQ(i->m_speed, 5.0f);
    EXPECT_NEAR(i->m_direction, 53.130102, 1e-4);
    EXPECT_NE(i->m_direction, 53.0f);
}

TEST_F(GeometryTest, DirectionKeepsTheSignOfItsRemainder)
{
    CInstance* i = Make(0, 0);
    i->SetSpeed(5);
    EXPECT_EQ(i->m_hspeed, 5.0f);
    EXPECT_EQ(i->m_vspeed, 0.0f);
    i->SetDirection(450);
    EXPECT_EQ(i->m_direction, 90.0f);
    EXPECT_EQ(i->m_hspeed, 0.0f);  // cos of 90 degrees in single precision snaps to 0
    EXPECT_EQ(i->m_vspeed, -5.0f);
    i->SetDirection(-90);
    EXPECT_EQ(i->m_direction, -90.0f);
    EXPECT_EQ(i->m_hspeed, 0.0f);
    EXPECT_EQ(i->m_vspeed, 5.0f);
    i->SetDirection(45);
    EXPECT_FLOAT_EQ(i->m_hspeed, 5 * std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(i->m_vspeed, -5 * std::sqrt(0.5f));
    i->SetDirection(-720.5f);
    EXPECT_EQ(i->m_direction, -0.5f);
}

TEST_F(GeometryTest, SettersOnlyActOnAChange)
{
    CInstance* i = Make(0, 0);
    i->SetSpeed(4);
    i->SetDirection(0);
    i->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    i->m_direction = 33;  // a stale direction shows whether the setter recomputed
    i->SetHspeed(4);
    i->SetVspeed(0);
    i->SetSpeed(4);
    EXPECT_EQ(i->m_direction, 33.0f);
    EXPECT_FALSE(i->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    i->SetPosition(0, 0);
    i->SetImageXscale(1);
    i->SetImageYscale(1);
    i->SetImageAngle(0);
    i->SetMaskIndex(-1);
    EXPECT_FALSE(i->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    i->SetPosition(0, 1);
    EXPECT_TRUE(i->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    EXPECT_EQ(i->m_y, 1.0f);
}

TEST_F(GeometryTest, ImageSettersKeepTheSimpleDrawFlag)
{
    CInstance* i = Make(0, 0);
    struct Step {
        void (CInstance::*set)(float);
        float value;
        bool simple;
    };
    const Step steps[] = {
        {&CInstance::SetImageXscale, 2, false}, {&CInstance::SetImageAngle, 10, false},
        {&CInstance::SetImageXscale, 1, false}, {&CInstance::SetImageAngle, 0, true},
        {&CInstance::SetImageYscale, -1, false}, {&CInstance::SetImageYscale, 1, true},
    };
    for (const Step& s : steps) {
        i->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
        (i->*s.set)(s.value);
        EXPECT_EQ((i->m_instFlags & INSTANCE_FLAG_SIMPLE_DRAW) != 0, s.simple) << s.value;
        EXPECT_TRUE(i->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    }
    // Blend and alpha take part in the flag.
    i->m_imageAlpha = 0.5f;
    i->SetImageAngle(1);
    i->SetImageAngle(0);
    EXPECT_FALSE(i->m_instFlags & INSTANCE_FLAG_SIMPLE_DRAW);
}

TEST_F(GeometryTest, SpriteChangeResetsAFrameBeyondTheNewSprite)
{
    AddSprite(0, {0, 0, 3, 3}, 0, 0, /*frames*/ 3);
    AddSprite(1, {0, 0, 3, 3}, 0, 0, /*frames*/ 2);
    struct Case {
        float before;
        int32_t sprite;
        float after;
    };
    const Case cases[] = {
        {2.5f, 0, 2.5f}, {2.5f, 1, 0}, {1.9f, 1, 1.9f}, {0.5f, -1, 0}, {-0.5f, -1, 0}, {-1.5f, -1, -1.5f},
        {3.0f, 7, 0},  // a sprite index without a sprite
    };
    for (const Case& c : cases) {
        CInstance* i = Make(0, 0, c.sprite == 0 ? 1 : 0);
        i->m_imageIndex = c.before;
        i->m_cachedFrameCount = 4;
        i->SetSpriteIndex(c.sprite);
        EXPECT_EQ(i->m_imageIndex, c.after) << c.before << " -> sprite " << c.sprite;
        EXPECT_EQ(i->m_cachedFrameCount, -1.0f);
        EXPECT_EQ(i->m_spriteIndex, c.sprite);
    }
    CInstance* i = Make(0, 0, 0);
    EXPECT_EQ(i->GetImageNumber(), 3.0f);
    i->SetSpriteIndex(-1);
    EXPECT_EQ(i->GetImageNumber(), 0.0f);
}

TEST_F(GeometryTest, FrictionSlowsToZeroAndNeverReverses)
{
    struct Case {
        const char* what;
        float speed, friction;
        std::vector<float> speeds;  // after each step
    };
    const Case cases[] = {
        {"stops at zero, not -5", 5, 10, {0, 0}},
        {"one a step", 3, 1, {2, 1, 0, 0}},
        {"a quarter a step", 1, 0.25f, {0.75f, 0.5f, 0.25f, 0}},
        {"negative speed", -3, 1, {-2, -1, 0}},
        {"negative friction speeds up", 2, -1, {3, 4}},
        {"zero speed stays zero", 0, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        CInstance* i = Make(0, 0);
        i->SetDirection(30);
        i->SetSpeed(c.speed);
        i->m_friction = c.friction;
        for (float want : c.speeds) {
            i->ApplyFrictionAndGravity();
            EXPECT_EQ(i->m_speed, want) << c.what;
        }
        EXPECT_EQ(i->m_direction, 30.0f) << c.what;
        if (i->m_speed == 0) {
            EXPECT_EQ(i->m_hspeed, 0.0f) << c.what;
            EXPECT_EQ(i->m_vspeed, 0.0f) << c.what;
        }
    }
}

TEST_F(GeometryTest, GravityAddsAlongItsDirectionEachStep)
{
    CInstance* i = Make(0, 0);
    i->m_gravity = 0.5f;
    for (float want : {0.5f, 1.0f, 1.5f, 2.0f}) {
        i->ApplyFrictionAndGravity();
        EXPECT_EQ(i->m_vspeed, want);
        EXPECT_EQ(i->m_speed, want);
        EXPECT_EQ(i->m_direction, 270.0f);
        // The cosine of 270 degrees in single precision leaves a trace that
        // hspeed keeps (only the derived speed and direction are snapped).
        EXPECT_NEAR(i->m_hspeed, 0.0f, 1e-6f);
    }
    // Gravity to the right.
    CInstance* j = Make(0, 0);
    j->m_gravity = 1;
    j->m_gravityDirection = 0;
    j->ApplyFrictionAndGravity();
    j->ApplyFrictionAndGravity();
    EXPECT_EQ(j->m_hspeed, 2.0f);
    EXPECT_EQ(j->m_vspeed, 0.0f);
    EXPECT_EQ(j->m_direction, 0.0f);
}

TEST_F(GeometryTest, FrictionActsBeforeGravityOverSeveralSteps)
{
    // A body thrown to the right, slowed by friction and pulled down.
    CInstance* i = Make(0, 0);
    i->SetHspeed(3);
    i->m_friction = 0.5f;
    i->m_gravity = 1;
    double h = 3, v = 0;
    for (int step = 0; step < 6; ++step) {
        i->ApplyFrictionAndGravity();
        const double s = std::hypot(h, v);
        if (s > 0) {
            const double n = s - 0.5 > 0 ? s - 0.5 : 0;
            h *= n / s;
            v *= n / s;
        }
        v += 1;
        EXPECT_NEAR(i->m_hspeed, h, 1e-4) << "step " << step;
        EXPECT_NEAR(i->m_vspeed, v, 1e-4) << "step " << step;
        EXPECT_NEAR(i->m_speed, std::hypot(h, v), 1e-4) << "step " << step;
    }
}

TEST_F(GeometryTest, AddMotionSumsVectors)
{
    CInstance* i = Make(0, 0);
    i->AddMotion(90, 3);
    EXPECT_EQ(i->m_vspeed, -3.0f);
    EXPECT_EQ(i->m_speed, 3.0f);
    EXPECT_EQ(i->m_direction, 90.0f);
    i->AddMotion(0, 4);
    EXPECT_FLOAT_EQ(i->m_hspeed, 4);
    EXPECT_EQ(i->m_speed, 5.0f);
    EXPECT_NEAR(i->m_direction, 36.869898, 1e-4);
    i->AddMotion(180, 8);
    EXPECT_FLOAT_EQ(i->m_hspeed, -4);
    EXPECT_NEAR(i->m_direction, 143.130102, 1e-4);
    i->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    i->AddMotion(0, 0);
    EXPECT_TRUE(i->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
}

}  // namespace
