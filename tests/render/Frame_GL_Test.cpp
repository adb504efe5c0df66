// Whole frames on the OpenGL device (offscreen driver): the batch, the
// built-in programs, fog, alpha test and lighting, read back from the back
// buffer through the device layer. A missing GL context is a failure.
#include <gtest/gtest.h>

#include <SDL.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "render/Draw_State.h"
#include "platform/Gfx_DeviceGL.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Graphics_FunctionsM.h"
#include "render/Image_Codecs.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/StateObjectsM.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "runtime/Console.h"
#include "gamedata/Game_Header.h"
#include "support/GL_Window.h"
#include "support/Kept_Pacing.h"

namespace {
constexpr int W = 64, H = 64;

struct Rgb {
    int r, g, b;
};

class FrameGLTest : public ::testing::Test {
protected:
    KeptPacing keptPacing;
    SDL_Window* window = nullptr;
    gfx::Handle staging = 0;

    void SetUp() override
    {
        window = gltest::OpenWindow("render", W, H);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(gltest::StartDevice(window, W, H));
        GR_SetTextureFilter(false);
        staging = gltest::MakeStaging(W, H);
        ASSERT_NE(staging, 0u);
        g_GameHeader.version2 = true;
    }
    void TearDown() override
    {
        if (GR_D3D_Device && staging) GR_D3D_Device->Release(staging);
        GR_SetFog(false, 0, 0, 0);
        GR_SetAlphaTest(false);
        GR_SetLighting(false);
        GR_SetDepth(0);
        GR_SetTextureScale(1);
        Draw_ResetDefaults();
        Draw_SetCornerIds(false);
        GR_Shutdown();
        gltest::CloseWindow(window);
        g_GameHeader.version2 = false;
    }

    // A frame begun, cleared to the test colour, with the room's 2-D view.
    void Begin(uint32_t clear = 0xFF204060u)
    {
        gltest::BeginFrame(W, H, clear);
    }
    // The frame ended and blitted; the back buffer read back, then presented.
    std::vector<uint8_t> End()
    {
        return gltest::EndFrame(staging, W, H);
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
    // A quad in the draw state's corner colours, untextured.
    static void DrawStateQuad(float x0, float y0, float x1, float y1)
    {
        uint32_t c[4];  // TL, TR, BR, BL
        GR_QuadColours(c);
        auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, nullptr, kVertexColour, 4));
        const float z = GR_GetDepth();
        v[0] = {x0, y0, z, c[0]}, v[1] = {x1, y0, z, c[1]}, v[2] = {x0, y1, z, c[3]}, v[3] = {x1, y1, z, c[2]};
    }
    // An 8-bit RGBA PNG file of the given pixels (0xAABBGGRR words).
    static std::vector<uint8_t> Png(const std::vector<uint32_t>& px, int w, int h)
    {
        png_image img;
        std::memset(&img, 0, sizeof img);
        img.version = PNG_IMAGE_VERSION;
        img.width = uint32_t(w);
        img.height = uint32_t(h);
        img.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr));
        std::vector<uint8_t> out(size);
        EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr));
        out.resize(size);
        return out;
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

