#include <gtest/gtest.h>

#include <string>

#include "ImageFixtures.h"
#include "render/Image_Codecs.h"

namespace {

Bytes DecodeOurs(const Bytes& gif, int32_t& w, int32_t& h)
{
    w = h = -7;
    PixelBlock p(LoadGIFFromMemory(gif.data(), gif.size(), &w, &h));
    if (!p.p) return {};
    return Bytes(p.p, p.p + size_t(w) * h * 4);
}

GifFrame Frame(int left, int top, int w, int h, int colours, uint32_t seed)
{
    GifFrame f;
    f.left = left;
    f.top = top;
    f.width = w;
    f.height = h;
    std::mt19937 rng(seed);
    for (int i = 0; i < w * h; ++i) f.indices.push_back(uint8_t(rng() % colours));
    return f;
}

Bytes Gce(uint8_t flags, uint8_t index)
{
    return Bytes{flags, 0, 0, index};
}

// The screen as the first frame paints it: its colour map (local before
// global), its transparent index, clear pixels outside it.
Bytes Expected(const GifSpec& s, int transparent)
{
    Bytes out(size_t(s.width) * s.height * 4, 0);
    const GifFrame& f = s.frames[0];
    const auto& map = f.localMap.empty() ? s.globalMap : f.localMap;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const int sx = f.left + x, sy = f.top + y;
            if (sx >= s.width || sy >= s.height) continue;
            const int i = f.indices[size_t(y) * f.width + x];
            uint8_t* p = &out[(size_t(sy) * s.width + sx) * 4];
            if (i < int(map.size())) {
                p[0] = map[i].Red;
                p[1] = map[i].Green;
                p[2] = map[i].Blue;
            }
            p[3] = i == transparent ? 0 : 0xFF;
        }
    return out;
}

TEST(Gif, FirstImageOnTheLogicalScreen)
{
    struct Case {
        const char* name;
        GifSpec spec;
        int transparent;
    };
    std::vector<Case> cases;
    {
        GifSpec s{12, 7, GifRamp(16, 3), {Frame(0, 0, 12, 7, 16, 1)}};
        cases.push_back({"global map", s, -1});
        s.frames[0].extensions = {Gce(1, 5)};
        cases.push_back({"transparent index", s, 5});
        s.frames[0].extensions = {Gce(0, 5)};
        cases.push_back({"index byte without the flag", s, -1});
        s.frames[0].extensions = {Gce(1, 2), Gce(1, 9), Gce(0, 4)};
        cases.push_back({"last flagged block wins", s, 9});
        s.frames[0].extensions = {Bytes{1, 0, 0, 3, 0}};  // five bytes: not a control block
        cases.push_back({"control block of the wrong size", s, -1});
        s.frames[0].extensions = {};
        s.frames[0].localMap = GifRamp(16, 99);
        cases.push_back({"local map over global", s, -1});
        s.globalMap.clear();
        cases.push_back({"local map only", s, -1});
        s.frames[0].interlace = true;
        cases.push_back({"interlaced", s, -1});
    }
    {
        GifSpec s{20, 10, GifRamp(8, 1), {Frame(3, 2, 5, 4, 8, 2)}};
        s.frames[0].extensions = {Gce(1, 0)};
        cases.push_back({"small frame", s, 0});
        s.frames[0] = Frame(15, 6, 9, 7, 8, 3);  // reaches past the right and bottom
        cases.push_back({"frame past the screen", s, -1});
        s.frames[0] = Frame(0, 0, 20, 10, 8, 4);
        s.frames[0].interlace = true;
        s.frames.push_back(Frame(0, 0, 20, 10, 8, 5));  // never shown
        cases.push_back({"second frame ignored", s, -1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes gif = EncodeGif(c.spec);
        int32_t w, h;
        const Bytes got = DecodeOurs(gif, w, h);
        ASSERT_EQ(w, c.spec.width);
        ASSERT_EQ(h, c.spec.height);
        EXPECT_EQ(got, Expected(c.spec, c.transparent));
    }
}

TEST(Gif, IndicesOutsideTheColourMapAreBlack)
{
    // Written with a 256-colour map, then the map cut to 4 entries: the raster
    // keeps its 8-bit indices.
    GifSpec s{6, 3, GifRamp(256, 7), {Frame(0, 0, 6, 3, 4, 1)}};
    s.frames[0].indices[0] = 200;
    s.frames[0].indices[1] = 3;
    s.frames[0].extensions = {Gce(1, 200)};
    Bytes gif = EncodeGif(s);
    ASSERT_EQ(gif[10] & 0x87, 0x87);
    gif[10] = uint8_t((gif[10] & 0x78) | 0x81);
    gif.erase(gif.begin() + 13 + 4 * 3, gif.begin() + 13 + 256 * 3);
    s.globalMap.resize(4);
    int32_t w, h;
    const Bytes got = DecodeOurs(gif, w, h);
    ASSERT_EQ(w, 6);
    EXPECT_EQ(got, Expected(s, 200));
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 4), (Bytes{0, 0, 0, 0}));
}

