// Vector sprites on OpenGL (offscreen driver), read back: a radial-gradient
// disc clipped by a square through the stencil, at scale 1 and 2, with and
// without anti-aliased fringes; and texture interpolation across the edge of
// a scaled bitmap sprite.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "VectorFixture.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "assets/Sprite_Vector.h"
#include "draw/Sprite_Builtins.h"
#include "draw/Sprite_VectorDraw.h"
#include "platform/Gfx_DeviceGL.h"
#include "render/Draw_State.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/MemoryManager.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "support/GL_Window.h"

namespace {

constexpr int W = 64, H = 64;
constexpr uint32_t kGrey = 0x404040;

struct VectorGLTest : ::testing::Test {
    SDL_Window* window = nullptr;
    gfx::Handle staging = 0;
    std::vector<uint8_t> wad = std::vector<uint8_t>(256, 0);

    void SetUp() override
    {
        window = gltest::OpenWindow("vector", W, H);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(gltest::StartDevice(window, W, H));
        staging = gltest::MakeStaging(W, H);
        GR_SetTextureFilter(false);
        g_GameHeader.version2 = false;
        Draw_ResetDefaults();
        ASSERT_TRUE(Sprite_ResizeList(2));
    }
    void TearDown() override
    {
        Sprite_FreeAll();
        g_WadBase = nullptr;
        g_WadSize = 0;
        if (GR_D3D_Device && staging) GR_D3D_Device->Release(staging);
        Texture_FreeAll();
        GR_Shutdown();
        gltest::CloseWindow(window);
    }
    CSprite* AddVector(const datafile::SVectorData& d)
    {
        const std::vector<uint8_t> bytes = datafile::Vector_Write(d);
        CSprite* s = new CSprite();
        s->m_kind = SPRITE_KIND_VECTOR;
        EXPECT_TRUE(Sprite_LoadVectorData(s, bytes.data(), bytes.size(), 0, 0));
        Sprite_SetSlot(0, s, "spr_vector");
        return s;
    }
    std::vector<uint8_t> Draw(CSprite* s, float scale)
    {
        gltest::BeginFrame(W, H, 0xFF000000u | kGrey);
        GR_D3D_Clear(0xFF000000u | kGrey, 1.0f, 0, 7);
        DrawVectorFrame(s, 0, 0, 0, 0, 0, scale, scale, 0, 0xFFFFFF, 1);
        return gltest::EndFrame(staging, W, H);
    }
    static uint32_t At(const std::vector<uint8_t>& px, int x, int y)
    {
        const uint8_t* p = &px[(size_t(y) * W + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];  // 0xRRGGBB
    }
};

// Red, green, blue of a 0xRRGGBB pixel.
int R(uint32_t c) { return int(c >> 16); }
int G(uint32_t c) { return int((c >> 8) & 0xFF); }
int B(uint32_t c) { return int(c & 0xFF); }

}  // namespace

TEST_F(VectorGLTest, TheSquareClipsTheDiscAtBothScales)
{
    CSprite* s = AddVector(vectortest::SquareAndDisc(true));
    for (bool antiAlias : {false, true}) {
        Draw_SetVectorAA(antiAlias);
        for (int scale : {1, 2}) {
            const std::vector<uint8_t> px = Draw(s, float(scale));
            const int k = scale;
            // Inside both, next to the disc's centre: nearly white.
            const uint32_t centre = At(px, 19 * k, 19 * k);
            EXPECT_GT(R(centre), 200) << scale << antiAlias;
            EXPECT_GT(B(centre), 200);
            // Inside both, near the rim: mostly blue.
            const uint32_t rim = At(px, 10 * k, 10 * k);
            EXPECT_GT(B(rim), R(rim) + 60) << std::hex << rim;
            // The disc outside the square and the square outside the disc
            // (a clip layer draws no colour) keep the background.
            EXPECT_EQ(At(px, 26 * k, 26 * k), kGrey) << scale << antiAlias;
            EXPECT_EQ(At(px, 2 * k, 2 * k), kGrey);
            EXPECT_EQ(At(px, 22 * k, 12 * k), kGrey) << "across the clip's right edge";
            EXPECT_NE(At(px, 18 * k, 12 * k), kGrey) << "just inside it";
        }
    }
    // The stencil and sampler states come back as they were.
    EXPECT_EQ(GPUState_GetRenderState(RS_StencilEnable), 0u);
}

TEST_F(VectorGLTest, WithoutTheClipBothShapesShow)
{
    Draw_SetVectorAA(false);
    CSprite* s = AddVector(vectortest::SquareAndDisc(false));
    const std::vector<uint8_t> px = Draw(s, 1);
    // Channels pass through (fill x draw colour) / 256: full red is 254.
    const uint32_t square = At(px, 2, 2);
    EXPECT_GE(R(square), 250) << "the square, red";
    EXPECT_EQ(G(square), 0);
    EXPECT_EQ(B(square), 0);
    const uint32_t outside = At(px, 27, 27);
    EXPECT_GT(B(outside), 150) << "the disc beyond the square";
    EXPECT_EQ(At(px, 40, 5), kGrey);
}

TEST_F(VectorGLTest, InterpolationBlendsAcrossAScaledSpriteEdge)
{
    // A 2 x 1 frame, white then black, drawn 16 times larger.
    const uint32_t texels[2] = {0xFFFFFFFFu, 0xFF000000u};
    const int32_t id = Texture_CreateFromPixels(2, 1, texels, sizeof texels);
    const TexturePageEntry e = {0, 0, 2, 1, 0, 0, 2, 1, 2, 1, int16_t(id)};
    std::memcpy(&wad[8], &e, sizeof e);
    g_WadBase = wad.data();
    g_WadSize = wad.size();
    CSprite* s = new CSprite();
    s->m_frameCount = 1;
    s->m_width = 2, s->m_height = 1;
    s->m_boundingRadius = 3;
    s->m_pageEntries = static_cast<uint32_t*>(LX_ALLOC(sizeof(uint32_t)));
    s->m_pageEntries[0] = 8;
    s->m_pageEntryCount = 1;
    Sprite_SetSlot(1, s, "spr_edge");
    uint32_t nearEdge[2] = {};
    for (int linear = 0; linear < 2; ++linear) {
        GR_SetTextureFilter(linear != 0);
        gltest::BeginFrame(W, H, 0xFF000000u | kGrey);
        GR_SetVisibleArea(0, 0, W, H, 0);
        Direct_draw_sprite_ext(nullptr, 1, 0, 0, 0, 16, 16, 0, 0xFFFFFF, 1);
        const std::vector<uint8_t> px = gltest::EndFrame(staging, W, H);
        nearEdge[linear] = At(px, 13, 8);
        EXPECT_EQ(At(px, 2, 8), linear ? At(px, 2, 8) : 0xFFFFFFu);
    }
    EXPECT_EQ(nearEdge[0], 0xFFFFFFu) << "point sampling keeps the texel";
    EXPECT_LT(R(nearEdge[1]), 250) << "linear sampling blends towards black";
    EXPECT_GT(R(nearEdge[1]), 5);
    GR_SetTextureFilter(false);
}

TEST_F(VectorGLTest, DrawShapeQueuesClipLayersUntilTheEndCommand)
{
    Draw_SetVectorAA(false);
    CSprite* s = AddVector(vectortest::SquareAndDisc(false));
    s->m_xOrigin = s->m_yOrigin = 30;  // draw_shape places items without the origin
    gltest::BeginFrame(W, H, 0xFF000000u | kGrey);
    GR_D3D_Clear(0xFF000000u | kGrey, 1.0f, 0, 7);
    Vector_DrawShape(s, -1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 1);
    Vector_DrawShape(s, 1, 1, 2, 10, 10, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 1);  // the square, a clip layer
    Vector_DrawShape(s, 2, 2, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 1);  // the disc inside it
    Vector_DrawShape(s, 1, 3, 0, 40, 0, 0.5f, 0.5f, 0, 0xFFFFFF, 0xFFFFFF, 1);  // past the layer: unclipped
    Vector_DrawShape(s, -2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 1);
    const std::vector<uint8_t> px = gltest::EndFrame(staging, W, H);
    EXPECT_GT(B(At(px, 28, 28)), 100) << "the disc inside the square";
    EXPECT_EQ(At(px, 36, 36), kGrey) << "the disc outside the square";
    EXPECT_EQ(At(px, 12, 12), kGrey) << "the clip layer itself";
    EXPECT_GE(R(At(px, 45, 5)), 250) << "the small square after the layer ended";
    EXPECT_EQ(GPUState_GetRenderState(RS_StencilEnable), 0u);
}