// The blit draws at depth 0 with identity matrices: fog reaches it only with
// a start below 0 (here half-way to the end), and its own alpha test is off.
TEST_F(FrameGLTest, BlitKeepsTheTexelsUnlessItsDepthIsFogged)
{
    struct Case {
        bool fog;
        double start, end;
        bool alphaTest;
        Rgb want;
    };
    const Case cases[] = {
        {false, 0, 0, false, {0x60, 0x40, 0x20}},
        {true, 0, 100, false, {0x60, 0x40, 0x20}},
        {true, 16000, 16100, true, {0x60, 0x40, 0x20}},
        {true, -100, 100, false, {0x30, 0x20, 0x90}},
    };
    for (const Case& c : cases) {
        GR_SetFog(c.fog, 0xFF0000u, c.start, c.end);
        GR_SetAlphaTest(c.alphaTest);
        GR_SetAlphaTestRef(0xFF);
        Begin(0x00204060u);  // alpha 0: below any reference
        auto px = End();
        Near(At(px, 0, 0), c.want, c.fog ? "fog" : "no fog");
        Near(At(px, W - 1, H - 1), c.want, "bottom right");
    }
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

// Draws without fog or alpha test take shorter pixel programs: switching
// either state on and off again between frames must switch the program back
// and forth, textured and untextured alike.
TEST_F(FrameGLTest, PixelProgramsFollowFogAndAlphaTestBothWays)
{
    D3DTexture* tex = Checker();
    GR_SetDepth(50);  // half-way into the fog below
    GR_SetAlphaTestRef(0x80);
    struct Case {
        bool fog, alphaTest;
        Rgb colour, texel, faint;
    };
    const Case cases[] = {
        {false, false, {255, 0, 0}, {0, 255, 0}, {64, 0, 0}},
        {true, false, {128, 0, 128}, {0, 128, 128}, {32, 0, 32}},
        {false, false, {255, 0, 0}, {0, 255, 0}, {64, 0, 0}},
        {false, true, {255, 0, 0}, {0, 255, 0}, {0, 0, 0}},
        {false, false, {255, 0, 0}, {0, 255, 0}, {64, 0, 0}},
    };
    for (const Case& c : cases) {
        GR_SetFog(c.fog, 0xFF0000u, 16000, 16100);
        GR_SetAlphaTest(c.alphaTest);
        Begin(0xFF000000u);
        ColourRect(0, 0, 32, 32, 0xFF0000FFu);
        TexturedRect(tex, 32, 0, 64, 32, 0xFFFFFFFFu);
        ColourRect(0, 32, 32, 64, 0x400000FFu);  // red at alpha 0x40: below the reference
        auto px = End();
        Near(At(px, 5, 5), c.colour, "colour");
        Near(At(px, 60, 4), c.texel, "texel");
        Near(At(px, 5, 40), c.faint, "faint colour");
    }
    GR_SetFog(false, 0, 0, 0);
    GR_SetAlphaTest(false);
    D3DTexture_Free(tex);
}

// Under a 2-D view the built-in programs are the 2-D pairs; a perspective
// projection drawn next in the same frame must bring the full programs back. The quad's right edge is three times as far as its left, so the
// texture's middle lands at the screen's middle (x 32) when interpolated
// correctly, and at x 21 if interpolated in screen space.
TEST_F(FrameGLTest, PerspectiveDrawsInterpolateCorrectlyAfterTwoDDraws)
{
    D3DTexture* tex = Checker();
    Begin(0xFF000000u);
    TexturedRect(tex, 0, 0, 64, 8, 0xFFFFFFFFu);  // the 2-D programs first
    Matrix identity, persp;
    Matrix_SetIdentity(&identity);
    Matrix_BuildPerspective(&persp, 2, 2, 1, 10);
    GR_SetMatrices(&identity, &identity, &persp);
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, tex, kVertexTextured, 6));
    const uint32_t c = 0xFFFFFFFFu;
    const VertexTextured nearTop{0, 0.25f, c, -1, 0.5f, 1}, nearBottom{0, 0.25f, c, -1, -0.5f, 1};
    const VertexTextured farTop{1, 0.25f, c, 1, 0.5f, 3}, farBottom{1, 0.25f, c, 1, -0.5f, 3};
    v[0] = nearTop, v[1] = farTop, v[2] = nearBottom, v[3] = farTop, v[4] = farBottom, v[5] = nearBottom;
    auto px = End();
    const Rgb leftTexel = At(px, 8, 32), rightTexel = At(px, 40, 32), between = At(px, 26, 32);
    ASSERT_NE(leftTexel.g, rightTexel.g) << "the two texels differ";
    Near(between, leftTexel, "between the screen-space and the true middle");
    Near(At(px, 8, 1), leftTexel, "the 2-D quad's left texel");
    D3DTexture_Free(tex);
}

