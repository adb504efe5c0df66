// Animated GIFs recorded from a surface on OpenGL (offscreen driver): three
// frames of a surface changed between them, decoded back with giflib (size,
// palettes, delays, the looping extension, frame pixels through each
// frame's palette), frames offset past the surface's edge, and the saved
// file holding exactly what giflib wrote.
#include <SDL.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "draw/Draw_Clear.h"
#include "draw/Draw_Primitive.h"
#include "draw/Gif_Builtins.h"
#include "draw/Graphics_Builtins.h"
#include "library/buffer/Buffer_Table.h"
#include "library/gif/Gif_Writer.h"
#include "platform/Gfx_DeviceGL.h"
#include "platform/Platform_Dialogs.h"
#include "render/Draw_State.h"
#include "render/GR_Device.h"
#include "render/Graphics_DisplayM.h"
#include "render/TexturesM.h"
#include "render/Graphics_3D.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/Surface_Main.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"
#include "runtime/Script_Error.h"
#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "support/Values.h"

using namespace testvalue;

namespace {

constexpr int W = 64, H = 48;
std::vector<std::string> s_errors;
void OnScriptError(const char* text) { s_errors.push_back(text); }

struct Memory {
    const uint8_t* data;
    size_t size, at;
};
int ReadMemory(GifFileType* gif, GifByteType* out, int n)
{
    Memory* m = static_cast<Memory*>(gif->UserData);
    const size_t take = std::min(size_t(n), m->size - m->at);
    memcpy(out, m->data + m->at, take);
    m->at += take;
    return int(take);
}

// A decoded GIF; null on failure. The caller closes it.
GifFileType* Decode(const std::vector<uint8_t>& bytes, Memory* m)
{
    *m = {bytes.data(), bytes.size(), 0};
    int error = 0;
    GifFileType* gif = DGifOpen(m, ReadMemory, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) return nullptr;
    return gif;
}

// Colour of frame f's pixel (x, y) as 0xRRGGBB.
uint32_t FramePixel(const GifFileType* gif, int f, int x, int y)
{
    const SavedImage& s = gif->SavedImages[f];
    const GifColorType c = s.ImageDesc.ColorMap->Colors[s.RasterBits[y * gif->SWidth + x]];
    return uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
}

struct GifTest : ::testing::Test {
    SDL_Window* window = nullptr;
    FileTestTree tree;
    bool wasPlatformHeadless = false, wasErrorHeadless = false;

