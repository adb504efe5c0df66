// Particle types, systems and emitters: slots, defaults, the order of the
// random draws at birth, the four-phase update, emitter bursts and streams,
// and the systems' layer elements across depth changes and room switches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "gamedata/Game_Header.h"
#include "physics/Particle_Main.h"
#include "render/Colour_Convert.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Random.h"

namespace {

// Every test starts from empty tables, a fixed seed and captured consoles.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Particle_Init();
        Random_SetSeed(1234);
        m_debug = g_DebugConsole;
        m_main = g_MainConsole;
        g_DebugConsole = &m_out;
        g_MainConsole = &m_out;
        m_headless = Error_IsHeadless();
        Error_SetHeadless(true);
        m_version2 = g_GameHeader.version2;
        g_GameHeader.version2 = false;
        m_exitCode = g_ExitCode;
    }
    void TearDown() override
    {
        Particle_FreeAll();
        g_DebugConsole = m_debug;
        g_MainConsole = m_main;
        Error_SetHeadless(m_headless);
        g_GameHeader.version2 = m_version2;
        g_ExitCode = m_exitCode;
        Error_SetLast(nullptr);
    }
    std::string Output() const { return m_out.Text(); }
    static const CParticle& P(int32_t ps, size_t i) { return ParticleSystem_Get(ps)->particles[i]; }

    TErrStreamConsole m_out;

private:
    tagIConsole* m_debug = nullptr;
    tagIConsole* m_main = nullptr;
    bool m_headless = false;
    bool m_version2 = false;
    int m_exitCode = 0;
};

TEST_F(ParticleTest, SlotsAreReusedLowestFirstAndCountsFollow)
{
    EXPECT_EQ(ParticleType_Create(), 0);
    EXPECT_EQ(ParticleType_Create(), 1);
    EXPECT_EQ(ParticleType_Create(), 2);
    ParticleType_Destroy(1);
    ParticleType_Destroy(0);
    EXPECT_FALSE(ParticleType_Exists(0));
    EXPECT_EQ(ParticleType_Count(), 1);
    EXPECT_EQ(ParticleType_Create(), 0);
    EXPECT_EQ(ParticleType_Create(), 1);
    EXPECT_EQ(ParticleType_Create(), 3);

    EXPECT_EQ(ParticleSystem_Create(-1, true), 0);
    EXPECT_EQ(ParticleSystem_Create(-1, true), 1);
    ParticleSystem_Destroy(0);
    EXPECT_EQ(ParticleSystem_Count(), 1);
    EXPECT_EQ(ParticleSystem_TableSize(), 2);
    EXPECT_EQ(ParticleSystem_Create(-1, true), 0);

    // Bad ids answer the neutral values and change nothing.
    EXPECT_FALSE(ParticleSystem_Exists(-1));
    EXPECT_EQ(ParticleSystem_ParticleCount(7), 0);
    EXPECT_EQ(ParticleSystem_GetLayer(7), -1);
    EXPECT_EQ(ParticleSystem_EmitterCreate(7), -1);
    ParticleType_Size(99, 2, 2, 0, 0);
    ParticleSystem_Update(99);

    Particle_Init();
    EXPECT_EQ(ParticleType_Count(), 0);
    EXPECT_EQ(ParticleSystem_Count(), 0);
}