// The 2-D programs (a projection that leaves w at 1) draw exactly what the
// full programs draw: the same projection scaled by 2 gives every vertex the
// same place with w at 2, which takes the full programs. Rectangles at
// fractional places and scales, filtered or not, white (the texel alone, or
// cut where the page's alpha is only 0 or 1), tinted, translucent and
// untextured in corner colours.
TEST_F(FrameGLTest, TwoDProgramsDrawWhatTheFullProgramsDraw)
{
    std::vector<uint32_t> page(5 * 3);
    for (size_t i = 0; i < page.size(); ++i) page[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    std::vector<uint32_t> binary = page;
    binary[4] = binary[7] = 0x00FFFFFFu;
    D3DTexture* opaque = D3DTexture_CreateFromPixels(page.data(), 5, 3, nullptr);
    D3DTexture* cut = D3DTexture_CreateFromPixels(binary.data(), 5, 3, nullptr);
    struct Case {
        const char* what;
        D3DTexture* texture;  // null: untextured
        uint32_t colour;
        bool filter;
    };
    const Case cases[] = {
        {"white", opaque, 0xFFFFFFFFu, false},
        {"white filtered", opaque, 0xFFFFFFFFu, true},
        {"white on a page of clear and opaque texels", cut, 0xFFFFFFFFu, false},
        {"tinted", opaque, 0xFF80C0FFu, false},
        {"tinted filtered", opaque, 0xFF80C0FFu, true},
        {"translucent", cut, 0x80FFFFFFu, true},
        {"untextured", nullptr, 0xFF40C080u, false},
        {"untextured translucent", nullptr, 0x9040C080u, false},
    };
    auto frame = [&](const Case& c, float wScale) {
        GR_SetTextureFilter(c.filter);
        Begin(0xFF204060u);
        Matrix projection;
        GR_GetMatrix(kMatrixProjection, &projection);
        for (float& m : projection.m) m *= wScale;
        GR_SetMatrix(kMatrixProjection, &projection);
        const float rects[][4] = {{3.4f, 5.6f, 40.7f, 29.3f}, {30.25f, 31.5f, 63.0f, 62.75f}, {0, 44, 17, 61}};
        for (const auto& r : rects) {
            if (c.texture) {
                TexturedRect(c.texture, r[0], r[1], r[2], r[3], c.colour);
            } else {
                auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexColour, 6));
                const uint32_t other = (c.colour & 0xFF000000u) | 0x00FF2010u;
                v[0] = {r[0], r[1], 0, c.colour}, v[1] = {r[2], r[1], 0, other}, v[2] = {r[0], r[3], 0, other};
                v[3] = {r[2], r[1], 0, other}, v[4] = {r[2], r[3], 0, c.colour}, v[5] = {r[0], r[3], 0, other};
            }
        }
        return End();
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> twoD = frame(c, 1.0f), full = frame(c, 2.0f);
        ASSERT_EQ(twoD.size(), full.size());
        size_t differing = 0, drawn = 0;
        for (size_t i = 0; i < twoD.size(); i += 4) {
            differing += std::memcmp(&twoD[i], &full[i], 3) != 0;
            drawn += At(twoD, int(i / 4 % W), int(i / 4 / W)).r != 0x60;
        }
        EXPECT_EQ(differing, 0u) << c.what;
        EXPECT_GT(drawn, size_t(W * H / 4)) << c.what;
    }
    GR_SetTextureFilter(false);
    D3DTexture_Free(opaque);
    D3DTexture_Free(cut);
}

// A batch whose vertices are all opaque white draws the texel alone; one
// tinted or translucent vertex anywhere in the batch keeps the multiply.
TEST_F(FrameGLTest, OnlyAllWhiteBatchesSkipTheColour)
{
    D3DTexture* tex = Checker();
    struct Case {
        const char* what;
        uint32_t second;  // the colour of the batch's second quad
        Rgb want;         // its top-left texel (red) over black
    };
    const Case cases[] = {
        {"white", 0xFFFFFFFFu, {255, 0, 0}},
        {"grey tint", 0xFF808080u, {128, 0, 0}},
        {"white at half alpha", 0x80FFFFFFu, {128, 0, 0}},
    };
    for (const Case& c : cases) {
        Begin(0xFF000000u);
        TexturedRect(tex, 0, 0, 32, 32, 0xFFFFFFFFu);
        TexturedRect(tex, 32, 0, 64, 32, c.second);
        auto px = End();
        Near(At(px, 4, 4), {255, 0, 0}, c.what);
        Near(At(px, 36, 4), c.want, c.what);
    }
    D3DTexture_Free(tex);
}