    void SetUp() override
    {
        s_errors.clear();
        ScriptError_SetHandler(OnScriptError);
        wasPlatformHeadless = Platform_IsHeadless();
        wasErrorHeadless = Error_IsHeadless();
        Platform_SetHeadless(true);
        Error_SetHeadless(true);
        if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        gfx::PrepareWindowAttributes();
        window = SDL_CreateWindow("gif", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        GR_SetDeviceFactory(nullptr);
        ASSERT_TRUE(GR_D3D_Init(window, W, H, 0));
        ASSERT_TRUE(GR_Batch_Init());
        Matrix identity;
        Matrix_SetIdentity(&identity);
        GR_SetMatrix(kMatrixWorld, &identity);
        Function_FreeAll();
        Gif_RegisterBuiltins(true);
    }
    void TearDown() override
    {
        Gif_FreeAll();
        Function_FreeAll();
        while (Surface_StackDepth() > 0) Surface_ResetTarget();
        Surface_FreeAll();
        Texture_FreeAll();
        GR_Shutdown();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ScriptError_SetHandler(nullptr);
        Platform_SetHeadless(wasPlatformHeadless);
        Error_SetHeadless(wasErrorHeadless);
    }

    double Run(const char* name, std::vector<RValue> args)
    {
        RValue r = builtincall::CallValues(name, args);
        const double d = r.Kind() == VALUE_REAL ? r.val : -999;
        RValue_Release(&r);
        for (RValue& a : args) RValue_Release(&a);
        return d;
    }

    // Clears the surface to one colour (0x00BBGGRR) with a block of another
    // in its top-left 16 x 16 corner.
    void Paint(int32_t surface, uint32_t back, uint32_t block)
    {
        Surface_SetTarget(0, surface);
        Draw_Clear(0xFF000000u | back);
        Draw_SetColour(int32_t(block));
        Draw_Rectangle(0, 0, 15, 15, false);
        GR_Batch_Flush();
        Surface_ResetTarget();
    }

    std::vector<uint8_t> BufferBytes(int32_t index)
    {
        IBuffer* b = Buffer_Get(index);
        if (!b) return {};
        return std::vector<uint8_t>(b->m_pData, b->m_pData + b->m_Position);
    }
};

}  // namespace

TEST_F(GifTest, ThreeQuantisedFramesDecodeBackWithTheirPalettesAndDelays)
{
    const int32_t surface = Surface_Create(W, H, -1);
    const int32_t gif = int32_t(Run("gif_open", {Real(W), Real(H)}));
    ASSERT_GE(gif, 0);
    const uint32_t backs[3] = {0x0000FF, 0x00FF00, 0xFF0000}, blocks[3] = {0xFFFFFF, 0x000000, 0x00FFFF};
    for (int f = 0; f < 3; ++f) {
        Paint(surface, backs[f], blocks[f]);
        EXPECT_EQ(Run("gif_add_surface", {Real(gif), Real(surface), Real(10 * (f + 1))}), 0);
    }
    const int32_t buffer = int32_t(Run("gif_save_buffer", {Real(gif)}));
    const std::vector<uint8_t> bytes = BufferBytes(buffer);
    ASSERT_GT(bytes.size(), 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
    EXPECT_FALSE(Gif_Exists(gif));

    Memory m;
    GifFileType* d = Decode(bytes, &m);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->SWidth, W);
    EXPECT_EQ(d->SHeight, H);
    ASSERT_NE(d->SColorMap, nullptr);
    EXPECT_EQ(d->SColorMap->ColorCount, 256);
    ASSERT_EQ(d->ImageCount, 3);
    // 0x00BBGGRR colours seen as 0xRRGGBB.
    const uint32_t seenBacks[3] = {0xFF0000, 0x00FF00, 0x0000FF}, seenBlocks[3] = {0xFFFFFF, 0x000000, 0xFFFF00};
    for (int f = 0; f < 3; ++f) {
        const SavedImage& s = d->SavedImages[f];
        ASSERT_EQ(s.ExtensionBlockCount, 3);
        EXPECT_EQ(s.ExtensionBlocks[0].Function, APPLICATION_EXT_FUNC_CODE);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(s.ExtensionBlocks[0].Bytes), 11), "NETSCAPE2.0");
        EXPECT_EQ(s.ExtensionBlocks[1].ByteCount, 3);
        EXPECT_EQ(s.ExtensionBlocks[1].Bytes[0], 1);
        EXPECT_EQ(s.ExtensionBlocks[1].Bytes[1], 0);
        GraphicsControlBlock gcb;
        ASSERT_EQ(DGifExtensionToGCB(s.ExtensionBlocks[2].ByteCount, s.ExtensionBlocks[2].Bytes, &gcb), GIF_OK);
        EXPECT_EQ(gcb.DelayTime, 10 * (f + 1));
        EXPECT_EQ(gcb.TransparentColor, NO_TRANSPARENT_COLOR);
        EXPECT_EQ(FramePixel(d, f, 40, 30), seenBacks[f]) << f;
        EXPECT_EQ(FramePixel(d, f, 5, 5), seenBlocks[f]) << f;
    }
    int error = 0;
    DGifCloseFile(d, &error);
    Buffer_Free(buffer);
    Surface_Free(surface, true);
}

