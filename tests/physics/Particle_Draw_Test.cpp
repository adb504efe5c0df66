// Drawing particle systems: the shape quads as the device receives them, the
// wiggles and relative orientation, sprite frames, the visiting order, the
// blend switches, the particles that cannot be drawn, the depth queries of
// the room draw and the shape textures with their embedded replacements.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/Sprite_Main.h"
#include "physics/Particle_Main.h"
#include "render/Graphics_3D.h"
#include "render/StateManagerM.h"
#include "render/Texture_Builtin.h"
#include "render/Texture_Load.h"
#include "render/TexturesM.h"
#include "support/Built_Game.h"
#include "support/QuadFixture.h"
#include "support/Sprite_Fixture.h"

namespace {

struct SpriteCall {
    CSprite* sprite;
    float frame, x, y, xscale, yscale, angle;
    int32_t colour;
    float alpha;
};
std::vector<SpriteCall> g_spriteCalls;
void RecordSprite(CSprite* s, float frame, float x, float y, float xs, float ys, float angle, int32_t colour,
                  float alpha)
{
    g_spriteCalls.push_back({s, frame, x, y, xs, ys, angle, colour, alpha});
}

class ParticleDrawTest : public QuadFixture {
protected:
    void SetUp() override
    {
        QuadFixture::SetUp();
        Sprite_ResizeList(4);
        Particle_Init();
        BuiltinTextures_Register();
        Particles_CreateShapeTextures();
        m_hooks = Particle_DrawHooks();
        Particle_SetDrawHooks(&m_recording);
        g_spriteCalls.clear();
        m_ps = ParticleSystem_Create(-1, true);
        m_type = ParticleType_Create();
        ParticleType_Shape(m_type, 1);
    }
    void TearDown() override
    {
        Particle_SetDrawHooks(m_hooks);
        Particle_FreeAll();
        Sprite_FreeAll();
        QuadFixture::TearDown();
    }
    // A particle of `type` at (x, y), orientation 0, size 1, white, opaque,
    // age 0 of 100, wiggle seed 0; the caller changes the rest.
    CParticle& Add(float x, float y, int32_t type = -1)
    {
        CParticleSystem* s = ParticleSystem_Get(m_ps);
        ParticleSystem_CreateParticles(m_ps, x, y, type < 0 ? m_type : type, 1);
        CParticle& p = s->particles.back();
        p.x = x, p.y = y;
        p.orientation = p.direction = 0;
        p.size = 1;
        p.colour = 0xFFFFFF;
        p.alpha = 1;
        p.age = 0;
        p.life = 100;
        p.wiggleSeed = 0;
        p.frameOffset = 0;
        return p;
    }

    int32_t m_ps = -1, m_type = -1;
    const ParticleDrawHooks* m_hooks = nullptr;
    ParticleDrawHooks m_recording{RecordSprite};
};

void ExpectCorners(const std::vector<VertexTextured>& v, size_t first, const float (&want)[4][2])
{
    static const int kOrder[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(v[first + size_t(i)].x, want[kOrder[i]][0], 1e-3) << "vertex " << i << ": " << Positions(v, first);
        EXPECT_NEAR(v[first + size_t(i)].y, want[kOrder[i]][1], 1e-3) << "vertex " << i << ": " << Positions(v, first);
    }
}

}  // namespace

