// Drawing the world's particles with a sprite frame: which particles the type
// mask and category pick, the quads and colours of both draw built-ins as
// the device receives them, and more particles than one batch reservation.
#include <vector>

#include "Physics_Fake_Host.h"
#include "assets/Sprite_Main.h"
#include "physics/Physics_Builtins.h"
#include "render/Texture_Table.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "support/Builtin_Call.h"
#include "support/QuadFixture.h"
#include "support/Sprite_Fixture.h"

using builtincall::CallNumbers;
using namespace physicstest;

namespace {

class PhysicsParticleDrawTest : public QuadFixture {
protected:
    static void SetUpTestSuite()
    {
        int32_t id;
        if (!Function_Find("physics_world_create", &id)) Physics_RegisterBuiltins();
    }
    void SetUp() override
    {
        QuadFixture::SetUp();
        m_host.SetUp();
        Sprite_ResizeList(2);
        // An 8 x 8 frame drawn 2, 3 into its box, origin (1, 1).
        m_sprite = spritefixture::Add(0, {0, 0, 9, 10}, 1, 1);
        m_sprite->m_kind = SPRITE_KIND_BITMAP;
        m_sprite->m_ownedEntries = static_cast<TexturePageEntry*>(LX_ALLOC(sizeof(TexturePageEntry)));
        m_sprite->m_ownedEntryCount = 1;
        *m_sprite->m_ownedEntries = {0, 0, 8, 8, 2, 3, 8, 8, 10, 11, int16_t(MakeTexture(8, 8))};
        m_world = m_host.World(1.0f);
    }
    void TearDown() override
    {
        LX_FREE(m_sprite->m_ownedEntries);
        m_sprite->m_ownedEntries = nullptr;
        m_sprite->m_ownedEntryCount = 0;
        Sprite_FreeAll();
        m_host.TearDown();
        QuadFixture::TearDown();
    }
    void Particle(double flags, double x, double y, double category, double colour = 0x0000FF, double alpha = 1)
    {
        CallNumbers("physics_particle_create", {flags, x, y, 0, 0, colour, alpha, category});
    }

    // The physics fixture's set-up and tear-down around this one's.
    struct Host : PhysicsTest {
        void TestBody() override {}
        using PhysicsTest::SetUp;
        using PhysicsTest::TearDown;
        CPhysicsWorld* World(float scale) { return MakeWorld(scale); }
    } m_host;
    CSprite* m_sprite = nullptr;
    CPhysicsWorld* m_world = nullptr;
};

TEST_F(PhysicsParticleDrawTest, TheMaskAndCategoryPickTheParticles)
{
    Particle(0, 10, 10, 0);
    Particle(kParticleWall, 30, 10, 0);
    Particle(0, 50, 10, 5);
    struct Case {
        double mask, category;
        std::vector<float> lefts;  // x of each drawn quad's first vertex
    };
    const Case cases[] = {
        {0, 0, {11, 51}},             // mask 0: particles without flags only
        {kParticleWall, 0, {11, 31, 51}},
        {0, 5, {51}},
        {kParticleZombie, 9, {}},
    };
    for (const Case& c : cases) {
        CallNumbers("physics_particle_draw", {c.mask, c.category, 0, 0});
        const std::vector<VertexTextured> v = Vertices();
        ASSERT_EQ(v.size(), c.lefts.size() * 6);
        for (size_t q = 0; q < c.lefts.size(); ++q) EXPECT_FLOAT_EQ(v[q * 6].x, c.lefts[q]);
    }
}

TEST_F(PhysicsParticleDrawTest, QuadsCarryTheFrameAndTheirColours)
{
    Particle(0, 10, 20, 0, 0x0000FF, 0.5);
    CallNumbers("physics_particle_draw", {0, 0, 0, 7});  // frame 7 of 1 is frame 0
    std::vector<VertexTextured> v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    // x0 = 10 + 2 - 1, y0 = 20 + 3 - 1; the crop is 8 x 8.
    EXPECT_FLOAT_EQ(v[0].x, 11);
    EXPECT_FLOAT_EQ(v[0].y, 22);
    EXPECT_FLOAT_EQ(v[2].x, 19);
    EXPECT_FLOAT_EQ(v[2].y, 30);
    EXPECT_EQ(v[0].colour, 0x7F0000FFu);  // red, alpha 127, as 0xAABBGGRR
    EXPECT_FLOAT_EQ(v[0].u, 0);
    EXPECT_GT(v[2].u, 0);
    // The extended draw scales about the particle and uses one colour.
    CallNumbers("physics_particle_draw_ext", {0, 0, 0, 0, 2, 3, 0, 0x00FF00, 1});
    v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 10 + 1 * 2);
    EXPECT_FLOAT_EQ(v[0].y, 20 + 2 * 3);
    EXPECT_FLOAT_EQ(v[2].x, 10 + 9 * 2);
    EXPECT_EQ(v[0].colour, 0xFF00FF00u);
    // Turned by 90 degrees: (ox, oy) goes to (oy, -ox).
    CallNumbers("physics_particle_draw_ext", {0, 0, 0, 0, 1, 1, 90, 0xFFFFFF, 1});
    v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(v[0].x, 10 + 2, 1e-4);
    EXPECT_NEAR(v[0].y, 20 - 1, 1e-4);
}

TEST_F(PhysicsParticleDrawTest, MoreThanOneReservationDrawsInChunks)
{
    const int n = 3000;  // more than the 2,730 quads of one reservation
    for (int i = 0; i < n; ++i) Particle(0, i % 60, i / 60, 0);
    for (const char* name : {"physics_particle_draw", "physics_particle_draw_ext"}) {
        CallNumbers(name, {0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1});
        const std::vector<DeviceDraw> draws = Drawn();
        size_t vertices = 0;
        for (const DeviceDraw& d : draws) vertices += d.v.size();
        EXPECT_EQ(vertices, size_t(n) * 6) << name;
    }
    // A missing sprite draws nothing.
    CallNumbers("physics_particle_draw", {0, 0, 1, 0});
    EXPECT_TRUE(Vertices().empty());
}

}  // namespace
