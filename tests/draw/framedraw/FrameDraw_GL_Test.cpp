// The frame draw on the OpenGL device (offscreen driver), read back from the
// window: the application surface placed with its aspect kept, and a small
// room drawn end to end through a zoomed view and the GUI pass.
#include "FrameDraw_Support.h"

#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "draw/Draw_Clear.h"
#include "draw/Draw_Primitive.h"
#include "render/Draw_State.h"
#include "render/Graphics_FunctionsM.h"
#include "render/Matrix_Main.h"
#include "render/TexturesM.h"
#include "render/Texture_Table.h"

#include <cstring>
#include <functional>

namespace framedraw_test {
namespace {

uint32_t At(const std::vector<uint8_t>& px, int w, int x, int y)
{
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];  // 0xRRGGBB
}

struct FrameDrawGLTest : FrameDrawTest {
    void SetUp() override { SetUpWindow(1280, 720, true); }
};

// A red 640 x 480 surface drawn over the window or part of it.
TEST_F(FrameDrawGLTest, KeepAspectLetterboxesOrPillarboxes)
{
    constexpr int WW = 1280, WH = 720;
    const gfx::Handle staging = gltest::MakeStaging(WW, WH);
    ASSERT_NE(staging, 0u);
    const int32_t surface = Surface_Create(640, 480, -1);
    ASSERT_GE(surface, 0);
    ASSERT_TRUE(Surface_SetTarget(0, surface));
    Draw_Clear(0xFF0000FFu);
    ASSERT_TRUE(Surface_ResetTarget());

    struct Case {
        const char* name;
        int32_t w, h;
        bool keep;
        int32_t left, top, right, bottom;  // expected red area, right and bottom exclusive
    };
    const Case cases[] = {
        {"pillarbox", 1280, 720, true, 160, 0, 1120, 720},
        {"letterbox", 640, 720, true, 0, 120, 640, 600},
        {"stretched", 1280, 720, false, 0, 0, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gltest::BeginFrame(WW, WH, 0xFF000000u);
        AppSurface_Draw(surface, 0, 0, c.w, c.h, c.keep, false, true);
        const std::vector<uint8_t> px = gltest::EndFrame(staging, WW, WH);
        const int my = (c.top + c.bottom) / 2, mx = (c.left + c.right) / 2;
        EXPECT_EQ(At(px, WW, c.left, my), 0xFF0000u);
        EXPECT_EQ(At(px, WW, c.right - 1, my), 0xFF0000u);
        EXPECT_EQ(At(px, WW, mx, c.top), 0xFF0000u);
        EXPECT_EQ(At(px, WW, mx, c.bottom - 1), 0xFF0000u);
        // Black just outside, where the area does not reach the window's edge.
        EXPECT_TRUE(c.left == 0 || At(px, WW, c.left - 1, my) == 0u);
        EXPECT_TRUE(c.right == WW || At(px, WW, c.right, my) == 0u);
        EXPECT_TRUE(c.top == 0 || At(px, WW, mx, c.top - 1) == 0u);
        EXPECT_TRUE(c.bottom == WH || At(px, WW, mx, c.bottom) == 0u);
    }
    GR_D3D_Device->Release(staging);
}

// A window-sized surface of distinct pixels, some translucent, reaches the
// window texel for texel, whether the device copies it or it is drawn; with
// the world moved the surface is drawn where the matrices put it.
TEST_F(FrameDrawGLTest, WholeSurfaceArrivesTexelForTexel)
{
    constexpr int WW = 1280, WH = 720;
    const gfx::Handle staging = gltest::MakeStaging(WW, WH);
    ASSERT_NE(staging, 0u);
    const int32_t surface = Surface_Create(WW, WH, -1);
    ASSERT_GE(surface, 0);
    const auto texel = [](int x, int y) {
        return uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF) << 16 |
               (x >= 600 && x < 700 ? 0x80000000u : 0xFF000000u);
    };
    std::vector<uint32_t> pattern(size_t(WW) * WH);
    for (int y = 0; y < WH; ++y)
        for (int x = 0; x < WW; ++x) pattern[size_t(y) * WW + x] = texel(x, y);
    D3DTexture* texture = Texture_GetD3DTexture(Surface_Get(surface)->texture);
    GR_WriteTexturePixels(reinterpret_cast<const uint8_t*>(pattern.data()), texture, 0, 0, WW, WH);
    const auto rgb = [&](int x, int y) {  // 0xRRGGBB of the pattern
        const uint32_t t = texel(x, y);
        return (t & 0xFFu) << 16 | (t & 0xFF00u) | (t >> 16 & 0xFFu);
    };

    struct Case {
        const char* name;
        float worldX;  // the world matrix's move to the right
    };
    for (const Case& c : {Case{"one to one", 0.0f}, Case{"world moved", 100.0f}}) {
        SCOPED_TRACE(c.name);
        gltest::BeginFrame(WW, WH, 0xFF000000u);
        Matrix world;
        Matrix_SetIdentity(&world);
        world.m[12] = c.worldX;
        GR_SetMatrix(kMatrixWorld, &world);
        AppSurface_Draw(surface, 0, 0, WW, WH, false, false, true);
        const std::vector<uint8_t> px = gltest::EndFrame(staging, WW, WH);
        const int dx = int(c.worldX);
        for (int y : {0, 1, 255, 256, 359, 719})
            for (int x : {0, 1, 99, 300, 599, 650, 1000, 1179})
                ASSERT_EQ(At(px, WW, x + dx, y), rgb(x, y)) << x << "," << y;
        EXPECT_TRUE(dx == 0 || At(px, WW, dx - 1, 10) == 0u);
    }
    GR_D3D_Device->Release(staging);
}

// A surface that holds one colour is drawn over the window by a clear: each
// case is drawn with fills by clear allowed and refused (the plain draw),
// and the two frames must agree byte for byte. The cases that write into
// the surface after its clear (a draw, pixels written, a device copy) show
// that the device forgets the colour; translucent colours, a target the
// draw leaves partly uncovered and a kept aspect take the draw.
TEST_F(FrameDrawGLTest, AOneColourSurfaceFillsTheTargetAsItsDrawWould)
{
    constexpr int WW = 1280, WH = 720, SW = 640, SH = 480;
    const gfx::Handle staging = gltest::MakeStaging(WW, WH);
    ASSERT_NE(staging, 0u);
    const int32_t surface = Surface_Create(SW, SH, -1), other = Surface_Create(SW, SH, -1);
    ASSERT_GE(surface, 0);
    ASSERT_GE(other, 0);
    D3DTexture* texture = Texture_GetD3DTexture(Surface_Get(surface)->texture);
    D3DTexture* otherTexture = Texture_GetD3DTexture(Surface_Get(other)->texture);
    ASSERT_TRUE(Surface_SetTarget(0, other));
    Draw_Clear(0xFF336699u);
    Draw_SetAlpha(1.0f);
    Draw_SetColour(0x00FF00);
    Draw_Rectangle(100, 100, 200, 150, false);
    ASSERT_TRUE(Surface_ResetTarget());
    const std::vector<uint32_t> patch(16 * 16, 0xFF0000FFu);

    struct Case {
        const char* name;
        uint32_t clear;                 // 0xAABBGGRR
        std::function<void()> after;    // with the surface the target, after its clear
        bool filter, keepAspect;
        float worldX;
        bool byClear;                   // drawn without a device draw
    };
    const Case cases[] = {
        {"one colour, scaled", 0xFF204060u, [] {}, false, false, 0, true},
        {"one colour, filtered", 0xFF204060u, [] {}, true, false, 0, true},
        {"one colour, black", 0xFF000000u, [] {}, false, false, 0, true},
        {"a rectangle drawn on it", 0xFF204060u, [] {
             Draw_SetAlpha(1.0f);
             Draw_SetColour(0xFFFFFF);
             Draw_Rectangle(10, 10, 40, 30, false);
         }, false, false, 0, false},
        {"pixels written into it", 0xFF204060u, [&] {
             GR_WriteTexturePixels(reinterpret_cast<const uint8_t*>(patch.data()), texture, 300, 200, 16, 16);
         }, false, false, 0, false},
        {"another surface copied into it", 0xFF204060u, [&] {
             GR_Batch_Flush();
             GR_D3D_Device->CopySubresourceRegion(texture->gpu->texture, 0, 0, 0, otherTexture->gpu->texture, 0,
                                                  nullptr);
         }, false, false, 0, false},
        {"a translucent colour", 0x80204060u, [] {}, false, false, 0, false},
        {"its aspect kept", 0xFF204060u, [] {}, false, true, 0, false},
        {"the world moved", 0xFF204060u, [] {}, false, false, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> frames[2];
        for (int clearing = 0; clearing < 2; ++clearing) {
            GR_SetFillByClear(clearing == 1);
            ASSERT_TRUE(Surface_SetTarget(0, surface));
            Draw_Clear(c.clear);
            c.after();
            ASSERT_TRUE(Surface_ResetTarget());
            gltest::BeginFrame(WW, WH, 0xFF102030u);
            Matrix world;
            Matrix_SetIdentity(&world);
            world.m[12] = c.worldX;
            GR_SetMatrix(kMatrixWorld, &world);
            const uint32_t draws = GR_Batch_Counters().drawCalls;
            AppSurface_Draw(surface, 0, 0, WW, WH, c.keepAspect, c.filter, true);
            if (clearing == 1) {
                EXPECT_EQ(GR_Batch_Counters().drawCalls == draws, c.byClear);
            }
            frames[clearing] = gltest::EndFrame(staging, WW, WH);
        }
        ASSERT_EQ(frames[0].size(), frames[1].size());
        EXPECT_EQ(std::memcmp(frames[0].data(), frames[1].data(), frames[0].size()), 0);
    }
    GR_SetFillByClear(true);
    GR_D3D_Device->Release(staging);
}

void DrawGreenSquare(CInstance*, CInstance*)
{
    Draw_SetAlpha(1.0f);
    Draw_SetColour(0x00FF00);
    Draw_Rectangle(10, 10, 19, 19, false);
}
void DrawBlueCorner(CInstance*, CInstance*)
{
    Draw_SetAlpha(1.0f);
    Draw_SetColour(0xFF0000);
    Draw_Rectangle(0, 0, 5, 5, false);
}

struct SmallRoomGLTest : FrameDrawTest {
    std::vector<int32_t> textures;
    void SetUp() override { SetUpWindow(64, 48, true); }
    // A background of size x size pixels of one colour (R, G, B, A bytes).
    int32_t PlainBackground(int size, uint32_t rgba)
    {
        const int32_t index = Background_Create();
        CBackground* bg = Background_Get(index);
        bg->CreateColour(size, size, 0, false);
        const std::vector<uint32_t> pixels(size_t(size) * size, rgba);
        const int32_t texture = Texture_CreateFromPixels(size, size, pixels.data(), uint32_t(pixels.size() * 4));
        textures.push_back(texture);
        bg->GetPageEntry()->page = int16_t(texture);
        return index;
    }
};

// A red room with a green square seen through a view of half its size (so
// twice as large), drawn into the application surface and from there into
// the window, then a blue corner in GUI coordinates.
TEST_F(SmallRoomGLTest, SmallRoomIsDrawnEndToEnd)
{
    constexpr int WW = 64, WH = 48;
    const gfx::Handle staging = gltest::MakeStaging(WW, WH);
    ASSERT_NE(staging, 0u);
    const int32_t square = code.Add("lxs_green_square", DrawGreenSquare);
    const int32_t corner = code.Add("lxs_blue_corner", DrawBlueCorner);
    code.Install();
    ObjectDef obj("obj");
    obj.events = {{EVENT_DRAW, 0, square}, {EVENT_DRAW, 64, corner}};
    RoomDef room("rm");
    room.width = WW, room.height = WH;
    room.flags = 1;  // views on
    room.instances.push_back(InstanceDef(0, 0, 0, 100001));
    Build({obj}, room);
    live->m_colour = 0x0000FF;  // red
    live->m_showColour = true;
    RoomView& v = live->m_views[0];
    v.visible = true;
    v.x = v.y = 0, v.width = 32, v.height = 24;
    v.portX = v.portY = 0, v.portWidth = WW, v.portHeight = WH;
    // A white background behind everything and a yellow foreground over the
    // square, each drawn once (not tiled).
    Background_FreeAll();
    const int32_t white = PlainBackground(8, 0xFFFFFFFFu);
    const int32_t yellow = PlainBackground(4, 0xFF00FFFFu);
    live->m_backgrounds[0] = {true, false, white, 24, 0, false, false, 0, 0, 1, 1, 0xFFFFFF, 1};
    live->m_backgrounds[1] = {true, true, yellow, 12, 12, false, false, 0, 0, 1, 1, 0xFFFFFF, 1};

    Start_Frame();
    DrawRoom();
    const std::vector<uint8_t> px = gltest::EndFrame(staging, WW, WH);
    EXPECT_EQ(At(px, WW, 56, 8), 0xFFFFFFu);   // background, zoomed: 48..63 x 0..15
    EXPECT_EQ(At(px, WW, 27, 27), 0xFFFF00u);  // foreground over the square: 24..31
    EXPECT_EQ(At(px, WW, 35, 35), 0x00FF00u);  // the square, zoomed: 20..39
    EXPECT_TRUE(AppSurface_InUse());
    EXPECT_EQ(At(px, WW, 50, 40), 0xFF0000u);  // room colour
    EXPECT_EQ(At(px, WW, 16, 30), 0xFF0000u);
    EXPECT_EQ(At(px, WW, 42, 30), 0xFF0000u);
    EXPECT_EQ(At(px, WW, 2, 2), 0x0000FFu);    // GUI corner, not zoomed
    EXPECT_EQ(At(px, WW, 8, 2), 0xFF0000u);
    GR_D3D_Device->Release(staging);
    Background_FreeAll();
    for (int32_t t : textures) Texture_Free(t);
}

}  // namespace
}  // namespace framedraw_test