TEST_F(ParticleDrawTest, ShapeQuadsCarryCornersCoordinatesColourAndDepth)
{
    struct Case {
        const char* name;
        float x, y, orientation, size, xscale, alpha;
        int32_t colour;
        float want[4][2];  // TL TR BR BL
        uint32_t colourWord;
    };
    const Case cases[] = {
        {"plain, centre truncated", 10.7f, 20.2f, 0, 1, 1, 1, 0x123456,
         {{-22, -12}, {42, -12}, {42, 52}, {-22, 52}}, 0xFF123456u},
        {"scaled, half alpha truncated", 0, 0, 0, 0.5f, 2, 0.5f, 0xFF0000,
         {{-32, -16}, {32, -16}, {32, 16}, {-32, 16}}, 0x7FFF0000u},
        // 90 degrees: (dx, dy) -> (dy, -dx).
        {"turned 90", 100, 100, 90, 1, 1, 2.0f, 0x00FF00,
         {{68, 132}, {68, 68}, {132, 68}, {132, 132}}, 0xFF00FF00u},
        {"negative alpha", 0, 0, 0, 1, 1, -1, 0xFFFFFF,
         {{-32, -32}, {32, -32}, {32, 32}, {-32, 32}}, 0x00FFFFFFu},
    };
    GR_SetDepth(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem_ClearParticles(m_ps);
        ParticleType_Scale(m_type, c.xscale, 1);
        CParticle& p = Add(c.x, c.y);
        p.orientation = c.orientation;
        p.size = c.size;
        p.alpha = c.alpha;
        p.colour = c.colour;
        ParticleSystem_Draw(m_ps);
        const std::vector<VertexTextured> v = Vertices();
        ASSERT_EQ(v.size(), 6u);
        ExpectCorners(v, 0, c.want);
        const float u[6] = {0, 1, 1, 1, 0, 0}, tv[6] = {0, 0, 1, 1, 1, 0};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(v[size_t(i)].u, u[i]);
            EXPECT_EQ(v[size_t(i)].v, tv[i]);
            EXPECT_EQ(v[size_t(i)].colour, c.colourWord);
            EXPECT_EQ(v[size_t(i)].z, GR_GetDepth());
        }
    }
}

TEST_F(ParticleDrawTest, WigglesAndRelativeOrientationTurnAndScaleTheQuad)
{
    // Orientation wiggle 10, seed 0: age 0 draws at -10 degrees, age 4 at 0.
    ParticleType_Orientation(m_type, 0, 0, 0, 10, false);
    CParticle& p = Add(0, 0);
    ParticleSystem_Draw(m_ps);
    std::vector<VertexTextured> v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    const float r = -10 * 0.017453292f;
    const float c = std::cos(r), s = std::sin(r);
    const float want[4][2] = {{-32 * c - 32 * s, 32 * s - 32 * c},
                              {32 * c - 32 * s, -32 * s - 32 * c},
                              {32 * c + 32 * s, -32 * s + 32 * c},
                              {-32 * c + 32 * s, 32 * s + 32 * c}};
    ExpectCorners(v, 0, want);

    p.age = 4;
    ParticleSystem_Draw(m_ps);
    v = Vertices();
    const float flat[4][2] = {{-32, -32}, {32, -32}, {32, 32}, {-32, 32}};
    ExpectCorners(v, 0, flat);

    // Size wiggle 0.5 with seed 0 at age 0: size 1 - 0.5.
    ParticleType_Orientation(m_type, 0, 0, 0, 0, true);
    ParticleType_Size(m_type, 1, 1, 0, 0.5f);
    p.age = 0;
    p.direction = 90;
    ParticleSystem_Draw(m_ps);
    v = Vertices();
    const float turned[4][2] = {{-16, 16}, {-16, -16}, {16, -16}, {16, 16}};
    ExpectCorners(v, 0, turned);
}

TEST_F(ParticleDrawTest, SystemPositionOffsetsEveryParticle)
{
    ParticleSystem_Position(m_ps, 100, 50);
    Add(1, 2);
    ParticleSystem_Draw(m_ps);
    const std::vector<VertexTextured> v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    const float want[4][2] = {{69, 20}, {133, 20}, {133, 84}, {69, 84}};
    ExpectCorners(v, 0, want);
}

TEST_F(ParticleDrawTest, DrawOrderFollowsTheOldToNewFlag)
{
    Add(0, 0).colour = 1;
    Add(0, 0).colour = 2;
    Add(0, 0).colour = 3;
    for (bool oldToNew : {true, false}) {
        ParticleSystem_DrawOrder(m_ps, oldToNew);
        ParticleSystem_Draw(m_ps);
        const std::vector<VertexTextured> v = Vertices();
        ASSERT_EQ(v.size(), 18u);
        std::vector<uint32_t> order;
        for (size_t i = 0; i < v.size(); i += 6) order.push_back(v[i].colour & 0xFFFFFF);
        EXPECT_EQ(order, oldToNew ? std::vector<uint32_t>({1, 2, 3}) : std::vector<uint32_t>({3, 2, 1}));
    }
}