TEST_F(ParticleTest, ClearKeepsAdditiveAndTheLastThreeColourValues)
{
    const int32_t t = ParticleType_Create();
    ParticleType_ColourRGB(t, 1, 2, 3, 4, 5, 6);
    ParticleType_Blend(t, true);
    ParticleType_Sprite(t, 4, false, true, true);
    ParticleType_Life(t, 3, 9);
    ParticleType_Alpha2(t, 1, 0);
    EXPECT_FLOAT_EQ(ParticleType_Get(t)->alpha2, 0.5f);
    ParticleType_Clear(t);
    const CParticleType& c = *ParticleType_Get(t);
    EXPECT_TRUE(c.additive);
    EXPECT_EQ(c.colour[0], 0xFFFFFF);
    EXPECT_EQ(c.colour[2], 0xFFFFFF);
    EXPECT_EQ(c.colour[3], 4);
    EXPECT_EQ(c.colour[5], 6);
    EXPECT_EQ(c.colourMode, 0);
    EXPECT_EQ(c.sprite, -1);
    EXPECT_TRUE(c.animate);
    EXPECT_FALSE(c.random);
    EXPECT_EQ(c.lifeMin, 100);
    EXPECT_EQ(c.lifeMax, 100);
    EXPECT_FLOAT_EQ(c.gravityDir, 270);
    EXPECT_FLOAT_EQ(c.alpha2, 1);

    ParticleType_Sprite(t, 4, true, false, false);
    ParticleType_Shape(t, 6);
    EXPECT_EQ(ParticleType_Get(t)->sprite, -1);
    EXPECT_EQ(ParticleType_Get(t)->shape, 6);
}

TEST_F(ParticleTest, BirthDrawsItsRandomNumbersInOrder)
{
    const int32_t t = ParticleType_Create();
    ParticleType_Speed(t, 1, 3, 0, 0);
    ParticleType_Direction(t, 0, 360, 0, 0);
    ParticleType_Orientation(t, 10, 20, 0, 0, false);
    ParticleType_Life(t, 10, 20);
    ParticleType_ColourRGB(t, 0, 255, 10, 10, 300, 400);
    ParticleType_Size(t, 1, 2, 0, 0);
    ParticleType_Sprite(t, -1, true, false, true);
    ParticleType_Alpha3(t, 0.25f, 1, 1);
    const int32_t ps = ParticleSystem_Create(-1, true);

    Random_SetSeed(77);
    ParticleSystem_CreateParticles(ps, 5, 6, t, 1);

    Random_SetSeed(77);
    auto r = [] { return float(Random_Real(1.0)); };
    const float speed = 1 + r() * 2;
    const float dir = r() * 360;
    const float ang = 10 + r() * 10;
    const int32_t life = int32_t(10 + Random_Real(1.0) * 10);
    const int32_t red = int32_t(Random_Real(1.0) * 255);  // green has no range: no draw
    const int32_t blue = int32_t(300 + Random_Real(1.0) * 100);
    const float size = 1 + r();
    const int32_t frame = int32_t(Random_Int(10000));
    const int32_t seed = int32_t(Random_Int(100000));

    const CParticle& p = P(ps, 0);
    EXPECT_TRUE(p.alive);
    EXPECT_EQ(p.age, 0);
    EXPECT_FLOAT_EQ(p.x, 5);
    EXPECT_FLOAT_EQ(p.yPrevious, 6);
    EXPECT_FLOAT_EQ(p.speed, speed);
    EXPECT_FLOAT_EQ(p.direction, dir);
    EXPECT_FLOAT_EQ(p.orientation, ang);
    EXPECT_EQ(p.life, life);
    EXPECT_EQ(p.colour, Colour_FromBytes(red, 10, blue));
    EXPECT_FLOAT_EQ(p.alpha, 0.25f);
    EXPECT_FLOAT_EQ(p.size, size);
    EXPECT_EQ(p.frameOffset, frame);
    EXPECT_EQ(p.wiggleSeed, seed);

    // An inverted range takes the minimum without drawing.
    ParticleType_Life(t, 10, 5);
    ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
    EXPECT_EQ(P(ps, 1).life, 10);
}

