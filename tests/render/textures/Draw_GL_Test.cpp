// A data file with texture pages, entries, a sprite and an embedded image,
// loaded and drawn on OpenGL (offscreen driver): each frame shows its own
// part of its page at its target offset, pages reach the device only when
// first drawn, and a page without a usable image draws nothing.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "Textures_Support.h"
#include "assets/Sprite_Frame.h"
#include "assets/Sprite_Main.h"
#include "platform/Gfx_DeviceGL.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/Texture_Load.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "support/GL_Window.h"

using namespace datafile;

namespace {
constexpr int W = 64, H = 64;

struct DrawTest : TexturesTest {
    gfx::Handle staging = 0;

    void SetUp() override
    {
        TexturesTest::SetUp();
        window = gltest::OpenWindow("textures", W, H);
        ASSERT_NE(window, nullptr);
        StartBackEnd(window, W, H);
        GR_SetTextureFilter(false);
        staging = gltest::MakeStaging(W, H);
        ASSERT_NE(staging, 0u);
    }
    void TearDown() override
    {
        if (GR_D3D_Device && staging) GR_D3D_Device->Release(staging);
        TexturesTest::TearDown();
        gltest::CloseWindow(window);
    }
    void Begin() { gltest::BeginFrame(W, H, 0xFF000000u); }
    std::vector<uint8_t> End() { return gltest::EndFrame(staging, W, H); }
    // 0xRRGGBB of the back buffer's pixel.
    static uint32_t At(const std::vector<uint8_t>& px, int x, int y)
    {
        const uint8_t* p = &px[(size_t(y) * W + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // The entry's stored image at its target offset from (x, y), scaled,
    // with the texture coordinates its page's texel sizes give. False (and
    // nothing drawn) when the entry names no texture.
    static bool DrawEntry(const TexturePageEntry* e, float x, float y, float scale)
    {
        const int32_t id = TPE_TextureId(e);
        const TexturePage* page = Texture_Get(id);
        if (!page) return false;
        const float u0 = e->sourceX * page->texelWidth, v0 = e->sourceY * page->texelHeight;
        const float u1 = (e->sourceX + e->sourceWidth) * page->texelWidth;
        const float v1 = (e->sourceY + e->sourceHeight) * page->texelHeight;
        const float x0 = x + e->targetX * scale, y0 = y + e->targetY * scale;
        const float x1 = x0 + e->targetWidth * scale, y1 = y0 + e->targetHeight * scale;
        auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, page->texture, kVertexTextured, 6));
        const uint32_t c = 0xFFFFFFFFu;
        v[0] = {u0, v0, c, x0, y0, 0}, v[1] = {u1, v0, c, x1, y0, 0}, v[2] = {u1, v1, c, x1, y1, 0};
        v[3] = {u1, v1, c, x1, y1, 0}, v[4] = {u0, v1, c, x0, y1, 0}, v[5] = {u0, v0, c, x0, y0, 0};
        return true;
    }
};

// Page 0 (RAW, 8 x 8): left half red, right half blue. Page 1 (PNG, 8 x 8):
// green with a yellow 4 x 4 bottom-right quarter. Page 2: spoilt after the build.
std::vector<uint8_t> Pages()
{
    std::vector<uint8_t> raw(8 * 8 * 4), png(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t r = x < 4 ? 0xFF0000FFu : 0xFFFF0000u;
            const uint32_t p = x >= 4 && y >= 4 ? 0xFF00FFFFu : 0xFF00FF00u;
            memcpy(&raw[size_t(y * 8 + x) * 4], &r, 4);
            memcpy(&png[size_t(y * 8 + x) * 4], &p, 4);
        }
    return raw.insert(raw.end(), png.begin(), png.end()), raw;
}
}  // namespace

TEST_F(DrawTest, FramesAndEmbeddedImagesDrawFromTheirPages)
{
    g_GameHeader.version2 = true;
    const std::vector<uint8_t> both = Pages();
    const std::vector<uint8_t> raw(both.begin(), both.begin() + 256), png(both.begin() + 256, both.end());
    CDataFileBuilder b;
    b.AddTexturePage({0, 0, Blob_MakeRaw(8, 8, RAW_FORMAT_RGBA8, raw)});
    b.AddTexturePage({0, 0, MakePng(8, 8, png)});
    b.AddTexturePage({0, 0, Blob_MakeRaw(8, 8, RAW_FORMAT_RGBA8, raw)});
    // Frame 0: page 0's blue half, cropped to 4 x 8 inside an 8 x 8 box at x 4.
    STextureItem blue;
    blue.sourceX = 4, blue.sourceWidth = 4, blue.sourceHeight = 8;
    blue.targetX = 4, blue.targetWidth = 4, blue.targetHeight = 8;
    blue.boundingWidth = blue.boundingHeight = 8;
    blue.page = 0;
    // Frame 1: page 1's yellow quarter, at offset (2, 2) of an 8 x 8 box.
    STextureItem yellow;
    yellow.sourceX = yellow.sourceY = 4, yellow.sourceWidth = yellow.sourceHeight = 4;
    yellow.targetX = yellow.targetY = 2, yellow.targetWidth = yellow.targetHeight = 4;
    yellow.boundingWidth = yellow.boundingHeight = 8;
    yellow.page = 1;
    STextureItem spoilt = blue;
    spoilt.page = 2;
    STextureItem red = blue;  // the embedded image: page 0's red half
    red.sourceX = 0;
    red.targetX = 0;
    b.AddTextureItem(blue);
    b.AddTextureItem(yellow);
    b.AddTextureItem(spoilt);
    b.AddTextureItem(red);
    SSprite s;
    s.name = "spr_tiles";
    s.width = s.height = 8;
    s.frames = {0, 1, 2};
    b.AddSprite(s);
    b.AddEmbeddedImage({"pt_shape_square", 3});
    b.AddTextureGroup({"tiles", {0, 1, 2}, {0}, {}, {}, {}});
    std::vector<uint8_t> bytes = Build(b);
    memcpy(&bytes[layout.textureBlobs[2]], "\x01\x02\x03\x04", 4);
    ASSERT_TRUE(LoadBytes(bytes)) << Loader_FailureText();

    const CSprite* spr = Sprite_Get(0);
    ASSERT_NE(spr, nullptr);
    D3DTexture* page1 = Texture_GetD3DTexture(Sprite_FrameTextureId(spr, 1));
    ASSERT_NE(page1, nullptr);
    EXPECT_EQ(page1->gpu, nullptr);  // not on the device before it is drawn

    Begin();
    // Each frame at scale 2 in its own 16 x 16 box along the top row.
    EXPECT_TRUE(DrawEntry(Sprite_FrameEntry(spr, 0), 0, 0, 2));
    EXPECT_TRUE(DrawEntry(Sprite_FrameEntry(spr, 1), 16, 0, 2));
    EXPECT_FALSE(DrawEntry(Sprite_FrameEntry(spr, 2), 32, 0, 2));
    const EmbeddedImage* square = EmbeddedImage_Find("pt_shape_square", true);
    ASSERT_NE(square, nullptr);
    EXPECT_TRUE(DrawEntry(square->entry, 0, 32, 2));
    const auto px = End();
    EXPECT_NE(page1->gpu, nullptr);
    EXPECT_EQ(page1->pixels, nullptr);  // the decoded page was dropped after the upload

    const struct {
        int x, y;
        uint32_t rgb;
        const char* what;
    } expect[] = {
        {2, 8, 0x000000, "frame 0: the cropped-away left half of its box"},
        {9, 2, 0x0000FF, "frame 0: the blue half at its target offset"},
        {15, 15, 0x0000FF, "frame 0: its last pixel"},
        {17, 3, 0x000000, "frame 1: outside its target rectangle"},
        {20, 4, 0xFFFF00, "frame 1: the yellow quarter at (2, 2) x 2"},
        {27, 11, 0xFFFF00, "frame 1: its last pixel"},
        {28, 12, 0x000000, "frame 1: past its target rectangle"},
        {40, 8, 0x000000, "frame 2: its page has no image"},
        {3, 40, 0xFF0000, "embedded image: the red half"},
        {12, 40, 0x000000, "embedded image: nothing right of its 4 columns"},
    };
    for (const auto& e : expect) EXPECT_EQ(At(px, e.x, e.y), e.rgb) << e.what;

    // The group names the pages by their texture ids.
    const TextureGroup* g = TextureGroup_Find("tiles");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->textures[1], Sprite_FrameTextureId(spr, 1));
    EXPECT_EQ(TextureGroup_FindByTexture(Sprite_FrameTextureId(spr, 0)), g);
}