TEST_F(ParticleDrawTest, BlendModeSwitchesOnlyWhereAdditivityChangesAndEndsNormal)
{
    const int32_t add = ParticleType_Create();
    ParticleType_Shape(add, 1);
    ParticleType_Blend(add, true);
    Add(0, 0);
    Add(0, 0);
    Add(0, 0, add);
    Add(0, 0, add);
    Add(0, 0);
    ParticleSystem_Draw(m_ps);  // the first pass also settles the device's first states
    Drawn();
    ParticleSystem_Draw(m_ps);
    // One batch per run of the same blending: normal, additive, normal.
    const std::vector<DeviceDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].v.size(), 12u);
    EXPECT_EQ(draws[1].v.size(), 12u);
    EXPECT_EQ(draws[2].v.size(), 6u);
    EXPECT_EQ(GPUState_GetRenderState(RS_DestBlend), 6u);

    // A pass that ends additive still leaves normal blending behind.
    ParticleSystem_ClearParticles(m_ps);
    Add(0, 0, add);
    ParticleSystem_Draw(m_ps);
    EXPECT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(GPUState_GetRenderState(RS_DestBlend), 6u);
}

TEST_F(ParticleDrawTest, UndrawableParticlesAreSkippedAndTheRestDrawn)
{
    const int32_t gone = ParticleType_Create();
    const int32_t badShape = ParticleType_Create();
    ParticleType_Shape(badShape, 14);
    const int32_t frameless = ParticleType_Create();
    spritefixture::Add(0, SpriteRect{0, 0, 3, 3}, 0, 0, 0);
    ParticleType_Sprite(frameless, 0, false, false, false);
    Add(0, 0).colour = 1;
    Add(0, 0, gone);
    Add(0, 0).life = 0;
    Add(0, 0, badShape);
    Add(0, 0, frameless);
    Add(0, 0).colour = 2;
    ParticleType_Destroy(gone);
    ParticleSystem_Draw(m_ps);
    const std::vector<VertexTextured> v = Vertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].colour & 0xFFFFFF, 1u);
    EXPECT_EQ(v[6].colour & 0xFFFFFF, 2u);
    EXPECT_TRUE(g_spriteCalls.empty());
}

TEST_F(ParticleDrawTest, SpriteTypesDrawTheirFrameAndAMissingSpriteFallsBackToTheShape)
{
    CSprite* spr = spritefixture::Add(3, SpriteRect{0, 0, 7, 7}, 0, 0, 4);
    struct Case {
        bool animate, stretch;
        int32_t age, offset;
        float frame;
    };
    // Life 100: stretched over the life, four frames of 25 steps each.
    const Case cases[] = {
        {false, false, 60, 5, 5}, {true, true, 24, 0, 0}, {true, true, 25, 0, 1},
        {true, true, 99, 2, 5},   {true, false, 7, 1, 8},
    };
    ParticleType_Scale(m_type, 2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.animate << c.stretch << " age " << c.age);
        ParticleType_Sprite(m_type, 3, c.animate, c.stretch, false);
        ParticleSystem_ClearParticles(m_ps);
        CParticle& p = Add(10, 20);
        p.age = c.age;
        p.frameOffset = c.offset;
        p.orientation = 30;
        p.colour = 0xABCDEF;
        p.alpha = 0.25f;
        g_spriteCalls.clear();
        ParticleSystem_Draw(m_ps);
        ASSERT_EQ(g_spriteCalls.size(), 1u);
        const SpriteCall& call = g_spriteCalls[0];
        EXPECT_EQ(call.sprite, spr);
        EXPECT_EQ(call.frame, c.frame);
        EXPECT_EQ(call.x, 10);
        EXPECT_EQ(call.y, 20);
        EXPECT_EQ(call.xscale, 2);
        EXPECT_EQ(call.yscale, 3);
        EXPECT_EQ(call.angle, 30);
        EXPECT_EQ(call.colour, 0xABCDEF);
        EXPECT_EQ(call.alpha, 0.25f);
        EXPECT_TRUE(Vertices().empty());
    }
    // A sprite index naming no sprite draws the shape instead.
    ParticleType_Sprite(m_type, 9, true, false, false);
    g_spriteCalls.clear();
    ParticleSystem_Draw(m_ps);
    EXPECT_TRUE(g_spriteCalls.empty());
    EXPECT_EQ(Vertices().size(), 6u);
}