TEST_F(ParticleTest, GrowthMakesRoomForAHundredMoreAndBurstsReserveExactly)
{
    const int32_t t = ParticleType_Create();
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
    EXPECT_EQ(ParticleSystem_Get(ps)->particles.capacity(), 100u);
    ParticleSystem_CreateParticles(ps, 0, 0, t, 100);
    EXPECT_EQ(ParticleSystem_Get(ps)->particles.capacity(), 200u);

    const int32_t ps2 = ParticleSystem_Create(-1, true);
    const int32_t em = ParticleSystem_EmitterCreate(ps2);
    ParticleSystem_EmitterBurst(ps2, em, t, 37);
    EXPECT_EQ(ParticleSystem_Get(ps2)->particles.capacity(), 37u);
    EXPECT_EQ(ParticleSystem_ParticleCount(ps2), 37);

    ParticleSystem_CreateParticles(ps2, 0, 0, t + 5, 1);
    ParticleSystem_CreateParticles(ps2 + 5, 0, 0, t, 1);
    EXPECT_NE(Output().find("part_particles_create :: particle type does not exist!"), std::string::npos);
    EXPECT_NE(Output().find("part_particles_create :: particle system does not exist!"), std::string::npos);
}

TEST_F(ParticleTest, LifeOneDiesInItsFirstUpdateAndItsDeathParticlesAreAgedThere)
{
    const int32_t shortLived = ParticleType_Create();
    const int32_t debris = ParticleType_Create();
    ParticleType_Life(shortLived, 1, 1);
    ParticleType_Death(shortLived, 3, debris);
    ParticleType_Life(debris, 5, 5);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, 8, 9, shortLived, 2);
    ParticleSystem_Update(ps);
    ASSERT_EQ(ParticleSystem_ParticleCount(ps), 6);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(P(ps, i).type, debris);
        EXPECT_EQ(P(ps, i).age, 1);
        EXPECT_FLOAT_EQ(P(ps, i).x, 8);
    }
}

TEST_F(ParticleTest, CompactionKeepsTheSurvivorsInOrder)
{
    const int32_t a = ParticleType_Create();
    const int32_t b = ParticleType_Create();
    ParticleType_Life(a, 1, 1);
    ParticleType_Life(b, 10, 10);
    const int32_t ps = ParticleSystem_Create(-1, true);
    const int32_t types[] = {a, b, a, b, b, a};
    for (size_t i = 0; i < 6; ++i)
        ParticleSystem_CreateParticlesColour(ps, float(i), 0, types[i], int32_t(i), 1);
    ParticleSystem_Update(ps);
    ASSERT_EQ(ParticleSystem_ParticleCount(ps), 3);
    EXPECT_EQ(P(ps, 0).colour, 1);
    EXPECT_EQ(P(ps, 1).colour, 3);
    EXPECT_EQ(P(ps, 2).colour, 4);
}

TEST_F(ParticleTest, StepSpawnsOfTheSameTypeAreReportedAndSpawnNothing)
{
    const int32_t t = ParticleType_Create();
    const int32_t other = ParticleType_Create();
    ParticleType_Step(t, 2, t);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, 0, 0, t, 2);
    ParticleSystem_Update(ps);
    EXPECT_EQ(ParticleSystem_ParticleCount(ps), 2);
    const std::string out = Output();
    const std::string text = "Error: a particle cannot spawn another of the same type";
    const size_t first = out.find(text);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(out.find(text, first + 1), std::string::npos);

    // A step type of another type spawns at the particle, aged in the same pass.
    ParticleType_Step(t, 1, other);
    ParticleSystem_Update(ps);
    ASSERT_EQ(ParticleSystem_ParticleCount(ps), 4);
    EXPECT_EQ(P(ps, 2).type, other);
    EXPECT_EQ(P(ps, 2).age, 1);
}

TEST_F(ParticleTest, ParticlesOfADestroyedTypeStillAgeAndDieButDoNotMove)
{
    const int32_t t = ParticleType_Create();
    ParticleType_Life(t, 3, 3);
    ParticleType_Speed(t, 2, 2, 0, 0);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
    ParticleType_Destroy(t);
    ParticleSystem_Update(ps);
    EXPECT_FLOAT_EQ(P(ps, 0).x, 0);
    EXPECT_EQ(P(ps, 0).age, 1);
    ParticleSystem_Update(ps);
    ParticleSystem_Update(ps);
    EXPECT_EQ(ParticleSystem_ParticleCount(ps), 0);
}

