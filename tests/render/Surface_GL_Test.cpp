// Surfaces on OpenGL (offscreen driver): drawing into surfaces through the
// target stack, reading them back, saving them as PNG files, buffer
// transfers, the screen save, and the window built-ins.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/FileTestTree.h"
#include "support/Kept_Pacing.h"
#include "library/buffer/Buffer_Standard.h"
#include "library/file/LoadSave.h"
#include "gamedata/Game_Header.h"
#include "platform/Gfx_DeviceGL.h"
#include "platform/Platform_Dialogs.h"
#include "render/Draw_State.h"
#include "render/Bitmap_Main.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Graphics_Builtins.h"
#include "render/Graphics_FunctionsM.h"
#include "render/Image_Codecs.h"
#include "render/Matrix_Main.h"
#include "render/Render_Sources.h"
#include "render/Surface_Buffer.h"
#include "render/Surface_Builtins.h"
#include "render/Window_Views.h"
#include "render/Surface_Main.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/RValue_Text.h"
#include "runtime/Script_Error.h"
#include "render/Screen_Command.h"

namespace {

constexpr int W = 64, H = 48;
std::vector<std::string>* s_errors = nullptr;
void OnScriptError(const char* text) { s_errors->push_back(text); }

using Pixels = std::vector<uint32_t>;

struct SurfaceTest : ::testing::Test {
    KeptPacing keptPacing;
    SDL_Window* window = nullptr;
    std::vector<std::string> errors;

