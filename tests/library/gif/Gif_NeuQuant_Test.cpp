// The NeuQuant quantiser: a picture of few colours keeps them exactly, a
// smooth ramp maps every pixel near its colour, and the fixed palette's
// entries and indices agree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "library/gif/Gif_NeuQuant.h"
#include "library/gif/Gif_Writer.h"

namespace {

uint32_t Colour(const uint8_t* rgb) { return uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16; }

}  // namespace

TEST(GifNeuQuant, FewColoursAreKeptExactly)
{
    const uint32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x123456, 0xFFFFFF, 0x000000};
    std::vector<uint32_t> pixels(64 * 64);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = colours[(i / 97) % 7];
    CNeuQuant* q = new CNeuQuant();
    q->Learn(pixels.data(), int32_t(pixels.size()), 30);
    uint8_t palette[256 * 3];
    q->Palette(palette);
    for (uint32_t c : colours) EXPECT_EQ(Colour(palette + 3 * q->Index(c)), c) << std::hex << c;
    delete q;
}

TEST(GifNeuQuant, ARampMapsEveryPixelNearItsColour)
{
    std::vector<uint32_t> pixels(256 * 16);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t v = uint32_t(i % 256);
        pixels[i] = v | (255 - v) << 8 | (v / 2) << 16;
    }
    CNeuQuant* q = new CNeuQuant();
    q->Learn(pixels.data(), int32_t(pixels.size()), 1);
    uint8_t palette[256 * 3];
    q->Palette(palette);
    int worst = 0;
    for (uint32_t p : pixels) {
        const uint8_t* c = palette + 3 * q->Index(p);
        const int d = std::abs(int(c[0]) - int(p & 0xFF)) + std::abs(int(c[1]) - int((p >> 8) & 0xFF)) +
                      std::abs(int(c[2]) - int((p >> 16) & 0xFF));
        worst = std::max(worst, d);
    }
    EXPECT_LE(worst, 12);
    delete q;
}

TEST(GifFixedPalette, EntriesAndIndicesAgree)
{
    EXPECT_EQ(Gif_FixedIndex(0xFFFFFF), 255);
    EXPECT_EQ(Gif_FixedIndex(0x000000), 0);
    EXPECT_EQ(Gif_FixedIndex(0x0000FF), 224);
    uint8_t rgb[3];
    Gif_FixedColour(255, rgb);
    EXPECT_EQ(rgb[0], 239);
    EXPECT_EQ(rgb[1], 239);
    EXPECT_EQ(rgb[2], 223);
    for (int i = 0; i < 256; ++i) {
        Gif_FixedColour(i, rgb);
        EXPECT_EQ(Gif_FixedIndex(Colour(rgb)), i) << i;
    }
}