TEST_F(ParticleTest, MotionAppliesGravityIncreasesAndWiggles)
{
    const int32_t t = ParticleType_Create();
    ParticleType_Gravity(t, 0.5f, 270);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps, 10, 10, t, 1);
    ParticleSystem_Update(ps);
    EXPECT_NEAR(P(ps, 0).speed, 0.5f, 1e-6);
    EXPECT_NEAR(P(ps, 0).direction, 270, 1e-3);
    EXPECT_NEAR(P(ps, 0).y, 10.5f, 1e-5);
    EXPECT_NEAR(P(ps, 0).x, 10, 1e-5);
    EXPECT_FLOAT_EQ(P(ps, 0).yPrevious, 10);

    // Increases change the stored values; wiggles only the step's displacement.
    const int32_t w = ParticleType_Create();
    ParticleType_Speed(w, 2, 2, -0.5f, 1);
    ParticleType_Direction(w, 0, 0, 90, 0);
    const int32_t ps2 = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps2, 0, 0, w, 1);
    ParticleSystem_Get(ps2)->particles[0].wiggleSeed = 0;
    ParticleSystem_Update(ps2);
    // age 1: p2 = 1 / 5, tri = -0.8; speed 1.5 moves 0.7 at 90 degrees (up).
    const CParticle& p = P(ps2, 0);
    EXPECT_FLOAT_EQ(p.speed, 1.5f);
    EXPECT_FLOAT_EQ(p.direction, 90);
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, -0.7f, 1e-5);
    // Speed never goes below zero.
    for (int i = 0; i < 5; ++i) ParticleSystem_Update(ps2);
    EXPECT_FLOAT_EQ(P(ps2, 0).speed, 0);
}

TEST_F(ParticleTest, ColourAndAlphaFollowTheAge)
{
    const int32_t t = ParticleType_Create();
    ParticleType_Life(t, 100, 100);
    ParticleType_Colour3(t, 0x000000, 0x0000FF, 0xFF0000);
    ParticleType_Alpha2(t, 1, 0);
    const int32_t ps = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticlesColour(ps, 0, 0, t, 0x123456, 1);
    EXPECT_EQ(P(ps, 0).colour, 0x123456);
    for (int i = 0; i < 50; ++i) ParticleSystem_Update(ps);
    EXPECT_EQ(P(ps, 0).colour, 0x0000FF);
    EXPECT_FLOAT_EQ(P(ps, 0).alpha, 0.5f);
    for (int i = 0; i < 25; ++i) ParticleSystem_Update(ps);
    EXPECT_EQ(uint32_t(P(ps, 0).colour), Colour_Merge(0x0000FF, 0xFF0000, 0.5f));
    EXPECT_FLOAT_EQ(P(ps, 0).alpha, 0.25f);

    ParticleType_Colour2(t, 0x000000, 0x0000FF);
    ParticleSystem_Update(ps);  // age 76
    EXPECT_EQ(uint32_t(P(ps, 0).colour), Colour_Merge(0x000000, 0x0000FF, 0.76f));
    ParticleType_Size(t, 1, 1, -2, 0);
    ParticleSystem_Update(ps);
    EXPECT_FLOAT_EQ(P(ps, 0).size, 0);
}

struct ShapeCase {
    int32_t shape;
    int32_t distribution;
};