// White quads of a page whose alpha is only 0 or 255 draw with blending
// off and clear texels cut away. Each case draws the page white on the left
// and with green 254 on the right, which always blends; red and blue must
// match exactly. A page with any other alpha, a filtered or additive draw,
// or a write that brings partial alpha in keeps the blend.
TEST_F(FrameGLTest, CutTexelsDrawWhatTheBlendDraws)
{
    // 4 x 4: opaque colours and clear texels that still carry a colour.
    const std::vector<uint32_t> binary = {
        0xFF0000FFu, 0x00FFFFFFu, 0xFF00FF00u, 0x0000FF00u,
        0x00FF00FFu, 0xFFFF0000u, 0x000000FFu, 0xFFFFFFFFu,
        0xFF808080u, 0x00000000u, 0xFF2040C0u, 0x00C08040u,
        0x00FFFFFFu, 0xFF000000u, 0x00FF0000u, 0xFF00FFFFu,
    };
    std::vector<uint32_t> partial = binary;
    partial[1] = 0x80FFFFFFu;
    enum Write { kNone, kUpload, kUpdateRect, kWritePixels };
    struct Case {
        const char* what;
        const std::vector<uint32_t>* made;
        Write write;  // how `partial` reaches the page after it is made
        bool filter;
        int blendMode;
        bool marked;  // the page is marked binary when drawn
    };
    const Case cases[] = {
        {"binary page", &binary, kNone, false, 0, true},
        {"page with a half-clear texel", &partial, kNone, false, 0, false},
        {"binary page uploaded again with partial alpha", &binary, kUpload, false, 0, false},
        {"binary page with a partial rectangle updated", &binary, kUpdateRect, false, 0, false},
        {"binary page with partial pixels written", &binary, kWritePixels, false, 0, false},
        {"binary page filtered", &binary, kNone, true, 0, true},
        {"binary page added", &binary, kNone, false, 1, true},
    };
    for (const Case& c : cases) {
        D3DTexture* tex = D3DTexture_CreateFromPixels(c.made->data(), 4, 4, nullptr);
        D3DTexture_Prefetch(tex);
        if (c.write == kUpload) D3DTexture_Upload(tex, partial.data(), 4, 4);
        if (c.write == kUpdateRect) {
            std::memcpy(tex->pixels, partial.data(), 16 * 4);
            D3DTexture_UpdateRect(tex, 1, 0, 1, 1);
        }
        if (c.write == kWritePixels)
            GR_WriteTexturePixels(reinterpret_cast<const uint8_t*>(partial.data()), tex, 0, 0, 4, 4);
        ASSERT_NE(tex->gpu, nullptr) << c.what;
        EXPECT_EQ((tex->gpu->flags & kGpuAlphaBinary) != 0, c.marked) << c.what;
        GR_SetTextureFilter(c.filter);
        GR_SetBlendMode(c.blendMode);
        Begin(0xFF204060u);
        TexturedRect(tex, 0, 8, 28, 36, 0xFFFFFFFFu);
        GR_Batch_Flush();
        TexturedRect(tex, 32, 8, 60, 36, 0xFFFFFEFFu);
        auto px = End();
        int mismatches = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < 28; ++x) {
                const Rgb a = At(px, x, y), b = At(px, x + 32, y);
                if (a.r != b.r || a.b != b.b || std::abs(a.g - b.g) > 1) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << c.what;
        GR_SetBlendMode(0);
        GR_SetTextureFilter(false);
        D3DTexture_Free(tex);
    }
}

