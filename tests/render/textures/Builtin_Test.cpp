// The built-in image table drawn at build time: eighteen real images of the
// right sizes and kinds, the glyph cells over the sheet, and device textures
// made over the images without copying them.
#include <set>

#include "Textures_Support.h"
#include "render/Image_Codecs.h"
#include "render/Texture_Builtin.h"
#include "render/TexturesM.h"
#include "gamedata/Loader_Wad.h"

namespace {
struct BuiltinTest : TexturesTest {
    void SetUp() override
    {
        TexturesTest::SetUp();
        BuiltinTextures_Register();
    }
};

// Distinct pixel values of an RGBA image.
size_t Distinct(const uint8_t* px, size_t pixels)
{
    std::set<uint32_t> seen;
    for (size_t i = 0; i < pixels; ++i) seen.insert(Wad_Read32(px + 4 * i));
    return seen.size();
}
}  // namespace

TEST_F(BuiltinTest, EighteenImagesOfTheirSizes)
{
    ASSERT_EQ(BuiltinImages_Count(), kBuiltinImageCount);
    const struct {
        int w, h;
        bool png;
    } kinds[] = {{64, 64, false}, {256, 128, false}, {1024, 1024, true}, {1920, 1080, true}};
    for (int32_t i = 0; i < kBuiltinImageCount; ++i) {
        SCOPED_TRACE(i);
        const auto& k = i < 15 ? kinds[0] : kinds[i - 14];
        uint32_t length = 0;
        const uint8_t* img = BuiltinImages_Get(i, &length);
        ASSERT_NE(img, nullptr);
        EXPECT_TRUE(BuiltinImages_Contains(img));
        EXPECT_TRUE(BuiltinImages_Contains(img + length - 1));
        const uint8_t* px;
        int32_t w, h;
        if (k.png) {
            px = LoadPNGFromMemory(img, length, &w, &h, false);
            ASSERT_NE(px, nullptr);
        } else {
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(img), 4), "RAW ");
            w = int32_t(Wad_Read32(img + 4));
            h = int32_t(Wad_Read32(img + 8));
            EXPECT_EQ(Wad_Read32(img + 12), 0u);  // 32-bit pixels
            ASSERT_EQ(length, 16u + uint32_t(w) * uint32_t(h) * 4);
            px = img + 16;
        }
        EXPECT_EQ(w, k.w);
        EXPECT_EQ(h, k.h);
        // Every image but the plain image 0 shows something: more than one value.
        if (i > 0) {
            EXPECT_GT(Distinct(px, size_t(w) * h), 1u);
        }
        if (k.png) ReadPNG_Free();
    }
    EXPECT_EQ(BuiltinImages_Get(kBuiltinImageCount, nullptr), nullptr);
    EXPECT_EQ(BuiltinImages_Get(-1, nullptr), nullptr);
    int stack = 0;
    EXPECT_FALSE(BuiltinImages_Contains(&stack));
}

TEST_F(BuiltinTest, TheParticleShapesDiffer)
{
    std::set<std::vector<uint8_t>> shapes;
    for (int32_t i = 1; i <= 14; ++i) {
        uint32_t length;
        const uint8_t* img = BuiltinImages_Get(i, &length);
        shapes.insert(std::vector<uint8_t>(img + 16, img + length));
    }
    EXPECT_EQ(shapes.size(), 14u);
}

TEST_F(BuiltinTest, GlyphCellsCoverInkOnTheSheet)
{
    uint32_t length;
    const uint8_t* sheet = BuiltinImages_Get(kBuiltinGlyphSheet, &length) + 16;
    auto inked = [&](const uint8_t* cell) {
        int n = 0;
        for (int y = cell[1]; y < cell[1] + cell[3]; ++y)
            for (int x = cell[0]; x < cell[0] + cell[2]; ++x) n += sheet[(size_t(y) * 256 + x) * 4 + 3] > 128;
        return n;
    };
    for (int ch = kBuiltinFirstGlyph; ch <= kBuiltinLastGlyph; ++ch) {
        SCOPED_TRACE(ch);
        const uint8_t* cell = BuiltinImages_GlyphCell(ch);
        ASSERT_NE(cell, nullptr);
        EXPECT_LE(cell[0] + cell[2], 256);
        EXPECT_LE(cell[1] + cell[3], 128);
        EXPECT_GE(cell[3], 13);
        EXPECT_LE(cell[3], 15);
        EXPECT_EQ(cell[2], 7);
        if (ch > 32 && ch < 127) {
            EXPECT_GT(inked(cell), 0);
        } else if (ch == 32) {
            EXPECT_EQ(inked(cell), 0);
        }
    }
    EXPECT_EQ(BuiltinImages_GlyphCell(31), nullptr);
    EXPECT_EQ(BuiltinImages_GlyphCell(137), nullptr);
}

TEST_F(BuiltinTest, DeviceTexturesUseTheImagesInPlace)
{
    StartBackEnd(nullptr, 32, 32);
    for (int32_t i : {1, kBuiltinGlyphSheet, 17}) {
        SCOPED_TRACE(i);
        D3DTexture* t = D3DTexture_CreateBuiltin(i);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(BuiltinImages_Contains(t->blob));
        EXPECT_FALSE(t->ownsBlob);
        EXPECT_EQ(t->width, i == 1 ? 64 : i == 17 ? 1920 : 256);
        D3DTexture_Free(t);
    }
    EXPECT_EQ(D3DTexture_CreateBuiltin(18), nullptr);
}