TEST_F(ParticleTest, EmitterBurstsKeepEveryShapeAndMakeTheNumberAsked)
{
    const ShapeCase cases[] = {{0, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 2}, {3, 1}, {3, 2}, {9, 7}};
    const int32_t t = ParticleType_Create();
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " distribution " << c.distribution);
        const int32_t ps = ParticleSystem_Create(-1, true);
        const int32_t em = ParticleSystem_EmitterCreate(ps);
        ParticleSystem_EmitterRegion(ps, em, 100, 200, 50, 150, c.shape, c.distribution);
        ParticleSystem_EmitterBurst(ps, em, t, 400);
        ASSERT_EQ(ParticleSystem_ParticleCount(ps), 400);
        for (const CParticle& p : ParticleSystem_Get(ps)->particles) {
            const float fx = (p.x - 100) / 100, fy = (p.y - 50) / 100;
            ASSERT_GE(fx, 0);
            ASSERT_LT(fx, 1);
            if (c.shape == 1) {
                ASSERT_LE((fx - 0.5f) * (fx - 0.5f) + (fy - 0.5f) * (fy - 0.5f), 0.2501f);
            } else if (c.shape == 2) {
                ASSERT_LE(std::fabs(fx - 0.5f) + std::fabs(fy - 0.5f), 0.5001f);
            } else if (c.shape == 3) {
                ASSERT_NEAR(fx, fy, 1e-4);
            }
        }
        ParticleSystem_Destroy(ps);
    }
}

TEST_F(ParticleTest, GaussianCrowdsTheCentreAndInverseGaussianTheEnds)
{
    const int32_t t = ParticleType_Create();
    auto centreShare = [&](int32_t distribution) {
        const int32_t ps = ParticleSystem_Create(-1, true);
        const int32_t em = ParticleSystem_EmitterCreate(ps);
        ParticleSystem_EmitterRegion(ps, em, 0, 1, 0, 0, 3, distribution);
        ParticleSystem_EmitterBurst(ps, em, t, 2000);
        int n = 0;
        for (const CParticle& p : ParticleSystem_Get(ps)->particles) n += std::fabs(p.x - 0.5f) < 0.25f;
        ParticleSystem_Destroy(ps);
        return n / 2000.0;
    };
    EXPECT_GT(centreShare(1), 0.75);
    EXPECT_LT(centreShare(2), 0.25);
    EXPECT_NEAR(centreShare(0), 0.5, 0.06);
}

TEST_F(ParticleTest, EmitterSlotsStreamsAndTheLiveCounter)
{
    const int32_t t = ParticleType_Create();
    const int32_t ps = ParticleSystem_Create(-1, true);
    EXPECT_EQ(ParticleSystem_EmitterCreate(ps), 0);
    EXPECT_EQ(ParticleSystem_EmitterCreate(ps), 1);
    EXPECT_EQ(ParticleSystem_EmitterCreate(ps), 2);
    EXPECT_EQ(ParticleSystem_EmitterLiveCount(), 3);
    ParticleSystem_EmitterDestroy(ps, 1);
    ParticleSystem_EmitterDestroy(ps, 1);
    EXPECT_EQ(ParticleSystem_EmitterLiveCount(), 2);
    EXPECT_FALSE(ParticleSystem_EmitterExists(ps, 1));

    // A destroyed emitter still takes a stream; a burst on it does nothing.
    ParticleSystem_EmitterStream(ps, 1, t, 5);
    EXPECT_EQ(ParticleSystem_Get(ps)->emitters[1].streamNumber, 5);
    ParticleSystem_EmitterBurst(ps, 1, t, 5);
    EXPECT_EQ(ParticleSystem_ParticleCount(ps), 0);
    EXPECT_EQ(ParticleSystem_EmitterCreate(ps), 1);
    EXPECT_EQ(ParticleSystem_Get(ps)->emitters[1].streamNumber, 0);

    ParticleSystem_EmitterStream(ps, 9, t, 5);
    ParticleSystem_EmitterStream(ps + 1, 0, t, 5);
    EXPECT_NE(Output().find("part_emitter_stream :: specified emitter does not exist"), std::string::npos);
    EXPECT_NE(Output().find("part_emitter_stream :: particle system does not exist!"), std::string::npos);

    ParticleSystem_EmitterStream(ps, 0, t, 3);
    ParticleSystem_Update(ps);
    EXPECT_EQ(ParticleSystem_ParticleCount(ps), 3);
    // Streamed particles are born after the update's other phases: age 0.
    EXPECT_EQ(P(ps, 0).age, 0);

    // One in four on average for a negative number.
    ParticleType_Life(t, 100000, 100000);
    ParticleSystem_EmitterStream(ps, 0, t, -4);
    ParticleSystem_ClearParticles(ps);
    for (int i = 0; i < 4000; ++i) ParticleSystem_Update(ps);
    EXPECT_NEAR(ParticleSystem_ParticleCount(ps), 1000, 100);

    ParticleSystem_EmitterDestroyAll(ps);
    EXPECT_EQ(ParticleSystem_EmitterLiveCount(), 0);
    ParticleSystem_EmitterCreate(ps);
    ParticleSystem_Destroy(ps);
    EXPECT_EQ(ParticleSystem_EmitterLiveCount(), 0);
}