    void SetUp() override
    {
        s_errors = &errors;
        ScriptError_SetHandler(OnScriptError);
        Platform_SetHeadless(true);
        Error_SetHeadless(true);
        Error_SetAborting(false);  // a fatal error of an earlier test would silence the reports
        g_GameHeader.version2 = false;  // these surfaces are drawn as an older game draws them
        if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        gfx::PrepareWindowAttributes();
        window = SDL_CreateWindow("surfaces", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        GR_SetDeviceFactory(nullptr);
        ASSERT_TRUE(GR_D3D_Init(window, W, H, 0));
        ASSERT_TRUE(GR_Batch_Init());
        GR_SetTextureFilter(false);
        Matrix identity;
        Matrix_SetIdentity(&identity);
        GR_SetMatrix(kMatrixWorld, &identity);
    }
    void TearDown() override
    {
        while (Surface_StackDepth() > 0) Surface_ResetTarget();
        Surface_FreeAll();
        Surface_ResetApplicationRecord();
        Texture_FreeAll();
        GR_Shutdown();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ScriptError_SetHandler(nullptr);
        s_errors = nullptr;
    }

    // The surface's pixels, read back whole.
    static Pixels Read(int32_t id)
    {
        const Surface* s = Surface_Get(id);
        uint8_t* p = GR_ReadTexturePixels(Texture_GetD3DTexture(s->texture), 0, 0, s->width, s->height);
        Pixels out(size_t(s->width) * s->height);
        if (p) std::memcpy(out.data(), p, out.size() * 4);
        LX_FREE(p);
        return out;
    }
    // Fills the surface with one colour (0xAABBGGRR) through the target stack.
    static void Fill(int32_t id, uint32_t colour)
    {
        ASSERT_TRUE(Surface_SetTarget(0, id));
        GR_D3D_Clear(colour, 1.0f, 0, 3);
        ASSERT_TRUE(Surface_ResetTarget());
    }
};

TEST_F(SurfaceTest, IdsComeFromTheCounterAndSizesAreKept)
{
    const int32_t a = Surface_Create(16, 8, -1);
    ASSERT_GE(a, 0);
    const int32_t b = Surface_Create(4, 4, -1);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(Surface_GetWidth(a), 16);
    EXPECT_EQ(Surface_GetHeight(a), 8);
    EXPECT_TRUE(Texture_Exists(Surface_GetTexture(a)));
    Surface_Free(a, false);
    EXPECT_FALSE(Surface_Exists(a));
    EXPECT_EQ(Surface_GetWidth(a), -1);
    EXPECT_EQ(Surface_GetTexture(a), -1);
    // The counter moves on: a freed id is not taken again while the counter is past it.
    EXPECT_EQ(Surface_Create(2, 2, -1), b + 1);
    // Re-creating under an id needs its record; a size the device cannot make fails.
    EXPECT_EQ(Surface_Create(2, 2, a), -1);
    EXPECT_EQ(Surface_Create(0, 5, -1), -1);
    EXPECT_EQ(Surface_Count(), 2);
}

TEST_F(SurfaceTest, DrawingIntoASurfaceAndReadingItBack)
{
    const int32_t target = Surface_Create(8, 8, -1);
    const int32_t source = Surface_Create(2, 2, -1);
    Fill(source, 0xFF0000FFu);  // red
    Fill(target, 0xFF00FF00u);  // green
    ASSERT_TRUE(Surface_SetTarget(0, target));
    EXPECT_EQ(Surface_GetTarget(), target);
    ASSERT_TRUE(Surface_DrawExt(source, 3, 4, 2, 1, 0, 0xFFFFFF, 1));  // 4 x 2 at (3, 4)
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(Surface_GetTarget(), -1);
    const Pixels px = Read(target);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 4 && y < 6;
            EXPECT_EQ(px[size_t(y) * 8 + x], inside ? 0xFF0000FFu : 0xFF00FF00u) << x << "," << y;
        }
    EXPECT_FALSE(Surface_DrawExt(12345, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
}

TEST_F(SurfaceTest, DrawFormsPlaceTheRightTexels)
{
    // A 2 x 2 source: red at (0, 0), blue at (1, 0), white below.
    const uint32_t R = 0xFF0000FFu, B = 0xFFFF0000u, Wh = 0xFFFFFFFFu, G = 0xFF00FF00u;
    const int32_t source = Surface_Create(2, 2, -1);
    const Pixels src = {R, B, Wh, Wh};
    GR_WriteTexturePixels(reinterpret_cast<const uint8_t*>(src.data()),
                          Texture_GetD3DTexture(Surface_GetTexture(source)), 0, 0, 2, 2);
    const int32_t target = Surface_Create(8, 8, -1);
    struct Case {
        const char* name;
        void (*draw)(int32_t source);
        // The expected texel of the source at target pixel (x, y); -1 for the background.
        int (*texel)(int x, int y);
    };
    const Case cases[] = {
        {"part scaled",
         [](int32_t s) { Surface_DrawPart(s, 1, 0, 1, 1, 2, 3, 2, 2, 0xFFFFFF, 1); },
         [](int x, int y) { return x >= 2 && x < 4 && y >= 3 && y < 5 ? 1 : -1; }},
        {"general, 180 degrees about (4, 4)",
         [](int32_t s) { Surface_DrawGeneral(s, 0, 0, 2, 2, 4, 4, 1, 1, 180, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1); },
         [](int x, int y) { return x >= 2 && x < 4 && y >= 2 && y < 4 ? (3 - y) * 2 + (3 - x) : -1; }},
        {"tiled from x = 1",
         [](int32_t s) { Surface_DrawTiled(s, 1, 0, 1, 1, true, true, 0, 0, 8, 8, 0xFFFFFF, 1); },
         [](int x, int y) { return (y % 2) * 2 + (x + 1) % 2; }},
        {"stretched",
         [](int32_t s) { Surface_DrawStretched(s, 0, 0, 4, 8, 0xFFFFFF, 1); },
         [](int x, int y) { return x < 4 ? (y / 4) * 2 + x / 2 : -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(target, G);
        ASSERT_TRUE(Surface_SetTarget(0, target));
        c.draw(source);
        ASSERT_TRUE(Surface_ResetTarget());
        const Pixels px = Read(target);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int t = c.texel(x, y);
                EXPECT_EQ(px[size_t(y) * 8 + x], t < 0 ? G : src[size_t(t)]) << x << "," << y;
            }
    }
}

TEST_F(SurfaceTest, TheTargetStack)
{
    int32_t ids[9];
    for (int32_t& id : ids) id = Surface_Create(4, 4, -1);

    // Seventeen entries with the same surface; the eighteenth is refused.
    for (int i = 0; i < kSurfaceStackSize; ++i) ASSERT_TRUE(Surface_SetTarget(0, ids[0]));
    EXPECT_EQ(GR_RenderTargetLevel(), 1);  // only the first one bound it
    EXPECT_FALSE(Surface_SetTarget(0, ids[0]));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    EXPECT_EQ(Surface_StackDepth(), kSurfaceStackSize);
    for (int i = 0; i < kSurfaceStackSize; ++i) ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(GR_RenderTargetLevel(), 0);

    // Eight different surfaces fill the device's render-target levels; the
    // ninth is refused there, but its stack entry stays for the matching reset.
    errors.clear();
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Surface_SetTarget(0, ids[i]));
    EXPECT_FALSE(Surface_SetTarget(0, ids[8]));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    EXPECT_EQ(Surface_StackDepth(), 9);
    EXPECT_EQ(Surface_GetTarget(), ids[7]);
    ASSERT_TRUE(Surface_ResetTarget());  // the ninth entry: nothing changed on the device
    EXPECT_EQ(GR_RenderTargetLevel(), 8);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(GR_RenderTargetLevel(), 0);

    // Popping an empty stack.
    errors.clear();
    EXPECT_FALSE(Surface_ResetTarget());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unbalanced surface stack. you are trying to pop a surface that has not been set.");
    errors.clear();
    EXPECT_FALSE(Surface_SetTarget(0, 999999));
    EXPECT_EQ(errors, std::vector<std::string>{"Trying to set a surface target that does not exist."});
    EXPECT_FALSE(Surface_SetTarget(4, ids[0]));
    EXPECT_EQ(Surface_GetTargetExt(4), -1);

    // A slot-1 surface pushes nothing; the reset of the slot-0 entry unbinds it.
    ASSERT_TRUE(Surface_SetTarget(0, ids[0]));
    ASSERT_TRUE(Surface_SetTarget(1, ids[1]));
    EXPECT_EQ(Surface_StackDepth(), 1);
    EXPECT_EQ(Surface_GetTargetExt(1), ids[1]);
    EXPECT_EQ(GR_GetRenderTarget(1), Texture_GetD3DTexture(Surface_GetTexture(ids[1])));
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(Surface_GetTargetExt(1), -1);
    EXPECT_EQ(GR_GetRenderTarget(1), nullptr);
}

TEST_F(SurfaceTest, ResizeAndFreeRespectTheStackAndTheApplicationSurface)
{
    const int32_t id = Surface_Create(4, 4, -1);
    ASSERT_TRUE(Surface_SetTarget(0, id));
    EXPECT_TRUE(Surface_IsOnStack(id));
    EXPECT_FALSE(Surface_Resize(id, 8, 2));
    EXPECT_EQ(errors, std::vector<std::string>{"Surface in use via surface_set_target(). It can not be resized until "
                                               "it has been removed from the surface stack."});
    EXPECT_EQ(Surface_GetWidth(id), 4);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_FALSE(Surface_IsOnStack(id));
    EXPECT_TRUE(Surface_Resize(id, 8, 2));
    EXPECT_EQ(Surface_GetWidth(id), 8);
    EXPECT_EQ(Surface_GetHeight(id), 2);
    EXPECT_EQ(Read(id).size(), 16u);

    // Freeing a current target pops its entry first.
    ASSERT_TRUE(Surface_SetTarget(0, id));
    Surface_Free(id, false);
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_EQ(GR_RenderTargetLevel(), 0);
    EXPECT_FALSE(Surface_Exists(id));

    const int32_t app = Surface_Create(6, 5, -1);
    Surface_SetApplicationSurface(app);
    ASSERT_EQ(Surface_Create(6, 5, app), app);  // the cached size follows the application surface
    Surface_Free(app, false);
    EXPECT_TRUE(Surface_Exists(app));
    Surface_FreeAll();
    EXPECT_EQ(Surface_GetApplicationSurface(), kNoApplicationSurface);
    EXPECT_EQ(Surface_Count(), 0);
    EXPECT_EQ(Surface_GetWidth(kNoApplicationSurface), 6);
    EXPECT_EQ(Surface_GetHeight(kNoApplicationSurface), 5);
    const int32_t app2 = Surface_Create(3, 3, -1);
    Surface_SetApplicationSurface(app2);
    Surface_Free(app2, true);
    EXPECT_FALSE(Surface_Exists(app2));
}

TEST_F(SurfaceTest, ReadBackClipsAndWriteBackRoundTrips)
{
    const int32_t id = Surface_Create(10, 10, -1);
    Fill(id, 0xFF112233u);
    D3DTexture* t = Texture_GetD3DTexture(Surface_GetTexture(id));
    struct Case {
        int32_t x, y, w, h;
        int32_t zeroCols, zeroRows, lastCols, lastRows;  // zero bands left/top and right/bottom
    };
    const Case cases[] = {
        {-2, -3, 4, 4, 2, 3, 0, 0},
        {8, 9, 4, 3, 0, 0, 2, 2},
        {0, 0, 10, 10, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        uint8_t* p = GR_ReadTexturePixels(t, c.x, c.y, c.w, c.h);
        ASSERT_NE(p, nullptr);
        const auto* px = reinterpret_cast<const uint32_t*>(p);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool zero = x < c.zeroCols || y < c.zeroRows || x >= c.w - c.lastCols || y >= c.h - c.lastRows;
                EXPECT_EQ(px[y * c.w + x], zero ? 0u : 0xFF112233u) << x << "," << y;
            }
        LX_FREE(p);
    }
    EXPECT_EQ(GR_ReadTexturePixels(t, 10, 0, 2, 2), nullptr);
    EXPECT_EQ(GR_ReadTexturePixels(t, 0, 0, 0, 2), nullptr);

    // A block written partly outside lands clipped.
    Pixels block(9);
    for (int i = 0; i < 9; ++i) block[size_t(i)] = 0xFF000000u | uint32_t(i + 1);
    GR_WriteTexturePixels(reinterpret_cast<const uint8_t*>(block.data()), t, -1, 8, 3, 3);
    const Pixels px = Read(id);
    EXPECT_EQ(px[8 * 10 + 0], block[1]);
    EXPECT_EQ(px[8 * 10 + 1], block[2]);
    EXPECT_EQ(px[9 * 10 + 1], block[5]);
    EXPECT_EQ(px[7 * 10 + 0], 0xFF112233u);
    EXPECT_EQ(px[8 * 10 + 2], 0xFF112233u);
}

TEST_F(SurfaceTest, SavedPngsDecodeToTheSamePixels)
{
    FileTestTree tree;
    LoadSave_SetWorkingFolder(tree.game.c_str());
    const int32_t id = Surface_Create(5, 3, -1);
    Pixels px(15);
    for (int i = 0; i < 15; ++i) px[size_t(i)] = 0x80000000u | uint32_t(i * 0x0A0B0C);
    GR_WriteTexturePixels(reinterpret_cast<const uint8_t*>(px.data()), Texture_GetD3DTexture(Surface_GetTexture(id)),
                          0, 0, 5, 3);
    uint8_t* read = GR_ReadSurfacePixels(Texture_GetD3DTexture(Surface_GetTexture(id)), 0, 0, 5, 3);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(write_png_file("shot.png", read, 5, 3));
    LX_FREE(read);
    const std::string file = FileTestTree::Get(tree.save + "shot.png");
    int32_t w = 0, h = 0;
    uint8_t* back = LoadPNGFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &w, &h, false);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(w, 5);
    ASSERT_EQ(h, 3);
    EXPECT_EQ(std::memcmp(back, px.data(), 60), 0);
    ReadPNG_Free();

    // The bitmap read-back names the outside part on the debug console.
    TBitmap* b = Surface_CopyToBitmap(id, 3, 0, 4, 3);
    ASSERT_NE(b, nullptr);
    CBitmap32 c(static_cast<IBitmap*>(b), false, false);
    EXPECT_EQ(c.GetData().pixels[0], px[3]);
    EXPECT_EQ(c.GetData().pixels[2], 0u);
    delete b;
    EXPECT_NE(tree.console.text.find("Trying to grab data from outside surface bounds: x = 3, y = 0, w = 4, h = 3"),
              std::string::npos);
    LoadSave_SetWorkingFolder(nullptr);
}

TEST_F(SurfaceTest, BufferSurfaceTransfers)
{
    const int32_t id = Surface_Create(3, 2, -1);
    Buffer_Standard src(24, 0, 1), dst(40, 0, 1);
    for (int i = 0; i < 24; ++i) src.m_pData[i] = uint8_t(i * 7 + 1);
    Surface_WriteFromBuffer(&src, id, 0, 0);
    // Rows of 12 bytes with a gap of 4 after each, from offset 8: 8 + 16 + 12 = 36 bytes.
    Surface_ReadIntoBuffer(&dst, id, 0, 8, 4);
    EXPECT_EQ(std::memcmp(dst.m_pData + 8, src.m_pData, 12), 0);
    EXPECT_EQ(std::memcmp(dst.m_pData + 24, src.m_pData + 12, 12), 0);
    for (int i : {0, 7, 20, 23, 36, 39}) EXPECT_EQ(dst.m_pData[i], 0) << i;
    // Areas that do not fit the buffer copy nothing.
    Buffer_Standard small(35, 0, 1);
    Surface_ReadIntoBuffer(&small, id, 0, 8, 4);
    for (int i = 0; i < 35; ++i) EXPECT_EQ(small.m_pData[i], 0);
    Buffer_Standard shortSrc(23, 0, 1);
    for (int i = 0; i < 23; ++i) shortSrc.m_pData[i] = 0xAB;
    Surface_WriteFromBuffer(&shortSrc, id, 0, 0);
    EXPECT_EQ(Read(id)[0], uint32_t(src.m_pData[0]) | uint32_t(src.m_pData[1]) << 8 | uint32_t(src.m_pData[2]) << 16 |
                               uint32_t(src.m_pData[3]) << 24);
}

TEST_F(SurfaceTest, ScreenSaveWritesTheFrameWithRedAndBlueExchanged)
{
    FileTestTree tree;
    LoadSave_SetWorkingFolder(tree.game.c_str());
    Start_Frame();
    GR_SetViewport(0, 0, W, H);
    GR_D3D_Clear(0xFF302010u, 1.0f, 0, 3);
    EXPECT_EQ(Screen_GetPixel(5, 5), 0xFF302010u);
    EXPECT_EQ(Screen_GetPixel(W, 0), 0u);
    ASSERT_TRUE(Command_SaveScreen("screen.png"));
    EXPECT_FALSE(Command_SaveScreen(""));
    TBitmap* grab = Screen_GrabToBitmap(-4, 40, 10, 100);
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->GetWidth(), 10);
    EXPECT_EQ(grab->GetHeight(), H - 40);
    delete grab;
    EXPECT_EQ(Screen_GrabToBitmap(0, 0, 0, 5), nullptr);
    GR_D3D_EndFrame();
    const std::string file = FileTestTree::Get(tree.save + "screen.png");
    int32_t w = 0, h = 0;
    uint8_t* back = LoadPNGFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &w, &h, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    uint32_t first;
    std::memcpy(&first, back, 4);
    EXPECT_EQ(first, 0xFF102030u);
    ReadPNG_Free();
    LoadSave_SetWorkingFolder(nullptr);
}

// Runs a built-in on real arguments; the result as a number.
double Call(void (*f)(RValue&, CInstance*, CInstance*, int, RValue*), std::vector<double> numbers)
{
    std::vector<RValue> args(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) RValue_InitReal(&args[i], numbers[i]);
    RValue result;
    RValue_InitReal(&result, -12345);
    f(result, nullptr, nullptr, int(args.size()), args.data());
    return result.val;
}

TEST_F(SurfaceTest, GetPixelMapsTheRoomPointThroughTheViewBeingDrawn)
{
    Start_Frame();
    GR_SetViewport(0, 0, W, H);
    GR_D3D_Clear(0x80302010u, 1.0f, 0, 3);
    // No view record: the room point is the window point; past the window nothing is read.
    EXPECT_EQ(Call(F_DrawGetPixelExt, {5, 5}), double(0x80302010u));
    EXPECT_EQ(Call(F_DrawGetPixelExt, {W + 5.0, 5}), 0.0);
    // View 0 shows the room from x = W: that room point now lies at window (5, 5).
    View_SetMapping(0, 0, 0, float(W), float(H), float(W), 0, float(W), float(H), 0, -1, -1);
    EXPECT_EQ(Call(F_DrawGetPixelExt, {W + 5.0, 5}), double(0x80302010u));
    EXPECT_EQ(Call(F_DrawGetPixel, {W + 5.0, 5}), double(0x302010u));
    View_ClearMapping(0);
    GR_D3D_EndFrame();
}

TEST_F(SurfaceTest, BuiltinsCheckTheirArguments)
{
    const int32_t id = int32_t(Call(F_SurfaceCreate, {4, 3}));
    ASSERT_GE(id, 0);
    Fill(id, 0x80402010u);
    EXPECT_EQ(Call(F_SurfaceGetPixelExt, {double(id), 1, 1}), double(0x80402010u));
    EXPECT_EQ(Call(F_SurfaceGetPixel, {double(id), 1, 1}), double(0x402010u));
    EXPECT_EQ(Call(F_SurfaceGetPixelExt, {double(id), 4, 0}), 0.0);  // outside
    EXPECT_TRUE(errors.empty());

    struct Case {
        const char* name;
        void (*f)(RValue&, CInstance*, CInstance*, int, RValue*);
        std::vector<double> args;
        const char* scriptError;  // null: none
        const char* reported;     // the last error shown, null: none
    };
    const Case cases[] = {
        {"zero width", F_SurfaceCreate, {0, 4}, "Can't create a surface with either a width or height of 0", nullptr},
        {"argument count", F_SurfaceExists, {1, 2}, "surface_exists() - wrong number of arguments", nullptr},
        {"resize to 0", F_SurfaceResize, {double(id), 0, 5}, nullptr, "Invalid surface dimensions"},
        {"resize past 8192", F_SurfaceResize, {double(id), 8193, 5}, nullptr, "Invalid surface dimensions"},
        {"resize a missing surface", F_SurfaceResize, {4242, 5, 5}, nullptr, "Surface does not exist"},
        {"draw a missing surface", F_DrawSurface, {4242, 0, 0}, nullptr, "Trying to use non-existing surface."},
        {"save a missing surface", F_SurfaceGetPixel, {4242, 0, 0}, nullptr, "Trying to use non-existing surface."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        Error_SetLast("");
        Call(c.f, c.args);
        if (c.scriptError) {
            EXPECT_EQ(errors, std::vector<std::string>{c.scriptError});
        } else {
            EXPECT_TRUE(errors.empty());
        }
        if (c.reported) {
            EXPECT_NE(std::string(Error_GetLast()).find(c.reported), std::string::npos) << Error_GetLast();
        }
    }

    // A surface on the stack is not freed.
    ASSERT_TRUE(Surface_SetTarget(0, id));
    Error_SetLast("");
    Call(F_SurfaceFree, {double(id)});
    EXPECT_TRUE(Surface_Exists(id));
    EXPECT_NE(std::string(Error_GetLast()).find("It can not be freed until it has been removed"), std::string::npos);
    ASSERT_TRUE(Surface_ResetTarget());
    Call(F_SurfaceFree, {double(id)});
    EXPECT_FALSE(Surface_Exists(id));

    // Resizing the application surface asks the next frame for the size.
    const int32_t app = Surface_Create(8, 8, -1);
    Surface_SetApplicationSurface(app);
    EXPECT_EQ(Call(F_SurfaceResize, {double(app), 100, 50}), 1.0);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(Surface_TakeApplicationRequest(&w, &h));
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    EXPECT_EQ(Surface_GetWidth(app), 8);
    // Its own size asks for nothing, unless another size was asked for in
    // between: then it is the last word.
    EXPECT_EQ(Call(F_SurfaceResize, {double(app), 8, 8}), 1.0);
    EXPECT_FALSE(Surface_TakeApplicationRequest(&w, &h));
    Call(F_SurfaceResize, {double(app), 100, 50});
    Call(F_SurfaceResize, {double(app), 8, 8});
    EXPECT_TRUE(Surface_TakeApplicationRequest(&w, &h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);

    // While there is no application surface (before the first frame, or after
    // the device lost it), its id still asks the next frame for the size.
    Surface_SetApplicationSurface(kNoApplicationSurface);
    Error_SetLast("");
    EXPECT_EQ(Call(F_SurfaceResize, {double(kNoApplicationSurface), 64, 32}), 1.0);
    EXPECT_STREQ(Error_GetLast(), "");
    EXPECT_TRUE(Surface_TakeApplicationRequest(&w, &h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
}

TEST_F(SurfaceTest, ClipboardAndPriority)
{
    RValue result, arg;
    RValue_InitString(&arg, "h\xC3\xA9llo");
    F_ClipboardSetText(result, nullptr, nullptr, 1, &arg);
    RValue_Free(&arg);
    F_ClipboardHasText(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(result.val, 1.0);
    F_ClipboardGetText(result, nullptr, nullptr, 0, nullptr);
    EXPECT_STREQ(RValue_GetStringText(&result), "h\xC3\xA9llo");
    RValue_Free(&result);
    RValue_InitString(&arg, "");
    F_ClipboardSetText(result, nullptr, nullptr, 1, &arg);
    RValue_Free(&arg);
    F_ClipboardHasText(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(result.val, 0.0);

    RValue_InitReal(&arg, 7);
    F_SetProgramPriority(result, nullptr, nullptr, 1, &arg);
    EXPECT_EQ(Graphics_ProgramNice(), 0);
}

}  // namespace

TEST_F(SurfaceTest, CopiesPutTheSourcePixelsAtTheirPlace)
{
    const int32_t target = Surface_Create(8, 8, -1);
    const int32_t source = Surface_Create(4, 2, -1);
    Fill(source, 0xFF0000FFu);  // red
    Fill(target, 0xFF00FF00u);  // green
    // Copying is not drawing: it ignores the draw state's colour and alpha.
    Draw_SetAlpha(0.25f);
    Call(F_SurfaceCopy, {double(target), 1, 5, double(source)});
    Call(F_SurfaceCopyPart, {double(target), 6, 0, double(source), 1, 0, 2, 2});
    Draw_SetAlpha(1.0f);
    const Pixels px = Read(target);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool whole = x >= 1 && x < 5 && y >= 5 && y < 7;
            const bool part = x >= 6 && y < 2;
            EXPECT_EQ(px[size_t(y) * 8 + x], whole || part ? 0xFF0000FFu : 0xFF00FF00u) << x << "," << y;
        }
    EXPECT_EQ(Surface_GetTarget(), -1) << "the target stack is left as it was";
}

namespace {
// A stand-in for the world's cameras: what render asked and was told.
struct CameraCalls {
    bool active = false;
    RenderCameraView activeView;
    std::vector<RenderCameraView> restored;
    std::vector<std::array<float, 5>> defaults;
};
CameraCalls* s_cameras = nullptr;
bool FakeActiveView(RenderCameraView* out)
{
    if (!s_cameras->active) return false;
    *out = s_cameras->activeView;
    return true;
}
void FakeRestoreView(const RenderCameraView& v) { s_cameras->restored.push_back(v); }
void FakeDefaultView(float x, float y, float w, float h, float angle)
{
    s_cameras->defaults.push_back({x, y, w, h, angle});
}
}  // namespace

TEST_F(SurfaceTest, LayeredGamesGetTheirCameraViewBackWhenATargetIsReset)
{
    const RenderCameraHooks installed = Render_CameraHooks();
    const bool wasVersion2 = Header_IsVersion2();
    CameraCalls calls;
    s_cameras = &calls;
    RenderCameraHooks fake;
    fake.activeView = FakeActiveView;
    fake.restoreView = FakeRestoreView;
    fake.applyDefaultView = FakeDefaultView;
    Render_SetCameraHooks(&fake);
    g_GameHeader.version2 = true;
    const int32_t id = Surface_Create(16, 8, -1);

    // The active camera's view and matrices are kept while the target is set;
    // the target is drawn through the default camera over its whole size.
    calls.active = true;
    calls.activeView.id = 3;
    calls.activeView.x = 10, calls.activeView.y = 20, calls.activeView.width = 300;
    calls.activeView.height = 200, calls.activeView.angle = 45;
    Matrix_SetIdentity(&calls.activeView.projection);
    Matrix_SetIdentity(&calls.activeView.view);
    calls.activeView.projection.m[0] = 2;
    calls.activeView.view.m[13] = 7;
    ASSERT_TRUE(Surface_SetTarget(0, id));
    ASSERT_EQ(calls.defaults.size(), 1u);
    EXPECT_EQ(calls.defaults[0], (std::array<float, 5>{0, 0, 16, 8, 0}));
    calls.active = false;  // what is active while drawing to the target does not matter
    ASSERT_TRUE(Surface_ResetTarget());
    ASSERT_EQ(calls.restored.size(), 1u);
    const RenderCameraView& back = calls.restored[0];
    EXPECT_EQ(back.id, 3);
    EXPECT_EQ((std::array<float, 5>{back.x, back.y, back.width, back.height, back.angle}),
              (std::array<float, 5>{10, 20, 300, 200, 45}));
    EXPECT_EQ(back.projection.m[0], 2.0f);
    EXPECT_EQ(back.view.m[13], 7.0f);

    // Without an active camera the view area in use comes back, under no camera.
    Surface_SetViewArea(1, 2, 30, 40, 5);
    ASSERT_TRUE(Surface_SetTarget(0, id));
    ASSERT_TRUE(Surface_ResetTarget());
    ASSERT_EQ(calls.restored.size(), 2u);
    const RenderCameraView& area = calls.restored[1];
    EXPECT_EQ(area.id, -1);
    EXPECT_EQ((std::array<float, 5>{area.x, area.y, area.width, area.height, area.angle}),
              (std::array<float, 5>{1, 2, 30, 40, 5}));

    // Older games never ask the cameras.
    g_GameHeader.version2 = false;
    calls.active = true;
    ASSERT_TRUE(Surface_SetTarget(0, id));
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(calls.restored.size(), 2u);
    EXPECT_EQ(calls.defaults.size(), 2u);

    g_GameHeader.version2 = wasVersion2;
    Render_SetCameraHooks(&installed);
    s_cameras = nullptr;
}