TEST_F(ParticleDrawTest, DepthQueriesSeeOnlyAutomaticallyDrawnSystems)
{
    ParticleSystem_Destroy(m_ps);
    EXPECT_EQ(ParticleSystem_MaxDrawDepth(), -1e9f);
    const float depths[] = {10, -5, 10.005f, 300, 40};
    std::vector<int32_t> ids;
    for (float d : depths) {
        ids.push_back(ParticleSystem_Create(-1, true));
        ParticleSystem_Depth(ids.back(), d);
        ParticleSystem_CreateParticlesColour(ids.back(), 0, 0, m_type, int32_t(ids.size()), 1);
    }
    ParticleSystem_AutomaticDraw(ids[3], false);
    EXPECT_EQ(ParticleSystem_MaxDrawDepth(), 40);
    EXPECT_EQ(ParticleSystem_NextDrawDepth(40), 10.005f);
    EXPECT_EQ(ParticleSystem_NextDrawDepth(10), -5);
    EXPECT_EQ(ParticleSystem_NextDrawDepth(-5), -1e9f);

    // Both systems within 0.01 of 10, lowest id first.
    ParticleSystem_DrawAtDepth(10);
    std::vector<VertexTextured> v = Vertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].colour & 0xFFFFFF, 1u);
    EXPECT_EQ(v[6].colour & 0xFFFFFF, 3u);

    // A layer element draws only a system drawn automatically; drawit draws any.
    ParticleSystem_DrawIfAutomatic(ids[3]);
    ParticleSystem_DrawIfAutomatic(99);
    EXPECT_TRUE(Vertices().empty());
    ParticleSystem_Draw(ids[3]);
    EXPECT_EQ(Vertices().size(), 6u);
}

TEST_F(ParticleDrawTest, ShapeTexturesAreTheBuiltInImagesAndFreedAtShutdown)
{
    for (int32_t i = 0; i < kParticleShapeCount; ++i) {
        SCOPED_TRACE(kParticleShapeNames[i]);
        const D3DTexture* t = Particles_ShapeTexture(i);
        ASSERT_NE(t, nullptr);
        uint32_t length = 0;
        EXPECT_EQ(t->blob, BuiltinImages_Get(i + 1, &length));
        EXPECT_EQ(t->width, 64);
    }
    EXPECT_EQ(Particles_ShapeTexture(kParticleShapeCount), nullptr);
    Particle_FreeAll();
    EXPECT_EQ(Particles_ShapeTexture(0), nullptr);
}

namespace {
using ParticleShapeImageTest = BuiltGameTest;
}

TEST_F(ParticleShapeImageTest, AnEmbeddedImageNamedAfterAShapeReplacesOnlyThatShape)
{
    datafile::CDataFileBuilder b;
    datafile::STextureItem item;
    item.sourceWidth = item.sourceHeight = item.targetWidth = item.targetHeight = 4;
    item.boundingWidth = item.boundingHeight = 4;
    b.AddTextureItem(item);
    b.AddTextureItem(item);
    b.AddEmbeddedImage({"other", 0});
    b.AddEmbeddedImage({"my_pt_shape_star_big", 0});
    b.AddEmbeddedImage({"pt_shape_star", 1});
    b.AddEmbeddedImage({"pt_shape_snow", 1});
    ASSERT_TRUE(Load(b));
    ASSERT_EQ(EmbeddedImage_Count(), 4);
    // The first name containing the shape's name wins.
    EXPECT_EQ(Particles_ShapeImage(4), EmbeddedImage_Find("my_pt_shape_star_big", false)->entry);
    EXPECT_EQ(Particles_ShapeImage(13), EmbeddedImage_Find("pt_shape_snow", false)->entry);
    for (int32_t i = 0; i < kParticleShapeCount; ++i) {
        if (i == 4 || i == 13) continue;
        EXPECT_EQ(Particles_ShapeImage(i), nullptr) << kParticleShapeNames[i];
    }
    Particles_FreeShapeTextures();
    TextureTables_Reset();
}
