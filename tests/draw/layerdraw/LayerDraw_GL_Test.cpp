// Layers drawn on OpenGL (offscreen driver) and read back: overlapping layers
// end with the one of smaller depth on top, a background element without a
// sprite fills the view's port in its translucent colour whatever the view's
// matrices, and a tile map over a cropped page entry lands pixel for pixel
// where the same map over the uncropped image does.
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/GL_Window.h"
#include "LayerDraw_Support.h"
#include "draw/Sprite_Draw.h"
#include "render/TexturesM.h"

using namespace layerdraw_test;

namespace {

constexpr int W = 64, H = 64;

constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
    return r | g << 8 | b << 16 | a << 24;
}

struct GLLayers : LayerScene {
    SDL_Window* window = nullptr;
    gfx::Handle staging = 0;
    int32_t page = -1;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(W * H, 0);

    void SetUp() override
    {
        WorldTest::SetUp();
        window = gltest::OpenWindow("layers", W, H);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(gltest::StartDevice(window, W, H));
        GR_SetTextureFilter(false);
        staging = gltest::MakeStaging(W, H);
        PaintPage();
        page = Texture_CreateFromPixels(W, H, pixels.data(), uint32_t(pixels.size() * 4));
        ASSERT_GE(page, 0);
        SetUpScene();
    }
    void TearDown() override
    {
        TearDownScene();
        if (GR_D3D_Device && staging) GR_D3D_Device->Release(staging);
        Texture_FreeAll();
        GR_Shutdown();
        gltest::CloseWindow(window);
        WorldTest::TearDown();
    }

