// Whole frames on the OpenGL device (offscreen driver): the batch, the
// built-in programs, fog, alpha test and lighting, read back from the back
// buffer through the device layer. A missing GL context is a failure.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Gfx_DeviceGL.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/StateObjectsM.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "shell/Game_Header.h"

namespace {
constexpr int W = 64, H = 64;

struct Rgb {
    int r, g, b;
};

class FrameGLTest : public ::testing::Test {
protected:
    SDL_Window* window = nullptr;
    gfx::Handle staging = 0;

    void SetUp() override
    {
        if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        gfx::PrepareWindowAttributes();
        window = SDL_CreateWindow("render", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        GR_SetDeviceFactory(nullptr);
        ASSERT_TRUE(GR_D3D_Init(window, W, H, 0));
        ASSERT_TRUE(GR_Batch_Init()) << gfx::LastShaderLog(GR_D3D_Device);
        GR_SetTextureFilter(false);
        gfx::Texture2DDesc sd;
        sd.width = W;
        sd.height = H;
        sd.format = gfx::Format::BGRA8;
        sd.usage = gfx::Usage::Staging;
        sd.bind = 0;
        sd.cpuAccess = gfx::CpuRead;
        ASSERT_EQ(GR_D3D_Device->CreateTexture2D(sd, nullptr, &staging), gfx::Result::Ok);
        g_IsVersion2 = true;
    }
    void TearDown() override
    {
        if (GR_D3D_Device && staging) GR_D3D_Device->Release(staging);
        GR_SetFog(false, 0, 0, 0);
        GR_SetAlphaTest(false);
        GR_SetLighting(false);
        GR_SetDepth(0);
        GR_Shutdown();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A frame begun, cleared to the test colour, with the room's 2-D view.
    void Begin(uint32_t clear = 0xFF204060u)
    {
        Start_Frame();
        GR_SetViewport(0, 0, W, H);
        GR_SetProjectionOrtho(0, 0, W, H, 0);
        Matrix identity;
        Matrix_SetIdentity(&identity);
        GR_SetMatrix(kMatrixWorld, &identity);
        GR_D3D_Clear(clear, 1.0f, 0, 3);
    }
    // The frame ended and blitted; the back buffer read back, then presented.
    std::vector<uint8_t> End()
    {
        GR_D3D_EndFrame();
        GR_D3D_BlitScreenTexture();
        gfx::Handle back = 0;
        EXPECT_EQ(GR_D3D_Device->GetBuffer(&back), gfx::Result::Ok);
        GR_D3D_Device->CopySubresourceRegion(staging, 0, 0, 0, back, 0, nullptr);
        gfx::Mapped m;
        EXPECT_EQ(GR_D3D_Device->Map(staging, 0, gfx::MapMode::Read, &m), gfx::Result::Ok);
        std::vector<uint8_t> px(size_t(W) * H * 4);
        for (int y = 0; y < H; ++y) std::memcpy(&px[size_t(y) * W * 4], static_cast<uint8_t*>(m.data) + y * m.rowPitch, W * 4);
        GR_D3D_Device->Unmap(staging, 0);
        GR_D3D_Present();
        return px;
    }
    static Rgb At(const std::vector<uint8_t>& px, int x, int y)
    {
        const uint8_t* p = &px[(size_t(y) * W + x) * 4];
        return Rgb{p[2], p[1], p[0]};
    }
    static void Near(Rgb got, Rgb want, const char* what)
    {
        EXPECT_LE(std::abs(got.r - want.r), 1) << what << " red " << got.r << " vs " << want.r;
        EXPECT_LE(std::abs(got.g - want.g), 1) << what << " green " << got.g << " vs " << want.g;
        EXPECT_LE(std::abs(got.b - want.b), 1) << what << " blue " << got.b << " vs " << want.b;
    }

    // Room-space rectangles as two triangles of each kind.
    static void ColourRect(float x0, float y0, float x1, float y1, uint32_t c)
    {
        auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexColour, 6));
        const float z = GR_GetDepth();
        v[0] = {x0, y0, z, c}, v[1] = {x1, y0, z, c}, v[2] = {x0, y1, z, c};
        v[3] = {x1, y0, z, c}, v[4] = {x1, y1, z, c}, v[5] = {x0, y1, z, c};
    }
    static void TexturedRect(D3DTexture* t, float x0, float y0, float x1, float y1, uint32_t c)
    {
        auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, t, kVertexTextured, 6));
        const float z = GR_GetDepth();
        v[0] = {0, 0, c, x0, y0, z}, v[1] = {1, 0, c, x1, y0, z}, v[2] = {0, 1, c, x0, y1, z};
        v[3] = {1, 0, c, x1, y0, z}, v[4] = {1, 1, c, x1, y1, z}, v[5] = {0, 1, c, x0, y1, z};
    }
    static void NormalRect(D3DTexture* t, float x0, float y0, float x1, float y1, uint32_t c)
    {
        auto* v = static_cast<VertexNormal*>(GR_Batch_Alloc(PR_TRIANGLELIST, t, kVertexNormal, 6));
        const float z = GR_GetDepth();
        auto V = [&](float x, float y, float u, float w) { return VertexNormal{x, y, z, 0, 0, -1, c, u, w}; };
        v[0] = V(x0, y0, 0, 0), v[1] = V(x1, y0, 1, 0), v[2] = V(x0, y1, 0, 1);
        v[3] = V(x1, y0, 1, 0), v[4] = V(x1, y1, 1, 1), v[5] = V(x0, y1, 0, 1);
    }
    // 2 x 2: red, green / blue, white.
    static D3DTexture* Checker()
    {
        const uint32_t px[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
        return D3DTexture_CreateFromPixels(px, 2, 2, nullptr);
    }
};
}  // namespace