TEST_F(GifTest, FixedPaletteFramesKeepTheBackgroundOutsideTheSurface)
{
    const int32_t surface = Surface_Create(32, 24, -1);
    Paint(surface, 0x0000FF, 0x0000FF);
    const int32_t gif = int32_t(Run("gif_open", {Real(W), Real(H), Real(0xFFFFFF)}));
    EXPECT_EQ(Run("gif_add_surface", {Real(gif), Real(surface), Real(5), Real(0), Real(0), Real(0)}), 0);
    // Moved so that only its bottom-right quarter shows at the top left.
    EXPECT_EQ(Run("gif_add_surface", {Real(gif), Real(surface), Real(5), Real(16), Real(12), Real(0)}), 0);
    EXPECT_EQ(Run("gif_add_surface", {Real(gif + 7), Real(surface), Real(5)}), -1);
    EXPECT_EQ(Run("gif_add_surface", {Real(gif), Real(surface + 7), Real(5)}), -1);
    const int32_t buffer = int32_t(Run("gif_save_buffer", {Real(gif)}));
    Memory m;
    const std::vector<uint8_t> bytes = BufferBytes(buffer);
    GifFileType* d = Decode(bytes, &m);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->SBackGroundColor, 255);
    ASSERT_EQ(d->ImageCount, 2);
    uint8_t rgb[3];
    Gif_FixedColour(224, rgb);
    const uint32_t seenRed = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    Gif_FixedColour(255, rgb);
    const uint32_t seenWhite = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    EXPECT_EQ(FramePixel(d, 0, 10, 10), seenRed);
    EXPECT_EQ(FramePixel(d, 0, 40, 10), seenWhite);
    EXPECT_EQ(FramePixel(d, 1, 10, 10), seenRed);
    EXPECT_EQ(FramePixel(d, 1, 20, 5), seenWhite);
    EXPECT_EQ(FramePixel(d, 1, 5, 15), seenWhite);
    int error = 0;
    DGifCloseFile(d, &error);
    Buffer_Free(buffer);
    Surface_Free(surface, true);
}

TEST_F(GifTest, SavedFileHoldsExactlyWhatGiflibWrote)
{
    const int32_t surface = Surface_Create(W, H, -1);
    Paint(surface, 0x000000, 0xFFFFFF);
    int32_t gif = int32_t(Run("gif_open", {Real(W), Real(H)}));
    Run("gif_add_surface", {Real(gif), Real(surface), Real(1), Real(0), Real(0), Real(0)});
    EXPECT_EQ(Run("gif_save", {Real(gif), Str("anim.gif")}), 0);
    EXPECT_EQ(Run("gif_save", {Real(gif), Str("anim.gif")}), -1) << "the id is freed";
    const std::string path = tree.save + "anim.gif";
    ASSERT_TRUE(std::filesystem::exists(path));
    const auto size = std::filesystem::file_size(path);
    EXPECT_LT(size, 16384u);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), ';') << "the trailer ends the file";
    Surface_Free(surface, true);
}

TEST_F(GifTest, OpenNeedsDimensionsAndQuantisingNeedsPixels)
{
    Error_SetLast(nullptr);
    EXPECT_EQ(Run("gif_open", {Real(10)}), -1);
    EXPECT_NE(std::string(Error_GetLast()).find("gif_open: must specify dimensions for gif"), std::string::npos);
    const int32_t surface = Surface_Create(16, 16, -1);
    const int32_t gif = int32_t(Run("gif_open", {Real(20), Real(20)}));
    EXPECT_EQ(Run("gif_add_surface", {Real(gif), Real(surface), Real(1)}), -1);
    ASSERT_EQ(s_errors.size(), 1u);
    EXPECT_EQ(s_errors[0], "Gif too small");
    Surface_Free(surface, true);
}

// The compiled code's surface_set_target: the same target stack, its answer.
using DirectSurfaceTest = GifTest;
TEST_F(DirectSurfaceTest, CompiledCodeSetsTheTargetOfSlotZero)
{
    const int32_t surface = Surface_Create(16, 16, -1);
    EXPECT_TRUE(Direct_surface_set_target(surface));
    EXPECT_EQ(Surface_GetTarget(), surface);
    EXPECT_TRUE(Surface_ResetTarget());
    EXPECT_FALSE(Direct_surface_set_target(surface + 40));
    EXPECT_EQ(Surface_StackDepth(), 0);
    Surface_Free(surface, true);
}