    // The page: a 48 x 16 tile-set image of three 16-pixel tiles at (0, 0)
    // (tile 0 empty, tiles 1 and 2 shaded so that every texel differs, the
    // top two rows of the image empty); the same image cropped to its
    // non-empty part (x 16..47, y 2..15) stored at (0, 16); an opaque red and
    // an opaque blue square of 16 at (48, 0) and (48, 16).
    static uint32_t TileTexel(int x, int y)
    {
        if (y < 2 || x < 16) return 0;
        const uint32_t lx = uint32_t(x % 16) * 16, ly = uint32_t(y) * 16;
        return x < 32 ? Rgba(lx, 255, ly) : Rgba(lx, ly, 255);
    }
    void PaintPage()
    {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 48; ++x) pixels[size_t(y * W + x)] = TileTexel(x, y);
        for (int y = 2; y < 16; ++y)
            for (int x = 16; x < 48; ++x) pixels[size_t((16 + y - 2) * W + (x - 16))] = TileTexel(x, y);
        for (int y = 0; y < 16; ++y)
            for (int x = 48; x < 64; ++x) {
                pixels[size_t(y * W + x)] = Rgba(255, 0, 0);
                pixels[size_t((16 + y) * W + x)] = Rgba(0, 0, 255);
            }
    }

    void Begin() { gltest::BeginFrame(W, H, 0xFF000000u); }
    std::vector<uint8_t> End() { return gltest::EndFrame(staging, W, H); }
    // 0xRRGGBB of a read-back pixel.
    static uint32_t At(const std::vector<uint8_t>& px, int x, int y)
    {
        const uint8_t* p = &px[(size_t(y) * W + size_t(x)) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};

TEST_F(GLLayers, TheLayerOfSmallerDepthEndsOnTop)
{
    const int32_t red = AddSprite(PutEntry(48, 0, 16, 16, 0, 0, 16, 16, 16, 16, page), 16, 16);
    const int32_t blue = AddSprite(PutEntry(48, 16, 16, 16, 0, 0, 16, 16, 16, 16, page), 16, 16);
    // Made in the other order, so that only the depths decide.
    AddSpriteElement(AddLayer(100), red, 8, 8);
    AddSpriteElement(AddLayer(200), blue, 16, 16);
    Begin();
    Room_DrawLayers(Rect(0, 0, W, H));
    const std::vector<uint8_t> px = End();
    EXPECT_EQ(At(px, 20, 20), 0xFF0000u) << "the overlap shows the layer of depth 100";
    EXPECT_EQ(At(px, 28, 28), 0x0000FFu);
    EXPECT_EQ(At(px, 10, 10), 0xFF0000u);
}

TEST_F(GLLayers, ABackgroundWithoutASpriteFillsThePortInHalfTransparentRed)
{
    AddBackground(AddLayer(0), -1, 0x0000FF, 0.5f);
    Begin();
    // A view of another part of the room shown through a port.
    GR_SetViewport(16, 8, 32, 40);
    GR_SetProjectionOrtho(300, 200, 64, 80, 30);
    Room_DrawLayers(Rect(300, 200, 364, 280));
    const std::vector<uint8_t> px = End();
    for (int y : {8, 30, 47})
        for (int x : {16, 30, 47}) {
            const uint32_t c = At(px, x, y);
            EXPECT_NEAR(double(c >> 16), 127.5, 1.0) << x << "," << y;
            EXPECT_EQ(c & 0xFFFF, 0u) << x << "," << y;
        }
    EXPECT_EQ(At(px, 15, 30), 0u) << "outside the port";
    EXPECT_EQ(At(px, 30, 48), 0u);
}

TEST_F(GLLayers, ACroppedTilesetOnAnOffsetLayerLandsWhereTheUncroppedOneDoes)
{
    TilesetDef d;
    d.columns = 3;
    d.frames = {0, 1, 2};
    const int32_t whole = AddTileset(PutEntry(0, 0, 48, 16, 0, 0, 48, 16, 48, 16, page), d);
    const int32_t cropped = AddTileset(PutEntry(0, 16, 32, 14, 16, 2, 32, 14, 48, 16, page), d);
    ASSERT_FALSE(Tileset_GetDrawInfo(Background_Get(cropped)).fastPath);

    CLayer* layer = AddLayer(0, 10, 5);
    CLayerTilemapElement* map = AddTilemap(layer, whole, 2, 2, 0, 3, 4);
    map->cells[0] = 1;
    map->cells[1] = 2 | kTileMirror;
    map->cells[2] = 1 | kTileRotate;
    map->cells[3] = 2 | kTileFlip;

    std::vector<uint8_t> shots[2];
    for (int i = 0; i < 2; ++i) {
        map->tileset = i == 0 ? whole : cropped;
        Begin();
        Room_DrawLayers(Rect(0, 0, W, H));
        shots[i] = End();
    }
    // The map's corner is at (3 + 10, 4 + 5).
    EXPECT_EQ(At(shots[0], 13 + 4, 9 + 6), 0x40FF60u) << "tile 1, texel (4, 6)";
    EXPECT_EQ(At(shots[0], 13 + 4, 9 + 1), 0u) << "the image's empty top rows";
    EXPECT_EQ(At(shots[0], 29 + 15 - 5, 9 + 6), 0x5060FFu) << "tile 2 mirrored, texel (5, 6)";
    EXPECT_EQ(At(shots[0], 13 + 15 - 6, 25 + 4), 0x40FF60u) << "tile 1 turned clockwise, texel (4, 6)";
    EXPECT_EQ(At(shots[0], 29 + 4, 25 + 15 - 6), 0x4060FFu) << "tile 2 flipped, texel (4, 6)";
    size_t differing = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) differing += At(shots[0], x, y) != At(shots[1], x, y);
    EXPECT_EQ(differing, 0u);

    // draw_tile: the same at the position it is given.
    for (int i = 0; i < 2; ++i) {
        Begin();
        Tilemap_DrawTile(i == 0 ? whole : cropped, 1 | kTileRotate, 0, 20, 30, 0);
        GR_Batch_Flush();
        shots[i] = End();
    }
    EXPECT_EQ(At(shots[0], 20 + 15 - 6, 30 + 4), 0x40FF60u);
    differing = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) differing += At(shots[0], x, y) != At(shots[1], x, y);
    EXPECT_EQ(differing, 0u);

    // Turned tiles that are also mirrored or flipped: the cropped margins move
    // the quad along its own (scaled, turned) axes.
    for (const uint32_t bits : {kTileFlip | kTileRotate, kTileMirror | kTileRotate, kTileMirror | kTileFlip | kTileRotate}) {
        for (int i = 0; i < 2; ++i) {
            Begin();
            Tilemap_DrawTile(i == 0 ? whole : cropped, 2 | bits, 0, 20, 30, 0);
            GR_Batch_Flush();
            shots[i] = End();
        }
        differing = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) differing += At(shots[0], x, y) != At(shots[1], x, y);
        EXPECT_EQ(differing, 0u) << std::hex << bits;
    }
}

