#include <gtest/gtest.h>

#include <string>

#include <zlib.h>

#include "ImageFixtures.h"
#include "support/FileTestTree.h"
#include "library/file/LoadSave.h"
#include "render/Image_Codecs.h"

namespace {

// Every test starts and ends with no decode held and the default settings.
class PngTest : public testing::Test {
protected:
    void SetUp() override
    {
        ReadPNG_Free();
        TextureGlobalScale = 1;
        oldDebug = g_DebugConsole;
        g_DebugConsole = &console;
    }
    void TearDown() override
    {
        ReadPNG_Free();
        TextureGlobalScale = 1;
        ImageMaxBytes = size_t(1) << 30;
        g_DebugConsole = oldDebug;
    }
    // Decodes and copies the pixels out, freeing the held decode.
    static bool Decode(const Bytes& png, int32_t& w, int32_t& h, Bytes& px, bool halve = false)
    {
        uint8_t* p = LoadPNGFromMemory(png.data(), png.size(), &w, &h, halve);
        if (!p) {
            EXPECT_EQ(w, -1);
            EXPECT_EQ(h, -1);
            return false;
        }
        px.assign(p, p + size_t(w) * h * 4);
        ReadPNG_Free();
        return true;
    }
    CaptureConsole console;
    tagIConsole* oldDebug = nullptr;
};

struct FormatCase {
    const char* name;
    int colourType;
    int depth;
    int paletteTransparent;  // palette images: entries given in tRNS (-1: no chunk)
    bool colourKey;          // grey / RGB images: a tRNS colour key (ignored: alpha stays opaque)
};

// The 8-bit RGBA pixel that one stored pixel must become.
void ExpectedPixel(const PngSpec& s, const FormatCase& c, size_t i, uint8_t out[4])
{
    const int ch = PngChannels(s.colourType);
    const uint16_t* v = &s.samples[i * ch];
    auto to8 = [&](uint16_t x) -> uint8_t {
        if (c.depth == 16) return uint8_t(x / 257);
        if (c.depth == 8) return uint8_t(x);
        return uint8_t(x * 255 / ((1 << c.depth) - 1));
    };
    switch (s.colourType) {
    case PNG_COLOR_TYPE_GRAY:
        out[0] = out[1] = out[2] = to8(v[0]);
        out[3] = 0xFF;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        out[0] = out[1] = out[2] = to8(v[0]);
        out[3] = to8(v[1]);
        break;
    case PNG_COLOR_TYPE_RGB:
        for (int k = 0; k < 3; ++k) out[k] = to8(v[k]);
        out[3] = 0xFF;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        for (int k = 0; k < 4; ++k) out[k] = to8(v[k]);
        break;
    default: {
        const png_color& p = s.palette[v[0]];
        out[0] = p.red;
        out[1] = p.green;
        out[2] = p.blue;
        out[3] = v[0] < s.paletteAlpha.size() ? s.paletteAlpha[v[0]] : 0xFF;
    }
    }
}

PngSpec MakeSpec(const FormatCase& c, int w, int h, bool interlace, uint32_t seed)
{
    PngSpec s;
    s.width = w;
    s.height = h;
    s.colourType = c.colourType;
    s.bitDepth = c.depth;
    s.interlace = interlace;
    std::mt19937 rng(seed);
    const int ch = PngChannels(c.colourType);
    const int entries = c.colourType == PNG_COLOR_TYPE_PALETTE ? (1 << c.depth) : 0;
    for (int i = 0; i < entries; ++i)
        s.palette.push_back(png_color{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    for (int i = 0; i < c.paletteTransparent; ++i) s.paletteAlpha.push_back(uint8_t(i * 37));
    if (c.colourKey) {
        s.greyOrRgbTransparency = true;
        s.transparentColour = png_color_16{0, 0, 0, 0, 0};  // sample 0 in every channel
    }
    for (int i = 0; i < w * h * ch; ++i) {
        if (c.depth == 16) s.samples.push_back(uint16_t((rng() & 0xFF) * 257));
        else s.samples.push_back(uint16_t(rng() & ((1u << c.depth) - 1)));
    }
    // Make sure the colour key and the transparent palette entries occur.
    for (int k = 0; k < ch; ++k) s.samples[k] = 0;
    return s;
}

TEST_F(PngTest, EveryStoredFormatBecomesEightBitRgba)
{
    const FormatCase cases[] = {
        {"grey1", PNG_COLOR_TYPE_GRAY, 1, -1, false},
        {"grey2", PNG_COLOR_TYPE_GRAY, 2, -1, false},
        {"grey4", PNG_COLOR_TYPE_GRAY, 4, -1, false},
        {"grey8", PNG_COLOR_TYPE_GRAY, 8, -1, false},
        {"grey16", PNG_COLOR_TYPE_GRAY, 16, -1, false},
        {"grey4 key", PNG_COLOR_TYPE_GRAY, 4, -1, true},
        {"grey8 key", PNG_COLOR_TYPE_GRAY, 8, -1, true},
        {"grey16 key", PNG_COLOR_TYPE_GRAY, 16, -1, true},
        {"grey alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, -1, false},
        {"grey alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, -1, false},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, -1, false},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, -1, false},
        {"rgb8 key", PNG_COLOR_TYPE_RGB, 8, -1, true},
        {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, -1, false},
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, -1, false},
        {"palette1", PNG_COLOR_TYPE_PALETTE, 1, -1, false},
        {"palette2 trns", PNG_COLOR_TYPE_PALETTE, 2, 3, false},
        {"palette4", PNG_COLOR_TYPE_PALETTE, 4, -1, false},
        {"palette4 trns", PNG_COLOR_TYPE_PALETTE, 4, 5, false},
        {"palette8", PNG_COLOR_TYPE_PALETTE, 8, -1, false},
        {"palette8 trns", PNG_COLOR_TYPE_PALETTE, 8, 256, false},
    };
    uint32_t seed = 1;
    for (const FormatCase& c : cases) {
        for (bool interlace : {false, true}) {
            for (auto [w, h] : {std::pair{13, 7}, std::pair{1, 1}, std::pair{3, 17}}) {
                SCOPED_TRACE(std::string(c.name) + (interlace ? " interlaced " : " ") + std::to_string(w) + "x" +
                             std::to_string(h));
                const PngSpec s = MakeSpec(c, w, h, interlace, seed++);
                int32_t dw = 0, dh = 0;
                Bytes px;
                ASSERT_TRUE(Decode(EncodePng(s), dw, dh, px));
                ASSERT_EQ(dw, w);
                ASSERT_EQ(dh, h);
                for (size_t i = 0; i < size_t(w) * h; ++i) {
                    uint8_t want[4];
                    ExpectedPixel(s, c, i, want);
                    ASSERT_EQ(0, memcmp(want, &px[i * 4], 4)) << "pixel " << i;
                }
            }
        }
    }
}

TEST_F(PngTest, PaletteTransparencyGivesAlphaOnlyWithItsChunk)
{
    PngSpec s;
    s.width = 4;
    s.height = 1;
    s.colourType = PNG_COLOR_TYPE_PALETTE;
    s.bitDepth = 8;
    s.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};
    s.samples = {0, 1, 2, 3};
    int32_t w, h;
    Bytes px;
    ASSERT_TRUE(Decode(EncodePng(s), w, h, px));
    EXPECT_EQ(px, (Bytes{10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255}));
    s.paletteAlpha = {0, 128};  // entries past the chunk stay opaque
    ASSERT_TRUE(Decode(EncodePng(s), w, h, px));
    EXPECT_EQ(px, (Bytes{10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255, 100, 110, 120, 255}));
}

TEST_F(PngTest, WrittenFilesDecodeToTheSameBytes)
{
    FileTestTree t;
    g_DebugConsole = &console;  // the tree swapped in its own console
    LoadSave_SetWorkingFolder(t.game.c_str());
    uint32_t seed = 7;
    for (auto [w, h] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{64, 1}, std::pair{1, 64}, std::pair{100, 37},
                        std::pair{257, 9}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Bytes px = RandomRgba(w, h, seed++);
        if (w == 100) {
            // Flat regions and fully transparent pixels as well as noise.
            for (size_t i = 0; i < px.size() / 2; ++i) px[i] = (i % 4 == 3) ? 0 : 0x40;
        }
        ASSERT_TRUE(write_png_file("shots/pic.png", px.data(), w, h));
        const std::string file = FileTestTree::Get(t.save + "shots/pic.png");
        ASSERT_GT(file.size(), 33u);
        EXPECT_EQ(uint8_t(file[24]), 8);  // bit depth
        EXPECT_EQ(uint8_t(file[25]), 6);  // RGBA
        EXPECT_EQ(uint8_t(file[28]), 0);  // not interlaced
        int32_t dw, dh;
        Bytes back;
        ASSERT_TRUE(Decode(Bytes(file.begin(), file.end()), dw, dh, back));
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, h);
        EXPECT_EQ(back, px);
    }
    EXPECT_EQ(console.text, "");
    LoadSave_SetWorkingFolder(nullptr);
}

TEST_F(PngTest, WriteFailuresReportAndAnswerFalse)
{
    FileTestTree t;
    g_DebugConsole = &console;
    LoadSave_SetWorkingFolder(t.game.c_str());
    const Bytes px = RandomRgba(2, 2, 3);
    // A name outside the save area is refused before anything is written.
    EXPECT_FALSE(write_png_file((t.root + "/elsewhere.png").c_str(), px.data(), 2, 2));
    EXPECT_FALSE(FileTestTree::Exists(t.root + "/elsewhere.png"));
    // A size the format cannot hold fails at the header.
    console.text.clear();
    EXPECT_FALSE(write_png_file("zero.png", px.data(), 0, 2));
    EXPECT_EQ(console.text, "[write_png_file] Error during writing header\n");
    // A file that cannot be created.
    FileTestTree::Put(t.save + "blocker", "x");  // a file where a folder is needed
    EXPECT_FALSE(write_png_file("blocker/a.png", px.data(), 2, 2));
    LoadSave_SetWorkingFolder(nullptr);
}

TEST_F(PngTest, HalvingFollowsTheGlobalTextureScale)
{
    // 5 x 3 with scale 2 becomes 2 x 1: pixel x averages source columns 2x,
    // 2x+1 (steps of 2.5 rounded down) of rows 0 and 1.
    Bytes px(5 * 3 * 4);
    for (int i = 0; i < 15; ++i)
        for (int k = 0; k < 4; ++k) px[i * 4 + k] = uint8_t(i * 10 + k);
    const Bytes png = EncodeRgbaPng(5, 3, px);
    auto avg = [&](int a, int b, int c, int d, int k) {
        return uint8_t((px[a * 4 + k] + px[b * 4 + k] + px[c * 4 + k] + px[d * 4 + k]) / 4);
    };
    Bytes want;
    for (int k = 0; k < 4; ++k) want.push_back(avg(0, 1, 5, 6, k));
    for (int k = 0; k < 4; ++k) want.push_back(avg(2, 3, 7, 8, k));

    struct Case {
        int scale;
        bool halve;
        int w, h;
    } cases[] = {{2, true, 2, 1}, {3, true, 2, 1}, {1, true, 5, 3}, {2, false, 5, 3}, {4, true, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        TextureGlobalScale = c.scale;
        int32_t w, h;
        Bytes got;
        ASSERT_TRUE(Decode(png, w, h, got, c.halve));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        if (c.w == 2) {
            EXPECT_EQ(got, want);
        } else {
            EXPECT_EQ(got, px);
        }
    }

    // 8 x 8 with scale 4 halves twice; a 1-pixel-wide image is never halved.
    TextureGlobalScale = 4;
    const Bytes big = RandomRgba(8, 8, 5);
    int32_t w, h;
    Bytes got;
    ASSERT_TRUE(Decode(EncodeRgbaPng(8, 8, big), w, h, got, true));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    Bytes half(4 * 4 * 4), quarter(2 * 2 * 4);
    Pixels_ScaleBox2x2(4, 4, half.data(), 8, 8, big.data());
    Pixels_ScaleBox2x2(2, 2, quarter.data(), 4, 4, half.data());
    EXPECT_EQ(got, quarter);
    ASSERT_TRUE(Decode(EncodeRgbaPng(1, 6, RandomRgba(1, 6, 2)), w, h, got, true));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 6);
}

TEST_F(PngTest, BoxScaleInPlaceMatchesACopy)
{
    for (auto [sw, sh] : {std::pair{7, 5}, std::pair{64, 33}, std::pair{2, 2}}) {
        const Bytes src = RandomRgba(sw, sh, uint32_t(sw * sh));
        Bytes copy(size_t(sw / 2) * (sh / 2) * 4), inPlace = src;
        Pixels_ScaleBox2x2(sw / 2, sh / 2, copy.data(), sw, sh, src.data());
        Pixels_ScaleBox2x2(sw / 2, sh / 2, inPlace.data(), sw, sh, inPlace.data());
        EXPECT_EQ(Bytes(inPlace.begin(), inPlace.begin() + copy.size()), copy);
    }
    // Asked for the same size, the last column and row do not read past the source.
    const Bytes src = RandomRgba(3, 2, 9);
    Bytes same(src.size());
    Pixels_ScaleBox2x2(3, 2, same.data(), 3, 2, src.data());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(same[(1 * 3 + 2) * 4 + k], src[(1 * 3 + 2) * 4 + k]);
}

TEST_F(PngTest, HeldDecodeIsReturnedUntilFreed)
{
    const Bytes a = RandomRgba(3, 2, 1), b = RandomRgba(4, 4, 2);
    const Bytes pngA = EncodeRgbaPng(3, 2, a), pngB = EncodeRgbaPng(4, 4, b);
    int32_t w, h;
    uint8_t* first = LoadPNGFromMemory(pngA.data(), pngA.size(), &w, &h, false);
    ASSERT_NE(first, nullptr);
    uint8_t* second = LoadPNGFromMemory(pngB.data(), pngB.size(), &w, &h, false);
    EXPECT_EQ(second, first);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(Bytes(second, second + a.size()), a);
    // Even garbage is not looked at while a decode is held.
    const uint8_t junk[3] = {1, 2, 3};
    EXPECT_EQ(LoadPNGFromMemory(junk, 3, &w, &h, false), first);

    // The size query gives the held size and frees it.
    EXPECT_TRUE(PNG_GetSizeFromMemory(pngB.data(), pngB.size(), &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(g_PNGDecode.pixels, nullptr);
    uint8_t* third = LoadPNGFromMemory(pngB.data(), pngB.size(), &w, &h, false);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(Bytes(third, third + b.size()), b);
    ReadPNG_Free();

    // Without a held decode the size comes from the header alone.
    EXPECT_TRUE(PNG_GetSizeFromMemory(pngB.data(), pngB.size(), &w, &h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    EXPECT_FALSE(PNG_GetSizeFromMemory(junk, 3, &w, &h));
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
}

TEST_F(PngTest, BadDataFailsCleanly)
{
    const Bytes px = RandomRgba(9, 6, 4);
    const Bytes png = EncodeRgbaPng(9, 6, px);
    int32_t w, h;
    Bytes got;

    const Bytes notPng(png.begin() + 1, png.end());
    EXPECT_FALSE(Decode(notPng, w, h, got));
    EXPECT_EQ(console.text, "Not a PNGReadPNG :: a PNG error occured");

    // Every truncation either fails or, once all the image data is there,
    // gives the whole image.
    size_t firstGood = 0;
    for (size_t n = 0; n < png.size(); ++n) {
        console.text.clear();
        Bytes cut(png.begin(), png.begin() + n);
        cut.shrink_to_fit();  // so that the address sanitizer sees any read past the end
        if (Decode(cut, w, h, got)) {
            if (!firstGood) firstGood = n;
            EXPECT_EQ(got, px) << n;
        } else {
            EXPECT_NE(console.text.find("ReadPNG :: a PNG error occured"), std::string::npos);
        }
    }
    EXPECT_EQ(firstGood, png.size() - 12) << "only the end chunk may be missing";

    // A damaged byte anywhere after the signature is caught (chunk checksums).
    for (size_t at = 8; at < png.size() - 12; ++at) {
        Bytes bad = png;
        bad[at] ^= 0x5A;
        EXPECT_FALSE(Decode(bad, w, h, got)) << at;
    }
    EXPECT_EQ(g_PNGDecode.pixels, nullptr);
    EXPECT_EQ(g_PNGDecode.readStruct, nullptr);
}

// Rewrites the size in the header of a PNG (and its checksum).
Bytes WithSize(Bytes png, uint32_t w, uint32_t h)
{
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = uint8_t(w >> (24 - 8 * i));
        png[20 + i] = uint8_t(h >> (24 - 8 * i));
    }
    const uint32_t crc = uint32_t(crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i) png[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

TEST_F(PngTest, OversizedImagesAreRefusedBeforeAllocating)
{
    const Bytes png = EncodeRgbaPng(4, 4, RandomRgba(4, 4, 8));
    const int64_t before = MemoryManager::BytesInUse();
    int32_t w, h;
    Bytes got;
    // Sizes the small file cannot hold, and sizes past the limit.
    for (auto [sw, sh] : {std::pair{20000u, 20000u}, std::pair{1000000u, 1u}, std::pair{1u, 1000000u},
                          std::pair{0x7FFFFFFFu, 0x7FFFFFFFu}}) {
        EXPECT_FALSE(Decode(WithSize(png, sw, sh), w, h, got)) << sw << "x" << sh;
        EXPECT_FALSE(PNG_GetSizeFromMemory(WithSize(png, sw, sh).data(), png.size(), &w, &h));
    }
    EXPECT_EQ(MemoryManager::BytesInUse(), before);
    // The byte limit itself.
    ImageMaxBytes = 4 * 4 * 4 - 1;
    EXPECT_FALSE(Decode(png, w, h, got));
    ImageMaxBytes = 4 * 4 * 4;
    EXPECT_TRUE(Decode(png, w, h, got));
}

}  // namespace