// Removes the local colour map of the first image (its descriptor follows
// the 13-byte header directly when there is no global map and no extension).
Bytes WithoutLocalMap(Bytes gif)
{
    const size_t desc = 13;
    EXPECT_EQ(gif[desc], 0x2C);
    const uint8_t packed = gif[desc + 9];
    const size_t mapBytes = size_t(3) << ((packed & 7) + 1);
    gif[desc + 9] = packed & 0x78;
    gif.erase(gif.begin() + desc + 10, gif.begin() + desc + 10 + mapBytes);
    return gif;
}

TEST(Gif, BadDataFailsCleanly)
{
    GifSpec s{9, 9, {}, {Frame(0, 0, 9, 9, 16, 8)}};
    s.frames[0].localMap = GifRamp(16, 2);
    const Bytes gif = EncodeGif(s);
    int32_t w, h;
    ASSERT_FALSE(DecodeOurs(gif, w, h).empty());
    // No colour map anywhere.
    EXPECT_TRUE(DecodeOurs(WithoutLocalMap(gif), w, h).empty());
    EXPECT_EQ(w, -7);

    // Every truncation fails, or gives the whole first image once its data is in.
    const Bytes full = Expected(s, -1);
    size_t decoded = 0;
    for (size_t n = 0; n < gif.size(); ++n) {
        Bytes cut(gif.begin(), gif.begin() + n);
        cut.shrink_to_fit();
        const Bytes got = DecodeOurs(cut, w, h);
        if (!got.empty()) {
            EXPECT_EQ(got, full) << n;
            ++decoded;
        }
    }
    EXPECT_LE(decoded, 2u);  // at most the missing trailer and the block terminator

    // Random damage.
    std::mt19937 rng(3);
    for (int round = 0; round < 300; ++round) {
        Bytes bad = gif;
        for (int k = 0; k < 3; ++k) bad[rng() % bad.size()] = uint8_t(rng());
        const Bytes got = DecodeOurs(bad, w, h);
        if (!got.empty()) {
            EXPECT_EQ(got.size(), size_t(w) * h * 4);
        }
    }
    for (const Bytes& junk : {Bytes{}, Bytes{'G', 'I', 'F'}, Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}})
        EXPECT_TRUE(DecodeOurs(junk, w, h).empty());
}

TEST(Gif, OversizedScreensAreRefused)
{
    GifSpec s{4, 4, GifRamp(2, 1), {Frame(0, 0, 4, 4, 2, 1)}};
    Bytes gif = EncodeGif(s);
    int32_t w, h;
    ImageMaxBytes = 4 * 4 * 4 - 1;
    EXPECT_TRUE(DecodeOurs(gif, w, h).empty());
    ImageMaxBytes = size_t(1) << 30;
    // A 65535 x 65535 screen in a few dozen bytes.
    gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;
    const int64_t before = MemoryManager::BytesInUse();
    EXPECT_TRUE(DecodeOurs(gif, w, h).empty());
    EXPECT_EQ(MemoryManager::BytesInUse(), before);
    // A zero-sized screen shows nothing.
    gif[6] = gif[7] = gif[8] = gif[9] = 0;
    EXPECT_TRUE(DecodeOurs(gif, w, h).empty());
}

}  // namespace