TEST_F(ParticleTest, UpdateAllSkipsSystemsWithoutAutomaticUpdate)
{
    const int32_t t = ParticleType_Create();
    const int32_t a = ParticleSystem_Create(-1, true);
    const int32_t b = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(a, 0, 0, t, 1);
    ParticleSystem_CreateParticles(b, 0, 0, t, 1);
    ParticleSystem_AutomaticUpdate(b, false);
    ParticleSystem_UpdateAll();
    EXPECT_EQ(P(a, 0).age, 1);
    EXPECT_EQ(P(b, 0).age, 0);
    ParticleSystem_Clear(b);
    EXPECT_TRUE(ParticleSystem_Get(b)->automaticUpdate);
    EXPECT_EQ(ParticleSystem_ParticleCount(b), 0);
}

// A recorder standing in for the room's layers: layer 5 (depth 300) in the
// current room, layer 6 in another room.
struct LayerLog {
    std::vector<std::string> calls;
    int32_t nextElement = 100;
    bool layer5InRoom = true;
};
LayerLog* g_log = nullptr;

int32_t FakeAtDepth(int32_t system, int32_t depth)
{
    g_log->calls.push_back("depth " + std::to_string(system) + " " + std::to_string(depth));
    return g_log->nextElement++;
}
int32_t FakeFind(int32_t layer, int32_t* depth)
{
    if (layer == 5 && g_log->layer5InRoom) return *depth = 300, 1;
    if (layer == 6) return *depth = 400, 0;
    return -1;
}
int32_t FakeAdd(int32_t system, int32_t layer)
{
    g_log->calls.push_back("layer " + std::to_string(system) + " " + std::to_string(layer));
    return g_log->nextElement++;
}
bool FakeInRoom(int32_t layer) { return layer == 5 && g_log->layer5InRoom; }
void FakeDestroy(int32_t element) { g_log->calls.push_back("destroy " + std::to_string(element)); }

class ParticleLayerTest : public ParticleTest {
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        m_installed = Particle_LayerHooks();
        g_log = &m_log;
        static const ParticleLayerHooks fakes{FakeAtDepth, FakeFind, FakeAdd, FakeInRoom, FakeDestroy};
        Particle_SetLayerHooks(&fakes);
        g_GameHeader.version2 = true;
    }
    void TearDown() override
    {
        ParticleTest::TearDown();
        Particle_SetLayerHooks(m_installed);
        g_log = nullptr;
    }
    LayerLog m_log;
    const ParticleLayerHooks* m_installed = nullptr;
};

