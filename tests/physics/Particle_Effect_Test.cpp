// The built-in effects: the rate factor, the systems and 35 types made on
// first use, each kind's particles and parameters by size, the order of the
// random draws of the scattered kinds, and the clear at room start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/Game_Header.h"
#include "physics/Particle_Effect.h"
#include "physics/Particle_Main.h"
#include "runtime/Console.h"
#include "runtime/Random.h"
#include "runtime/Timing.h"

namespace {

int32_t g_rate = 30;
int32_t g_width = 0, g_height = 0;
int32_t FakeRate() { return g_rate; }
bool FakeRoom(int32_t* w, int32_t* h)
{
    *w = g_width;
    *h = g_height;
    return true;
}

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Particle_Init();
        Random_SetSeed(99);
        m_hooks = Effect_Hooks();
        Effect_SetHooks(&m_fake);
        g_rate = 30;
        g_width = 640, g_height = 480;
        m_fps = g_FrameTiming.fps;
        g_FrameTiming.fps = 30;
        m_version2 = g_GameHeader.version2;
        g_GameHeader.version2 = false;
        m_debug = g_DebugConsole;
        g_DebugConsole = &m_out;
    }
    void TearDown() override
    {
        Particle_FreeAll();
        Effect_SetHooks(m_hooks);
        g_FrameTiming.fps = m_fps;
        g_GameHeader.version2 = m_version2;
        g_DebugConsole = m_debug;
    }
    static const CParticleSystem& Sys(bool below) { return *ParticleSystem_Get(Effect_SystemId(below)); }
    static const CParticleType& T(int32_t index) { return *ParticleType_Get(Effect_TypeId(index)); }
    static void SetRates(int32_t target, int32_t measured)
    {
        g_rate = target;
        g_FrameTiming.fps = measured;
    }

    TErrStreamConsole m_out;

private:
    EffectHooks m_fake{FakeRate, FakeRoom};
    const EffectHooks* m_hooks = nullptr;
    int32_t m_fps = 0;
    bool m_version2 = false;
    tagIConsole* m_debug = nullptr;
};

}  // namespace

TEST(EffectRateTest, FactorFollowsTheTargetAndMeasuredRates)
{
    struct Case {
        int32_t target, measured;
        float e;
    } cases[] = {
        {30, 60, 1},           {60, 30, 1},           {20, 20, 1},
        {60, 60, 0.5f},        {60, 55, 0.5f},        {60, 45, 30.0f / 45},
        {90, 80, 30.0f / 90},  {120, 100, 30.0f / 100}, {31, 31, 30.0f / 31},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Effect_RateFactor(c.target, c.measured), c.e) << c.target << " / " << c.measured;
}

TEST_F(EffectTest, FirstEffectMakesBothSystemsAndAllTypesOnce)
{
    for (bool v2 : {false, true}) {
        SCOPED_TRACE(v2);
        Particle_Init();
        g_GameHeader.version2 = v2;
        const int32_t before = ParticleType_Count();
        Effect_Create(true, 12, 0, 0, 1, 0);  // no such kind: nothing drawn, all made
        EXPECT_EQ(ParticleType_Count(), before + kEffectTypeCount);
        ASSERT_TRUE(ParticleSystem_Exists(Effect_SystemId(true)));
        ASSERT_TRUE(ParticleSystem_Exists(Effect_SystemId(false)));
        EXPECT_EQ(Sys(true).depth, v2 ? 50.0f : 100000.0f);
        EXPECT_EQ(Sys(false).depth, v2 ? -15000.0f : -100000.0f);
        EXPECT_TRUE(Sys(true).particles.empty() && Sys(false).particles.empty());
        for (int32_t i = 0; i < kEffectTypeCount; ++i) EXPECT_EQ(Effect_TypeId(i), i);

        Effect_Create(false, kEffectStar, 0, 0, 0, 0);
        EXPECT_EQ(ParticleType_Count(), before + kEffectTypeCount);
        EXPECT_EQ(ParticleType_Create(), kEffectTypeCount);
    }
    // A script that destroyed an effect system gets a new one at the next effect.
    ParticleSystem_Destroy(Effect_SystemId(true));
    Effect_Create(true, kEffectRing, 5, 5, 0, 0);
    EXPECT_EQ(Sys(true).particles.size(), 1u);
}