// Under the normal blend an opaque source replaces the pixel, so batches of
// opaque untextured vertices (or of shapes on the plain white texture) draw
// with blending off. Each case draws two quads in one batch over the clear
// colour (0x60, 0x40, 0x20): the first opaque, the second in the case's
// colour; a translucent vertex anywhere in the batch, or another blend mode,
// must keep the blend for the whole batch.
TEST_F(FrameGLTest, OpaqueShapesDrawWhatTheBlendDraws)
{
    enum Kind { kColour, kShape };
    struct Case {
        const char* what;
        Kind kind;
        uint32_t second;  // 0xAABBGGRR
        int blendMode;
        Rgb first, want;  // the two quads' pixels
    };
    const Case cases[] = {
        {"opaque colours", kColour, 0xFF00FF00u, 0, {255, 0, 0}, {0, 255, 0}},
        {"opaque shapes on the white texture", kShape, 0xFF00FF00u, 0, {255, 0, 0}, {0, 255, 0}},
        {"a translucent colour quad in the batch", kColour, 0x8000FF00u, 0, {255, 0, 0}, {0x30, 0xA0, 0x10}},
        {"a translucent shape in the batch", kShape, 0x8000FF00u, 0, {255, 0, 0}, {0x30, 0xA0, 0x10}},
        {"opaque colours added", kColour, 0xFF00FF00u, 1, {255, 0x40, 0x20}, {0x60, 255, 0x20}},
        {"opaque shapes added", kShape, 0xFF00FF00u, 1, {255, 0x40, 0x20}, {0x60, 255, 0x20}},
    };
    for (const Case& c : cases) {
        GR_SetBlendMode(c.blendMode);
        Begin(0xFF204060u);
        for (int q = 0; q < 2; ++q) {
            const uint32_t colour = q == 0 ? 0xFF0000FFu : c.second;
            const float x0 = 32.0f * float(q), x1 = x0 + 32;
            if (c.kind == kColour) {
                ColourRect(x0, 0, x1, 32, colour);
                continue;
            }
            float u = 0, v = 0;
            VertexTextured* t = GR_Batch_AllocShape(PR_TRIANGLELIST, 6, &u, &v);
            const float z = GR_GetDepth();
            t[0] = {u, v, colour, x0, 0, z}, t[1] = {u, v, colour, x1, 0, z}, t[2] = {u, v, colour, x0, 32, z};
            t[3] = {u, v, colour, x1, 0, z}, t[4] = {u, v, colour, x1, 32, z}, t[5] = {u, v, colour, x0, 32, z};
        }
        auto px = End();
        Near(At(px, 16, 16), c.first, c.what);
        Near(At(px, 48, 16), c.want, c.what);
        Near(At(px, 16, 48), {0x60, 0x40, 0x20}, c.what);
        GR_SetBlendMode(0);
    }
}

TEST_F(FrameGLTest, QuadsTakeTheDrawColourAndAlpha)
{
    // Over a clear of (0x60, 0x40, 0x20): source x a + background x (1 - a),
    // a being the stored alpha byte (alpha x 255 truncated).
    struct Case {
        const char* what;
        int32_t colour;      // 0xBBGGRR
        float alpha;
        uint32_t wordTop;    // top byte left in the colour word, not the alpha
        bool cornerIds;
    };
    const Case cases[] = {
        {"opaque orange", 0x2080FF, 1.0f, 0xFF, false},
        {"half white", 0xFFFFFF, 0.5f, 0xFF, false},
        {"quarter blue", 0xFF0000, 0.25f, 0xFF, false},
        {"alpha byte wins over the word", 0x0000FF, 1.0f, 0x00, false},
        {"corner ids on", 0x00FF00, 0.75f, 0xFF, true},
        {"invisible", 0x00FFFF, 0.0f, 0xFF, false},
    };
    for (const Case& c : cases) {
        Draw_SetAlpha(c.alpha);
        Draw_SetColour(c.colour);
        Draw_SetColourWord((uint32_t(c.colour) & 0xFFFFFFu) | (c.wordTop << 24));
        Draw_SetCornerIds(c.cornerIds);
        Begin(0xFF204060u);
        DrawStateQuad(8, 8, 56, 56);
        auto px = End();
        const int a = Draw_GetAlphaByte();
        auto mix = [a](int src, int dst) { return (src * a + dst * (255 - a) + 127) / 255; };
        const Rgb want{mix(c.colour & 0xFF, 0x60), mix((c.colour >> 8) & 0xFF, 0x40), mix((c.colour >> 16) & 0xFF, 0x20)};
        for (auto [x, y] : {std::pair{10, 10}, {54, 10}, {54, 54}, {10, 54}, {32, 32}}) Near(At(px, x, y), want, c.what);
        Near(At(px, 2, 2), {0x60, 0x40, 0x20}, "outside");
    }
}