TEST_F(ParticleLayerTest, CreateFindsTheLayerBeforeTakingASlot)
{
    EXPECT_EQ(ParticleSystem_Create(-1, true), 0);
    EXPECT_EQ(ParticleSystem_Create(5, false), 1);
    EXPECT_EQ(ParticleSystem_Create(9, true), -1);
    EXPECT_EQ(ParticleSystem_Create(6, true), 2);
    EXPECT_EQ(ParticleSystem_Count(), 3);
    EXPECT_EQ(m_log.calls, (std::vector<std::string>{"depth 0 0", "layer 1 5", "depth 2 0"}));
    EXPECT_EQ(ParticleSystem_GetLayer(1), 5);
    EXPECT_FLOAT_EQ(ParticleSystem_Get(1)->depth, 300);
    EXPECT_EQ(ParticleSystem_Get(1)->elementId, 101);
    EXPECT_TRUE(ParticleSystem_Get(1)->destroyAtRoomEnd);
    EXPECT_EQ(ParticleSystem_GetLayer(2), 6);

    // Clear takes the element away until the next room start or move.
    ParticleSystem_Clear(1);
    EXPECT_EQ(ParticleSystem_Get(1)->elementId, -1);
    EXPECT_EQ(ParticleSystem_GetLayer(1), -1);
    EXPECT_FALSE(ParticleSystem_Get(1)->destroyAtRoomEnd);
}

TEST_F(ParticleLayerTest, DepthChangesAreWorkedOffOnceAtTheListRefresh)
{
    const int32_t ps = ParticleSystem_Create(5, true);
    m_log.calls.clear();
    ParticleSystem_Depth(ps, 12.7f);
    ParticleSystem_Depth(ps, 20.9f);
    EXPECT_TRUE(m_log.calls.empty());
    ParticleSystem_UpdatePendingDepths();
    ParticleSystem_UpdatePendingDepths();
    EXPECT_EQ(m_log.calls, (std::vector<std::string>{"destroy 100", "depth 0 20"}));
    EXPECT_EQ(ParticleSystem_GetLayer(ps), -1);

    m_log.calls.clear();
    ParticleSystem_SetLayer(ps, 5);
    ParticleSystem_SetLayer(ps, 6);  // in another room: at the system's depth here
    EXPECT_EQ(m_log.calls, (std::vector<std::string>{"destroy 101", "layer 0 5", "destroy 102", "depth 0 20"}));
    EXPECT_EQ(ParticleSystem_GetLayer(ps), 6);
}

TEST_F(ParticleLayerTest, RoomEndDropsElementsAndTemporarySystemsRoomStartMakesNewOnes)
{
    const int32_t kept = ParticleSystem_Create(5, true);
    const int32_t temporary = ParticleSystem_Create(5, false);
    const int32_t plain = ParticleSystem_Create(-1, true);
    ParticleSystem_Depth(plain, 40);
    m_log.calls.clear();
    ParticleSystem_RoomEnd();
    EXPECT_FALSE(ParticleSystem_Exists(temporary));
    EXPECT_EQ(ParticleSystem_Get(kept)->elementId, -1);
    EXPECT_EQ(m_log.calls, (std::vector<std::string>{"destroy 100", "destroy 101", "destroy 102"}));

    m_log.calls.clear();
    m_log.layer5InRoom = false;  // the new room lacks the layer: by depth
    ParticleSystem_RoomStart();
    EXPECT_EQ(m_log.calls, (std::vector<std::string>{"depth 0 300", "depth 2 40"}));
    EXPECT_EQ(ParticleSystem_GetLayer(kept), 5);

    // An older game has no layers: creates only take slots.
    g_GameHeader.version2 = false;
    m_log.calls.clear();
    const int32_t old = ParticleSystem_Create(-1, false);
    ParticleSystem_RoomEnd();
    EXPECT_TRUE(ParticleSystem_Exists(old));
    EXPECT_EQ(ParticleSystem_Get(old)->elementId, -1);
    EXPECT_TRUE(m_log.calls.empty());
}
}  // namespace