TEST_F(EffectTest, ExplosionMakesTwentyOfTheColourThenOneBlack)
{
    Effect_Create(false, kEffectExplosion, 10, 20, 0, 0x3366FF);
    const std::vector<CParticle>& ps = Sys(false).particles;
    ASSERT_EQ(ps.size(), 21u);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(ps[i].colour, 0x3366FF);
        EXPECT_EQ(ps[i].type, Effect_TypeId(0));
        EXPECT_EQ(ps[i].x, 10);
        EXPECT_EQ(ps[i].y, 20);
    }
    EXPECT_EQ(ps[20].colour, 0);
    EXPECT_EQ(ps[20].type, Effect_TypeId(1));
    EXPECT_TRUE(Sys(true).particles.empty());

    struct Case {
        int32_t size, first;
        float sizeMin, inc1, inc2, speed, speedInc;
        int32_t lifeMin, lifeMax, life2;
    } cases[] = {
        {0, 0, 0.1f, 0.05f, 0.1f, 2, -0.1f, 10, 15, 15},
        {1, 2, 0.3f, 0.1f, 0.2f, 4, -0.18f, 12, 17, 17},
        {2, 4, 0.4f, 0.2f, 0.4f, 7, -0.2f, 15, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Effect_Create(true, kEffectExplosion, 0, 0, c.size, 0);
        const CParticleType& a = T(c.first);
        const CParticleType& b = T(c.first + 1);
        EXPECT_EQ(a.shape, 10);
        EXPECT_EQ(a.sizeMin, c.sizeMin);
        EXPECT_EQ(a.sizeMax, c.sizeMin);
        EXPECT_FLOAT_EQ(a.sizeIncrease, c.inc1);
        EXPECT_EQ(a.speedMin, c.speed);
        EXPECT_FLOAT_EQ(a.speedIncrease, c.speedInc);
        EXPECT_EQ(a.dirMax, 360);
        EXPECT_EQ(a.angMax, 360);
        EXPECT_EQ(a.lifeMin, c.lifeMin);
        EXPECT_EQ(a.lifeMax, c.lifeMax);
        EXPECT_FLOAT_EQ(a.alpha1, 0.6f);
        EXPECT_FLOAT_EQ(a.alpha2, 0.3f);
        EXPECT_EQ(a.alpha3, 0);
        EXPECT_FLOAT_EQ(b.sizeIncrease, c.inc2);
        EXPECT_EQ(b.speedMin, 0);
        EXPECT_EQ(b.lifeMin, c.life2);
        EXPECT_EQ(b.lifeMax, c.life2);
        EXPECT_FLOAT_EQ(b.alpha1, 0.8f);
    }
}

TEST_F(EffectTest, RateFactorScalesSpeedsIncreasesAndLives)
{
    // Room speed 60 at a measured 60: e = 0.5, a small star lives 40 steps
    // and shrinks by 0.01 per step.
    SetRates(60, 60);
    Effect_Create(false, kEffectStar, 0, 0, 0, 0);
    const CParticleType& t = T(21);
    EXPECT_EQ(t.shape, 4);
    EXPECT_EQ(t.lifeMin, 40);
    EXPECT_EQ(t.lifeMax, 40);
    EXPECT_FLOAT_EQ(t.sizeIncrease, -0.01f);
    EXPECT_EQ(Sys(false).particles[0].life, 40);

    // At a measured 45, e = 30 / 45: a small star's life 20 / e = 30.
    SetRates(60, 45);
    Effect_Create(false, kEffectStar, 0, 0, 0, 0);
    EXPECT_EQ(T(21).lifeMin, 30);

    // Lives round to the nearest step, ties to even: snow lives height x 0.5.
    SetRates(30, 30);
    for (auto [height, life] : {std::pair{25, 12}, {27, 14}, {480, 240}}) {
        g_height = height;
        Effect_Create(false, kEffectSnow, 0, 0, 0, 0);
        EXPECT_EQ(T(34).lifeMin, life) << height;
        EXPECT_EQ(T(34).lifeMax, life) << height;
    }
}