TEST_F(FrameGLTest, ClearedFrameIsPresented)
{
    Begin(0xFF204060u);
    auto px = End();
    Near(At(px, 0, 0), {0x60, 0x40, 0x20}, "top left");
    Near(At(px, W - 1, H - 1), {0x60, 0x40, 0x20}, "bottom right");
}

TEST_F(FrameGLTest, EachProgramAtTwoDepths)
{
    D3DTexture* tex = Checker();
    for (float depth : {-500.0f, 2000.0f}) {
        GR_SetDepth(depth);
        Begin(0xFF000000u);
        ColourRect(0, 0, 32, 32, 0xFF00FFFFu);            // position and colour: yellow, top left
        TexturedRect(tex, 32, 0, 64, 32, 0xFFFFFFFFu);    // textured: the checker, top right
        NormalRect(tex, 0, 32, 32, 64, 0xFF808080u);      // unlit: checker x grey, bottom left
        GR_SetLighting(true);
        LightConstants lights = StateManager_Lights();
        lights.ambient[0] = lights.ambient[1] = lights.ambient[2] = 0.25f;
        lights.dir[0] = LightEntry{{0, 0, 1}, 0, {0.5f, 0.5f, 0.5f, 1}};
        StateManager_SetLights(lights);
        NormalRect(nullptr, 32, 32, 64, 64, 0xFFFFFFFFu);  // lit: 0.5 x white + 0.25
        GR_SetLighting(false);
        auto px = End();
        Near(At(px, 5, 5), {255, 255, 0}, "colour");
        Near(At(px, 36, 4), {255, 0, 0}, "texel 0,0");
        Near(At(px, 60, 4), {0, 255, 0}, "texel 1,0");
        Near(At(px, 36, 28), {0, 0, 255}, "texel 0,1");
        Near(At(px, 60, 28), {255, 255, 255}, "texel 1,1");
        Near(At(px, 4, 36), {128, 0, 0}, "unlit texel x grey");
        Near(At(px, 28, 60), {128, 128, 128}, "unlit white texel x grey");
        Near(At(px, 48, 48), {191, 191, 191}, "lit");
    }
    D3DTexture_Free(tex);
}

TEST_F(FrameGLTest, FogOnAndOff)
{
    D3DTexture* tex = Checker();
    // The view looks from z = -16000: a vertex at depth 50 lies 16050 away,
    // half-way between fog start 16000 and fog end 16100.
    GR_SetDepth(50);
    for (bool fog : {false, true}) {
        GR_SetFog(fog, 0xFF0000u, 16000, 16100);  // blue fog (0xBBGGRR)
        Begin(0xFF000000u);
        ColourRect(0, 0, 32, 32, 0xFF0000FFu);
        TexturedRect(tex, 32, 0, 64, 32, 0xFFFFFFFFu);
        auto px = End();
        if (fog) {
            Near(At(px, 5, 5), {128, 0, 128}, "fogged colour");
            Near(At(px, 36, 4), {128, 0, 128}, "fogged texel");
            Near(At(px, 60, 4), {0, 128, 128}, "fogged green texel");
        } else {
            Near(At(px, 5, 5), {255, 0, 0}, "colour");
            Near(At(px, 60, 4), {0, 255, 0}, "texel");
        }
    }
    D3DTexture_Free(tex);
}

TEST_F(FrameGLTest, AlphaTestOnAndOff)
{
    for (bool test : {false, true}) {
        GR_SetAlphaTest(test);
        GR_SetAlphaTestRef(0x80);
        Begin(0xFF000000u);
        ColourRect(0, 0, 32, 64, 0x400000FFu);  // red at alpha 0x40: below the reference
        ColourRect(32, 0, 64, 64, 0xC000FF00u);  // green at alpha 0xC0: above it
        auto px = End();
        if (test)
            Near(At(px, 10, 10), {0, 0, 0}, "discarded");
        else
            Near(At(px, 10, 10), {64, 0, 0}, "blended");
        Near(At(px, 50, 10), {0, 192, 0}, "kept");
    }
}