// A background of one opaque colour is made as a clear of the target where
// that gives the same pixels as the drawn rectangle. Each case is drawn both
// ways over a pattern (a frame clear of another colour, alpha included, and
// sprites drawn at a nearer depth) and read back from the target, every
// byte of colour and alpha. A case that must draw has pixels a clear could
// not give, so dropping any of its conditions shows.
TEST_F(GLLayers, AnOpaqueBackgroundIsClearedOnlyWhereTheDrawGivesTheSamePixels)
{
    const int32_t red = AddSprite(PutEntry(48, 0, 16, 16, 0, 0, 16, 16, 16, 16, page), 16, 16);
    const int32_t blue = AddSprite(PutEntry(48, 16, 16, 16, 0, 0, 16, 16, 16, 16, page), 16, 16);
    CLayerBackground* bg = AddBackground(AddLayer(0), -1, 0x102030, 1.0f);
    struct Case {
        const char* name;
        void (*setup)(CLayerBackground* bg);
        bool cleared;
    };
    const Case cases[] = {
        {"the whole view", [](CLayerBackground*) {}, true},
        {"a view scaled to fractional room units still fills the whole port",
         [](CLayerBackground*) { GR_SetProjectionOrtho(3.25f, 1.5f, 41.3f, 17.9f, 15); }, true},
        {"the window's own buffer",
         [](CLayerBackground*) {
             GR_SetRenderTarget(0, nullptr);
             GR_SetViewport(0, 0, W, H);
         },
         true},
        {"depth tested and written by nothing", [](CLayerBackground*) { GPUState_SetRenderState(RS_ZTestEnable, 0); },
         true},
        {"blending off", [](CLayerBackground*) { GPUState_SetRenderState(RS_BlendEnable, 0); }, true},
        {"an offset port", [](CLayerBackground*) { GR_SetViewport(16, 8, 32, 40); }, false},
        {"a port one pixel narrower", [](CLayerBackground*) { GR_SetViewport(0, 0, W - 1, H); }, false},
        {"a port one pixel shorter", [](CLayerBackground*) { GR_SetViewport(0, 0, W, H - 1); }, false},
        {"a port one pixel in", [](CLayerBackground*) { GR_SetViewport(1, 1, W - 1, H - 1); }, false},
        {"a port of the target's size moved right", [](CLayerBackground*) { GR_SetViewport(1, 0, W, H); }, false},
        {"a port of the target's size moved down", [](CLayerBackground*) { GR_SetViewport(0, 1, W, H); }, false},
        {"translucent", [](CLayerBackground* b) { b->alpha = 0.5f; }, false},
        {"nearly opaque", [](CLayerBackground* b) { b->alpha = 0.99f; }, false},
        {"additive", [](CLayerBackground*) { GR_SetBlendMode(1); }, false},
        {"multiplied by the target (its inverse source alpha as in the normal blend)",
         [](CLayerBackground*) { GR_SetBlendModeExt(9, 6); }, false},
        {"over the target's alpha", [](CLayerBackground*) { GR_SetBlendModeExt(7, 6); }, false},
        {"colour by the target's colour, alpha normal",
         [](CLayerBackground*) { GPUState_SetRenderState(RS_SrcBlend, 9); }, false},
        {"colour added to the target, alpha normal",
         [](CLayerBackground*) { GPUState_SetRenderState(RS_DestBlend, 2); }, false},
        {"normal colour, alpha by zero", [](CLayerBackground*) { GPUState_SetRenderState(RS_SrcBlendAlpha, 1); },
         false},
        {"green masked", [](CLayerBackground*) { GR_SetColourWrite(true, false, true, true); }, false},
        {"alpha masked", [](CLayerBackground*) { GR_SetColourWrite(true, true, true, false); }, false},
        {"fog", [](CLayerBackground*) { GR_SetFog(true, 0x00FF00, 0, 1); }, false},
        {"alpha test",
         [](CLayerBackground*) {
             GR_SetAlphaTest(true);
             GR_SetAlphaTestRef(255);
         },
         false},
        {"wire frame", [](CLayerBackground*) { GPUState_SetRenderState(RS_FillMode, 2); }, false},
        {"a stencil test that nothing passes",
         [](CLayerBackground*) {
             GPUState_SetRenderState(RS_StencilEnable, 1);
             GPUState_SetRenderState(RS_StencilFunc, 1);
         },
         false},
        {"depth tested against the nearer sprites",
         [](CLayerBackground*) {
             GPUState_SetRenderState(RS_ZTestEnable, 1);
             GPUState_SetRenderState(RS_ZWriteEnable, 1);
         },
         false},
    };
    const gfx::Handle targetStaging = gltest::MakeStaging(W, H, gfx::Format::RGBA8);
    ASSERT_NE(targetStaging, gfx::Handle(0));
    // The current target's pixels, its own byte order.
    const auto read = [&]() {
        GR_Batch_Flush();
        D3DTexture* t = GR_GetRenderTarget(0);
        if (!t) return gltest::ReadBackBuffer(staging, W, H);
        GR_D3D_Device->CopySubresourceRegion(targetStaging, 0, 0, 0, t->gpu->texture, 0, nullptr);
        gfx::Mapped m;
        EXPECT_EQ(GR_D3D_Device->Map(targetStaging, 0, gfx::MapMode::Read, &m), gfx::Result::Ok);
        std::vector<uint8_t> px(size_t(W) * H * 4);
        for (int y = 0; y < H; ++y)
            std::memcpy(&px[size_t(y) * W * 4], static_cast<uint8_t*>(m.data) + y * m.rowPitch, size_t(W) * 4);
        GR_D3D_Device->Unmap(targetStaging, 0);
        return px;
    };
    uint8_t clearPixel[4] = {};
    for (const Case& c : cases)
        // Set before the pattern, the states reach the fill already sent to
        // the state manager; set after it, they still wait for a flush.
        for (const bool late : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (late ? ", set after the pattern" : ""));
            std::vector<uint8_t> shots[2];
            uint32_t fills[2] = {};
            for (int way = 0; way < 2; ++way) {
                GR_SetFillByClear(way == 0);
                bg->alpha = 1.0f;
                GPUState_Push();
                gltest::BeginFrame(W, H, 0x80406080u);
                if (!late) c.setup(bg);
                const bool tested = GPUState_GetRenderState(RS_ZTestEnable) != 0;
                // The pattern, nearer than the background (whose rectangle lies on the far plane).
                GR_SetDepth(-100);
                if (!tested) GPUState_SetRenderState(RS_ZTestEnable, 1);
                GPUState_SetRenderState(RS_ZWriteEnable, 1);
                SpriteDraw(Sprite_Get(red), 0, 8, 8, 1, 1, 0, 0xFFFFFF, 1);
                SpriteDraw(Sprite_Get(blue), 0, 40, 36, 1, 1, 0, 0xFFFFFF, 1);
                GR_Batch_Flush();
                if (!tested) GPUState_SetRenderState(RS_ZTestEnable, 0);
                if (late) c.setup(bg);
                const uint32_t before = GR_Batch_Counters().drawCalls;
                Room_DrawLayers(Rect(0, 0, W, H));
                fills[way] = GR_Batch_Counters().drawCalls - before;
                shots[way] = read();
                GPUState_Pop();
                GR_SetRenderTarget(0, GR_ScreenTexture());
                End();
            }
            GR_SetFillByClear(true);
            EXPECT_EQ(fills[1], 1u) << "the general way draws the rectangle";
            EXPECT_EQ(fills[0], c.cleared ? 0u : 1u) << "the rectangle is cleared rather than drawn";
            size_t differing = 0;
            for (size_t i = 0; i < shots[0].size(); i += 4)
                differing += std::memcmp(&shots[0][i], &shots[1][i], 4) != 0;
            EXPECT_EQ(differing, 0u);
            // A clear gives one pixel everywhere: the first case's.
            if (&c == &cases[0]) std::memcpy(clearPixel, shots[0].data(), 4);
            size_t unlike = 0, unlikeClear = 0;
            for (size_t i = 0; i < shots[1].size(); i += 4) {
                unlike += std::memcmp(&shots[1][i], &shots[1][0], 4) != 0;
                unlikeClear += std::memcmp(&shots[1][i], clearPixel, 4) != 0;
            }
            if (c.cleared) EXPECT_EQ(unlike, 0u);
            else EXPECT_GT(unlikeClear, 0u) << "a clear would give these pixels too";
        }
    GR_D3D_Device->Release(targetStaging);
}

}  // namespace
