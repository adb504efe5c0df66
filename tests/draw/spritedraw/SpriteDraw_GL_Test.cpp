// A rotated, scaled, tinted sprite drawn on OpenGL (offscreen driver) and
// read back: the frame lands turned anticlockwise about its origin, at its
// scale, in the tint.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/Draw_State.h"
#include "assets/Sprite_Class.h"
#include "draw/Sprite_Builtins.h"
#include "assets/Sprite_Main.h"
#include "platform/Gfx_DeviceGL.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/Pixel_Mapping.h"
#include "render/StateManagerM.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/MemoryManager.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "render/Window_Views.h"

namespace {
constexpr int W = 64, H = 64;

struct SpriteGLTest : ::testing::Test {
    SDL_Window* window = nullptr;
    gfx::Handle staging = 0;
    std::vector<uint8_t> wad = std::vector<uint8_t>(256, 0);

    void SetUp() override
    {
        if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        gfx::PrepareWindowAttributes();
        window = SDL_CreateWindow("sprites", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        GR_SetDeviceFactory(nullptr);
        ASSERT_TRUE(GR_D3D_Init(window, W, H, 0));
        ASSERT_TRUE(GR_Batch_Init());
        GR_SetTextureFilter(false);
        g_GameHeader.version2 = false;
        Draw_ResetDefaults();
        gfx::Texture2DDesc sd;
        sd.width = W;
        sd.height = H;
        sd.format = gfx::Format::BGRA8;
        sd.usage = gfx::Usage::Staging;
        sd.bind = 0;
        sd.cpuAccess = gfx::CpuRead;
        ASSERT_EQ(GR_D3D_Device->CreateTexture2D(sd, nullptr, &staging), gfx::Result::Ok);
    }
    void TearDown() override
    {
        Sprite_FreeAll();
        g_WadBase = nullptr;
        g_WadSize = 0;
        if (GR_D3D_Device && staging) GR_D3D_Device->Release(staging);
        Texture_FreeAll();
        GR_Shutdown();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::vector<uint8_t> Frame()
    {
        GR_D3D_EndFrame();
        GR_D3D_BlitScreenTexture();
        gfx::Handle back = 0;
        EXPECT_EQ(GR_D3D_Device->GetBuffer(&back), gfx::Result::Ok);
        GR_D3D_Device->CopySubresourceRegion(staging, 0, 0, 0, back, 0, nullptr);
        gfx::Mapped m;
        EXPECT_EQ(GR_D3D_Device->Map(staging, 0, gfx::MapMode::Read, &m), gfx::Result::Ok);
        std::vector<uint8_t> px(size_t(W) * H * 4);
        for (int y = 0; y < H; ++y)
            memcpy(&px[size_t(y) * W * 4], static_cast<uint8_t*>(m.data) + y * m.rowPitch, W * 4);
        GR_D3D_Device->Unmap(staging, 0);
        GR_D3D_Present();
        return px;
    }
    // Sprite 0: an 8 x 4 frame whose left half is white and right half green.
    void MakeFlagSprite()
    {
        std::vector<uint32_t> px(8 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) px[size_t(y * 8 + x)] = x < 4 ? 0xFFFFFFFFu : 0xFF00FF00u;
        const int32_t id = Texture_CreateFromPixels(8, 4, px.data(), uint32_t(px.size() * 4));
        ASSERT_GE(id, 0);
        const TexturePageEntry e = {0, 0, 8, 4, 0, 0, 8, 4, 8, 4, int16_t(id)};
        std::memcpy(&wad[8], &e, sizeof e);
        g_WadBase = wad.data();
        g_WadSize = wad.size();
        ASSERT_TRUE(Sprite_ResizeList(1));
        CSprite* s = new CSprite();
        s->m_frameCount = 1;
        s->m_width = 8, s->m_height = 4;
        s->m_boundingRadius = 9;
        s->m_pageEntries = static_cast<uint32_t*>(LX_ALLOC(sizeof(uint32_t)));
        s->m_pageEntries[0] = 8;
        s->m_pageEntryCount = 1;
        Sprite_SetSlot(0, s, "spr_flag");
    }
    static uint32_t At(const std::vector<uint8_t>& px, int x, int y)
    {
        const uint8_t* p = &px[(size_t(y) * W + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];  // 0xRRGGBB
    }
};
}  // namespace

TEST_F(SpriteGLTest, RotatedScaledTintedSprite)
{
    MakeFlagSprite();

    Start_Frame();
    GR_SetViewport(0, 0, W, H);
    GR_SetProjectionOrtho(0, 0, W, H, 0);
    Matrix identity;
    Matrix_SetIdentity(&identity);
    GR_SetMatrix(kMatrixWorld, &identity);
    GR_SetVisibleArea(0, 0, W, H, 0);
    GR_MarkViewChanged();
    GR_D3D_Clear(0xFFFF0000u, 1.0f, 0, 3);  // blue
    // Scale 2, a quarter turn anticlockwise about (32, 32), tinted red: the
    // frame's x axis points up, its 16 x 8 box covers x 32..40, y 16..32.
    Direct_draw_sprite_ext(nullptr, 0, 0, 32, 32, 2, 2, 90, 0x0000FF, 1);
    const auto out = Frame();

    const struct {
        int x, y;
        uint32_t rgb;
        const char* what;
    } expect[] = {
        {36, 28, 0xFF0000, "the white half, tinted red, next to the origin"},
        {33, 31, 0xFF0000, "the origin's corner"},
        {39, 25, 0xFF0000, "the white half's far side"},
        {36, 20, 0x000000, "the green half, tinted red, is black"},
        {36, 17, 0x000000, "the frame's right edge, now at the top"},
        {36, 14, 0x0000FF, "beyond the frame's right edge"},
        {30, 28, 0x0000FF, "left of the origin: the frame did not turn clockwise"},
        {44, 28, 0x0000FF, "past the frame's height times two"},
        {36, 36, 0x0000FF, "below the origin"},
    };
    for (const auto& c : expect) EXPECT_EQ(At(out, c.x, c.y), c.rgb) << c.what << " at " << c.x << "," << c.y;
}

// A sprite shrunk so far that its box holds no pixel centre is left out of
// the batch; the frame must be the very bytes drawing it gives. Sprites from
// a twentieth of a pixel to three pixels across, on and off pixel centres,
// level and turned, translucent (a pixel lit twice or missed shows), under a
// play-room-like shrink (a whole level in a small surface), the same turned,
// and a shrink that flips y. Wire frames light the edges of sprites that
// cover no pixel centre: every sprite is drawn there.
TEST_F(SpriteGLTest, SpritesThatLightNoPixelLeaveTheFrameAsDrawingThemDoes)
{
    MakeFlagSprite();
    Matrix shrink, turned, flipped, turn;
    Matrix_SetIdentity(&shrink);
    shrink.m[0] = 0.0375f, shrink.m[5] = 0.17308f;
    shrink.m[12] = 0.31f, shrink.m[13] = 1.9f;
    Matrix_BuildRotationZ(&turn, 17.0f);
    Matrix_Multiply(&turned, &shrink, &turn);
    turned.m[12] = 20.3f, turned.m[13] = -9.8f;
    flipped = shrink;
    flipped.m[5] = -0.17308f, flipped.m[13] = 63.2f;
    const struct {
        const char* what;
        const Matrix* world;
        uint32_t fill;  // 3 solid, 2 wire frame
        bool fewer;     // some sprites are left out
    } views[] = {
        {"play-room shrink", &shrink, 3, true},
        {"shrunk and turned", &turned, 3, true},
        {"shrunk with y flipped", &flipped, 3, true},
        {"wire frame", &shrink, 2, false},
    };
    // Room units per window pixel of the shrink, so that the sprites' boxes
    // are given in window pixels whatever the view.
    const float sx = 1.0f / 0.0375f, sy = 1.0f / 0.17308f;
    auto draw = [&](const Matrix* world, uint32_t fill, bool skip, uint32_t* vertices) {
        Pixel_SetSkipEmptyQuads(skip);
        Start_Frame();
        GR_SetViewport(0, 0, W, H);
        GR_SetProjectionOrtho(0, 0, W, H, 0);
        GR_SetMatrix(kMatrixWorld, world);
        GR_SetVisibleArea(-1000, -1000, 100000, 100000, 0);
        GR_MarkViewChanged();
        // A sprite judged under a viewport half the size first: the sprites
        // after it are judged by the viewport they are drawn in.
        GR_SetViewport(0, 0, W / 2, H / 2);
        Direct_draw_sprite_ext(nullptr, 0, 0, 5 * sx, 5 * sy, 0.1f * sx, 0.1f * sy, 0, 0xFFFFFF, 1.0f);
        GR_Batch_Flush();
        GR_SetViewport(0, 0, W, H);
        GR_D3D_Clear(0xFF402010u, 1.0f, 0, 3);
        GR_SetRenderState(RS_FillMode, fill);
        GR_Batch_Flush();
        const uint32_t before = GR_Batch_Counters().verticesThisFrame;
        int k = 0;
        for (float w : {0.05f, 0.3f, 0.55f, 0.9f, 1.2f, 3.0f})
            for (float h : {0.08f, 0.45f, 0.8f, 2.5f})
                for (float offset : {0.0f, 0.25f, 0.5f, 0.73f})
                    for (float angle : {0.0f, 30.0f}) {
                        const float x = float(4 + (k * 7) % 50) + offset, y = float(4 + (k * 11) % 50) + offset * 0.6f;
                        // The frame is 8 x 4: scales give a box of w x h window pixels.
                        Direct_draw_sprite_ext(nullptr, 0, 0, x * sx, y * sy, w * sx / 8.0f, h * sy / 4.0f, angle,
                                               0xFFFFFF, 0.5f);
                        ++k;
                    }
        GR_Batch_Flush();
        *vertices = GR_Batch_Counters().verticesThisFrame - before;
        GR_SetRenderState(RS_FillMode, 3);
        Pixel_SetSkipEmptyQuads(true);
        return Frame();
    };
    for (const auto& v : views) {
        uint32_t all = 0, fewer = 0;
        const std::vector<uint8_t> drawn = draw(v.world, v.fill, false, &all);
        const std::vector<uint8_t> left = draw(v.world, v.fill, true, &fewer);
        bool lit = false;
        for (size_t i = 0; i + 3 < drawn.size(); i += 4)
            lit = lit || drawn[i] != 0x40 || drawn[i + 1] != 0x20 || drawn[i + 2] != 0x10;
        EXPECT_TRUE(lit) << v.what << ": the sprites lit nothing";
        EXPECT_TRUE(drawn == left) << v.what;
        if (v.fewer) {
            EXPECT_LT(fewer, all) << v.what << ": no sprite was left out";
        } else {
            EXPECT_EQ(fewer, all) << v.what << ": a sprite was left out";
        }
    }
}