TEST_F(EffectTest, SizesPickTheirTypeAndAnyOtherSizeIsMedium)
{
    struct Case {
        int32_t kind, group, shape;
        float medium;  // the medium type's maximum size
    } cases[] = {
        {kEffectStar, 21, 4, 0.75f}, {kEffectSpark, 24, 9, 0.75f}, {kEffectFlare, 27, 8, 0.75f},
        {kEffectCloud, 30, 11, 4},   {kEffectSmoke, 15, 10, 0.7f}, {kEffectSmokeUp, 18, 10, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (int32_t size : {1, 7, -3}) {
            ParticleSystem_ClearParticles(Effect_SystemId(false));
            Effect_Create(false, c.kind, 0, 0, size, 0);
            const std::vector<CParticle>& ps = Sys(false).particles;
            ASSERT_FALSE(ps.empty());
            EXPECT_EQ(ps[0].type, Effect_TypeId(c.group + 1));
            EXPECT_EQ(T(c.group + 1).shape, c.shape);
            EXPECT_FLOAT_EQ(T(c.group + 1).sizeMax, c.medium);
        }
    }
    // The cloud is flat and fades in and out.
    const CParticleType& cloud = T(31);
    EXPECT_EQ(cloud.yScale, 0.5f);
    EXPECT_EQ(cloud.alpha1, 0);
    EXPECT_FLOAT_EQ(cloud.alpha2, 0.3f);
    EXPECT_EQ(cloud.lifeMin, 100);
    // Rising smoke moves straight up.
    EXPECT_EQ(T(19).dirMin, 90);
    EXPECT_EQ(T(19).speedMin, 5);
    EXPECT_EQ(T(16).speedMin, 0);
}

TEST_F(EffectTest, RingAndEllipseGrowFromNothing)
{
    struct Case {
        int32_t kind, size, index;
        float increase, yscale;
        int32_t lifeMin, lifeMax;
    } cases[] = {
        {kEffectRing, 0, 6, 0.15f, 1, 10, 12},    {kEffectRing, 2, 8, 0.4f, 1, 18, 20},
        {kEffectEllipse, 1, 10, 0.35f, 0.5f, 13, 15}, {kEffectEllipse, 2, 11, 0.6f, 0.5f, 18, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ParticleSystem_ClearParticles(Effect_SystemId(true));
        Effect_Create(true, c.kind, 3, 4, c.size, 0xFF);
        const CParticleType& t = T(c.index);
        EXPECT_EQ(t.shape, 6);
        EXPECT_EQ(t.sizeMax, 0);
        EXPECT_FLOAT_EQ(t.sizeIncrease, c.increase);
        EXPECT_EQ(t.yScale, c.yscale);
        EXPECT_EQ(t.lifeMin, c.lifeMin);
        EXPECT_EQ(t.lifeMax, c.lifeMax);
        ASSERT_EQ(Sys(true).particles.size(), 1u);
        EXPECT_EQ(Sys(true).particles[0].colour, 0xFF);
    }
}

TEST_F(EffectTest, FireworkOfEverySizeUsesTheMediumTypeSetAgain)
{
    struct Case {
        int32_t size, number;
        float speedMax, gravity;
        int32_t lifeMin;
    } cases[] = {{0, 75, 3, 0.1f, 15}, {1, 150, 6, 0.15f, 20}, {2, 250, 8, 0.17f, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ParticleSystem_ClearParticles(Effect_SystemId(false));
        Effect_Create(false, kEffectFirework, 0, 0, c.size, 0x00FF00);
        const std::vector<CParticle>& ps = Sys(false).particles;
        ASSERT_EQ(ps.size(), size_t(c.number));
        EXPECT_EQ(ps[0].type, Effect_TypeId(13));
        const CParticleType& t = T(13);
        EXPECT_EQ(t.shape, 8);
        EXPECT_EQ(t.speedMin, 0.5f);
        EXPECT_EQ(t.speedMax, c.speedMax);
        EXPECT_FLOAT_EQ(t.gravity, c.gravity);
        EXPECT_EQ(t.gravityDir, 270);
        EXPECT_EQ(t.lifeMin, c.lifeMin);
        EXPECT_FLOAT_EQ(t.alpha3, 0.4f);
    }
    EXPECT_EQ(T(12).shape, 0);  // the small and large slots stay unused
    EXPECT_EQ(T(14).shape, 0);
}

TEST_F(EffectTest, ScatteredKindsDrawTheirOffsetsBeforeEachParticle)
{
    // Smoke: the vertical offset, then the horizontal, then the particle's own draws.
    Random_SetSeed(7);
    Effect_Create(false, kEffectSmoke, 100, 200, 2, 0);
    const std::vector<CParticle>& smoke = Sys(false).particles;
    ASSERT_EQ(smoke.size(), 16u);
    Random_SetSeed(7);
    const float dy = float(Random_Int(60)), dx = float(Random_Int(60));
    EXPECT_EQ(smoke[0].x, 100 - 30 + dx);
    EXPECT_EQ(smoke[0].y, 200 - 30 + dy);
    for (const CParticle& p : smoke) {
        EXPECT_TRUE(p.x >= 70 && p.x < 130 && p.x == std::floor(p.x)) << p.x;
        EXPECT_TRUE(p.y >= 170 && p.y < 230) << p.y;
    }

    // Rain and snow ignore the given point: y first, then x, over the room.
    g_width = 500;
    for (bool snow : {false, true}) {
        SCOPED_TRACE(snow);
        ParticleSystem_ClearParticles(Effect_SystemId(true));
        Random_SetSeed(11);
        Effect_Create(true, snow ? kEffectSnow : kEffectRain, 9999, 9999, 2, 0);
        const std::vector<CParticle>& ps = Sys(true).particles;
        ASSERT_EQ(ps.size(), snow ? 7u : 9u);
        Random_SetSeed(11);
        const float y = float(Random_Real(20.0)) - 30.0f;
        const float x = float(Random_Real(1.0)) * 1.2f * 500.0f - (snow ? 60.0f : 0.0f);
        EXPECT_EQ(ps[0].x, x);
        EXPECT_EQ(ps[0].y, y);
        for (const CParticle& p : ps) {
            EXPECT_TRUE(p.x >= (snow ? -60 : 0) && p.x < 600) << p.x;
            EXPECT_TRUE(p.y >= -30 && p.y < -10) << p.y;
        }
    }
    EXPECT_EQ(T(33).shape, 3);
    EXPECT_TRUE(T(33).angRelative);
    EXPECT_EQ(T(33).dirMin, 260);
    EXPECT_EQ(T(33).lifeMin, 96);  // 480 x 0.2
    EXPECT_EQ(T(34).dirWiggle, 20);
    EXPECT_FLOAT_EQ(T(34).alpha2, 0.6f);
}

TEST_F(EffectTest, ClearEmptiesBothSystemsAndRoomStartClearsInLayeredGames)
{
    Effect_Create(true, kEffectStar, 0, 0, 0, 0);
    Effect_Create(false, kEffectStar, 0, 0, 0, 0);
    Effect_Clear();
    EXPECT_TRUE(Sys(true).particles.empty() && Sys(false).particles.empty());
    EXPECT_TRUE(ParticleSystem_Exists(Effect_SystemId(true)));

    for (bool v2 : {false, true}) {
        g_GameHeader.version2 = v2;
        Effect_Create(false, kEffectStar, 0, 0, 0, 0);
        ParticleSystem_RoomStart();
        EXPECT_EQ(Sys(false).particles.empty(), v2);
        Effect_Clear();
    }
}

TEST_F(EffectTest, DestroyedEffectTypeRefusesItsParticlesWithoutHarm)
{
    Effect_Create(false, kEffectStar, 0, 0, 0, 0);
    ParticleType_Destroy(Effect_TypeId(21));
    ParticleSystem_ClearParticles(Effect_SystemId(false));
    Effect_Create(false, kEffectStar, 0, 0, 0, 0);
    EXPECT_TRUE(Sys(false).particles.empty());
    EXPECT_NE(std::string(m_out.Text()).find("particle type does not exist"), std::string::npos);
    Effect_Create(false, kEffectSpark, 0, 0, 0, 0);
    EXPECT_EQ(Sys(false).particles.size(), 1u);
}