TEST_F(FrameGLTest, PngPageIsDecodedAtFirstUseAndHalvedByTheScale)
{
    // 4 x 4 in four 2 x 2 quadrants: red, green / blue, white.
    std::vector<uint32_t> img(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            img[size_t(y) * 4 + x] = y < 2 ? (x < 2 ? 0xFF0000FFu : 0xFF00FF00u) : (x < 2 ? 0xFFFF0000u : 0xFFFFFFFFu);
    const std::vector<uint8_t> file = Png(img, 4, 4);
    TextureSize size{};
    D3DTexture* t = D3DTexture_CreateFromBlob(file.data(), uint32_t(file.size()), &size);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(size.width, 4);
    EXPECT_EQ(size.height, 4);
    EXPECT_EQ(size.kind, TK_RGBA8);
    EXPECT_EQ(t->gpu, nullptr) << "nothing is decoded before the page is drawn";
    EXPECT_EQ(t->pixels, nullptr);

    for (int32_t scale : {1, 2}) {
        GR_SetTextureScale(scale);
        D3DTexture_Flush(t);  // the next use builds the page again
        Begin(0xFF000000u);
        TexturedRect(t, 0, 0, 64, 64, 0xFFFFFFFFu);
        auto px = End();
        ASSERT_NE(t->gpu, nullptr);
        EXPECT_EQ(t->gpu->desc.width, scale == 1 ? 4u : 2u);
        EXPECT_EQ(t->gpu->desc.height, scale == 1 ? 4u : 2u);
        EXPECT_EQ(t->width, 4) << "the page keeps its size";
        EXPECT_EQ(g_PNGDecode.pixels, nullptr) << "the decode is dropped after the upload";
        Near(At(px, 8, 8), {255, 0, 0}, "red quadrant");
        Near(At(px, 56, 8), {0, 255, 0}, "green quadrant");
        Near(At(px, 8, 56), {0, 0, 255}, "blue quadrant");
        Near(At(px, 56, 56), {255, 255, 255}, "white quadrant");
    }
    D3DTexture_Free(t);
}

TEST_F(FrameGLTest, PngPageThatWillNotDecodeDrawsNothing)
{
    std::vector<uint32_t> img(64, 0xFF0000FFu);
    std::vector<uint8_t> file = Png(img, 8, 8);
    // Keep the signature and header; spoil the image data after them.
    for (size_t i = 40; i < file.size(); ++i) file[i] ^= 0x5A;
    TErrStreamConsole log;
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = &log;
    D3DTexture* t = D3DTexture_CreateFromBlob(file.data(), uint32_t(file.size()), nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 8);
    EXPECT_EQ(log.Length(), 0u) << "the header alone is read at creation";
    for (int frame = 0; frame < 2; ++frame) {
        Begin(0xFF204060u);
        TexturedRect(t, 0, 0, 64, 64, 0xFFFFFFFFu);
        auto px = End();
        Near(At(px, 32, 32), {0x60, 0x40, 0x20}, "background untouched");
    }
    g_DebugConsole = saved;
    // The codec's own line, once: the page is not decoded again on the second frame.
    const std::string text = log.Text();
    const std::string line = "ReadPNG :: a PNG error occured";
    const size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << text;
    EXPECT_EQ(g_PNGDecode.pixels, nullptr);
    EXPECT_EQ(t->width, 8);
    D3DTexture_Free(t);
}
