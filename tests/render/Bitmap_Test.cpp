// Bitmaps: BMP loading (row padding, palettes, damaged files), the 32-bit
// working bitmap's constructors and edits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/Bitmap_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A BMP file: rows given top first as unpadded bytes, written bottom first
// and padded to 4 bytes, with an optional palette.
Bytes MakeBmp(int32_t w, int32_t h, uint16_t bits, const std::vector<Bytes>& rowsTopFirst, const Bytes& palette = {})
{
    const size_t stride = (size_t(w) * bits + 31) / 32 * 4;
    const size_t offset = 54 + palette.size();
    Bytes b(offset + stride * size_t(h), 0);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, uint32_t(offset));
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(w));
    Put32(b, 22, uint32_t(h));
    b[26] = 1;
    b[28] = uint8_t(bits);
    if (!palette.empty()) std::memcpy(&b[54], palette.data(), palette.size());
    for (int32_t y = 0; y < h; ++y) {
        const Bytes& r = rowsTopFirst[size_t(y)];
        std::memcpy(&b[offset + stride * size_t(h - 1 - y)], r.data(), r.size());
        // Padding bytes that would show up as pixels if rows were read unpadded.
        for (size_t p = r.size(); p < stride; ++p) b[offset + stride * size_t(h - 1 - y) + p] = 0xEE;
    }
    return b;
}

uint32_t At(const CBitmap32& b, int32_t x, int32_t y) { return b.GetData().pixels[size_t(y) * b.GetWidth() + x]; }

// A working bitmap of the given pixel words, rows top first.
CBitmap32 Make(int32_t w, int32_t h, const std::vector<uint32_t>& px)
{
    auto* block = static_cast<uint32_t*>(LX_ALLOC(px.size() * 4));
    std::memcpy(block, px.data(), px.size() * 4);
    return CBitmap32(block, w, h);
}

TEST(Bitmap, ColourFillWritesTextureByteOrder)
{
    struct Case {
        int32_t w, h;
        uint32_t colour;
        int32_t ew, eh;
        uint32_t pixel;
    };
    // Red in the low byte, as textures read it: the colour 0x0000FF (red)
    // gives 0xFF0000FF, so the bitmap shows red on screen.
    const Case cases[] = {
        {0, 3, 0x0000FF, 1, 3, 0xFF0000FF},
        {2, -5, 0x123456, 2, 1, 0xFF123456},
        {4, 2, 0xFF00FF00, 4, 2, 0xFF00FF00},  // the top byte of the colour is replaced
    };
    for (const Case& c : cases) {
        CBitmap32 b(c.w, c.h, c.colour);
        ASSERT_TRUE(b.IsValid());
        EXPECT_EQ(b.GetWidth(), c.ew);
        EXPECT_EQ(b.GetHeight(), c.eh);
        EXPECT_EQ(b.GetData().size, uint32_t(c.ew * c.eh * 4));
        for (int32_t i = 0; i < c.ew * c.eh; ++i) EXPECT_EQ(b.GetData().pixels[i], c.pixel);
    }
}

TEST(Bitmap, BmpRowsAreReadWithTheirPadding)
{
    struct Case {
        const char* name;
        Bytes file;
        int32_t w, h;
        std::vector<uint32_t> expected;  // CBitmap32 words, top row first
    };
    // 24-bit, 3 wide: 9 bytes per row plus 3 of padding. Bytes are blue,
    // green, red in the file.
    const Bytes bmp24 = MakeBmp(3, 2, 24,
                                {{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00},
                                 {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90}});
    // 8-bit, 5 wide (3 bytes of padding), a three-entry palette (blue, green, red, reserved).
    const Bytes palette = {0x00, 0x00, 0x00, 0, 0xFF, 0x00, 0x00, 0, 0x01, 0x02, 0x03, 0};
    const Bytes bmp8 = MakeBmp(5, 2, 8, {{0, 1, 2, 1, 0}, {2, 2, 2, 2, 1}}, palette);
    // 32-bit: no padding; the alpha is dropped through the TBitmap form.
    const Bytes bmp32 = MakeBmp(1, 2, 32, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    const Case cases[] = {
        {"24-bit odd width", bmp24, 3, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF102030, 0xFF405060, 0xFF708090}},
        {"8-bit odd width",
         bmp8,
         5,
         2,
         {0xFF000000, 0xFFFF0000, 0xFF010203, 0xFFFF0000, 0xFF000000, 0xFF010203, 0xFF010203, 0xFF010203, 0xFF010203,
          0xFFFF0000}},
        {"32-bit", bmp32, 1, 2, {0xFF030201, 0xFF070605}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap t;
        ASSERT_TRUE(t.LoadFromMemory(c.file.data(), c.file.size()));
        EXPECT_EQ(t.GetWidth(), c.w);
        EXPECT_EQ(t.GetHeight(), c.h);
        CBitmap32 b(&static_cast<const TBitmap&>(t), false, false);
        ASSERT_TRUE(b.IsValid());
        for (int32_t i = 0; i < c.w * c.h; ++i) EXPECT_EQ(b.GetData().pixels[i], c.expected[size_t(i)]) << i;
    }
}

TEST(Bitmap, LoadsFromAStreamAtItsCursor)
{
    Bytes file = MakeBmp(1, 1, 24, {{3, 2, 1}});
    Bytes bytes = {9, 9};
    bytes.insert(bytes.end(), file.begin(), file.end());
    CStream s;
    s.WriteBytes(bytes.data(), int64_t(bytes.size()));
    s.SetPosition(2);
    TBitmap t;
    ASSERT_TRUE(t.LoadFromStream(&s));
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(CBitmap32(&static_cast<const TBitmap&>(t), false, false).GetData().pixels[0], 0xFF030201u);
    // At its end the stream gives nothing.
    EXPECT_FALSE(t.LoadFromStream(&s));
    EXPECT_EQ(t.GetPixels(), nullptr);
}

TEST(Bitmap, DamagedBmpFilesLoadNothing)
{
    const Bytes good = MakeBmp(3, 3, 24, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 0}});
    struct Case {
        const char* name;
        Bytes file;
    };
    auto with = [&](size_t at, uint32_t v) {
        Bytes b = good;
        Put32(b, at, v);
        return b;
    };
    Bytes truncated(good.begin(), good.end() - 1);  // the last padding byte of the top row is missing
    Bytes headerOnly(good.begin(), good.begin() + 40);
    Bytes notBm = good;
    notBm[0] = 'X';
    Bytes badBits = good;
    badBits[28] = 2;
    const Case cases[] = {
        {"truncated pixels", truncated},
        {"truncated header", headerOnly},
        {"no signature", notBm},
        {"pixel offset past the end", with(10, uint32_t(good.size() + 10))},
        {"pixel offset inside the header", with(10, 20)},
        {"huge width", with(18, 0x7FFFFFFF)},
        {"width 0", with(18, 0)},
        {"negative height", with(22, uint32_t(-3))},
        {"height beyond the data", with(22, 4)},
        {"unknown bit count", badBits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap t;
        EXPECT_FALSE(t.LoadFromMemory(c.file.data(), c.file.size()));
        EXPECT_EQ(t.GetPixels(), nullptr);
        EXPECT_FALSE(CBitmap32(&static_cast<const TBitmap&>(t), false, false).IsValid());
    }
    TBitmap t;
    EXPECT_TRUE(t.LoadFromMemory(good.data(), good.size()));
}

// 15-bit pixels are stored as 16-bit words: rows of a file that holds them so
// load in place, and a file cut to 15 bits a pixel is short of its rows.
TEST(Bitmap, FifteenBitRowsAreWordsAPixel)
{
    const int32_t w = 100, h = 2;
    std::vector<Bytes> rows(h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint16_t word = uint16_t(y * 1000 + x);
            rows[size_t(y)].push_back(uint8_t(word)), rows[size_t(y)].push_back(uint8_t(word >> 8));
        }
    Bytes file = MakeBmp(w, h, 16, rows);
    file[28] = 15;
    TBitmap t;
    ASSERT_TRUE(t.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(t.GetFormat(), int32_t(BPT_15));
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = nullptr;
        int32_t length = 0;
        t.Lock(y, &row, &length);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(length, 2 * w);
        EXPECT_EQ(Bytes(row, row + length), rows[size_t(y)]) << "row " << y;
    }
    const size_t fifteenBitRows = size_t((w * 15 + 31) / 32 * 4) * h;
    const Bytes cut(file.begin(), file.begin() + 54 + fifteenBitRows);
    EXPECT_FALSE(t.LoadFromMemory(cut.data(), cut.size()));
}

TEST(Bitmap, TheTBitmapFormDropsAlphaAndTheIBitmapFormKeepsIt)
{
    const std::vector<uint32_t> px = {0x80112233, 0x00445566, 0xFF778899, 0x01AABBCC};
    TBitmap* t = Make(2, 2, px).CreateTBitmap();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetFormat(), BPT_32);
    CBitmap32 dropped(static_cast<const TBitmap*>(t), false, false);
    CBitmap32 kept(static_cast<IBitmap*>(t), false, false);
    CBitmap32 keptFlag(t, false, false, true), droppedFlag(t, false, false, false);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dropped.GetData().pixels[i], px[size_t(i)] | 0xFF000000u);
        EXPECT_EQ(droppedFlag.GetData().pixels[i], px[size_t(i)] | 0xFF000000u);
        EXPECT_EQ(kept.GetData().pixels[i], px[size_t(i)]);
        EXPECT_EQ(keptFlag.GetData().pixels[i], px[size_t(i)]);
    }
    delete t;

    BitmapLoader loader(px.data(), 2, 2);
    EXPECT_FALSE(loader.HasFrames());
    EXPECT_EQ(loader.GetFrameCount(), 1);
    EXPECT_EQ(loader.GetFrame(1), nullptr);
    TBitmap* frame = loader.GetFrame(0);
    ASSERT_NE(frame, nullptr);
    CBitmap32 fromFrame(static_cast<IBitmap*>(frame), false, false);
    EXPECT_EQ(std::memcmp(fromFrame.GetData().pixels, px.data(), 16), 0);
    delete frame;
}

TEST(Bitmap, BackgroundRemovalAndEdgeSmoothing)
{
    const uint32_t W = 0xFFFFFFFF, R = 0xFF0000FF, G = 0xFF00FF00;
    // The bottom-left pixel is white: every white pixel becomes transparent.
    CBitmap32 b = Make(3, 3, {W, R, W, W, G, W, W, W, W});
    b.RemoveBackground();
    EXPECT_EQ(At(b, 1, 0), R);
    EXPECT_EQ(At(b, 1, 1), G);
    // Transparent pixels take the colour of the first opaque neighbour
    // (left, right, above, below).
    EXPECT_EQ(At(b, 0, 0), R & 0xFFFFFFu);  // right
    EXPECT_EQ(At(b, 0, 1), G & 0xFFFFFFu);  // right
    EXPECT_EQ(At(b, 1, 2), G & 0xFFFFFFu);  // above
    EXPECT_EQ(At(b, 0, 2), W & 0xFFFFFFu);  // no opaque neighbour: the key colour stays

    // Smoothing: every transparent pixel takes 0x20 from each neighbour of
    // alpha 0x20 or more, so the opaque centre of a ring loses 8 x 0x20.
    CBitmap32 ring = Make(3, 3, {W, W, W, W, G, W, W, W, W});
    ring.RemoveBackground();
    ring.SmoothEdges();
    EXPECT_EQ(At(ring, 1, 1) >> 24, 0x1Fu);  // 0xFF - 7 x 0x20; the eighth step finds 0x1F, below 0x20
    // A pixel brought down counts as transparent afterwards and passes the
    // loss on: left to right on one row.
    CBitmap32 row = Make(4, 1, {0x00000000, 0x20FF0000, 0x40FF0000, 0x00000000});
    row.SmoothEdges();
    EXPECT_EQ(At(row, 1, 0) >> 24, 0x00u);  // 0x20 - 0x20 by pixel 0
    EXPECT_EQ(At(row, 2, 0) >> 24, 0x00u);  // 0x40 - 0x20 by pixel 1 (now transparent), - 0x20 by pixel 3
}

TEST(Bitmap, BoundingBoxResizeAndAlpha)
{
    CBitmap32 clear = Make(10, 8, std::vector<uint32_t>(80, 0x00FFFFFF));
    const BitmapBox none = clear.GetBoundingBox();
    EXPECT_EQ(none.left, 9);
    EXPECT_EQ(none.top, 7);
    EXPECT_EQ(none.right, 0);
    EXPECT_EQ(none.bottom, 0);
    std::vector<uint32_t> px(80, 0);
    px[2 * 10 + 3] = 0x01000000;
    px[5 * 10 + 6] = 0xFF000000;
    const BitmapBox box = Make(10, 8, px).GetBoundingBox();
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(box.bottom, 5);

    std::vector<uint32_t> grid(16);
    for (int i = 0; i < 16; ++i) grid[size_t(i)] = uint32_t(i);
    CBitmap32 small = Make(4, 4, grid);
    small.Resize(2, 2);
    ASSERT_EQ(small.GetWidth(), 2);
    EXPECT_EQ(At(small, 0, 0), 0u);
    EXPECT_EQ(At(small, 1, 0), 2u);
    EXPECT_EQ(At(small, 0, 1), 8u);
    EXPECT_EQ(At(small, 1, 1), 10u);
    CBitmap32 big = Make(2, 1, {1, 2});
    big.Resize(5, 2);
    EXPECT_EQ(At(big, 2, 1), 1u);  // trunc(2 x 2 / 5) = 0
    EXPECT_EQ(At(big, 3, 0), 2u);  // trunc(3 x 2 / 5) = 1

    // Alpha from another bitmap: min(own, (r + g + b) / 3) over the overlap.
    CBitmap32 a = Make(2, 2, {0xFF000000, 0x10000000, 0xFFFFFFFF, 0xFF123456});
    a.SetAlphaFrom(Make(1, 2, {0x00306090, 0x00FFFFFF}));
    EXPECT_EQ(At(a, 0, 0), 0x60000000u);
    EXPECT_EQ(At(a, 0, 1), 0xFFFFFFFFu);
    EXPECT_EQ(At(a, 1, 0), 0x10000000u);  // outside the other bitmap
}

TEST(Bitmap, PartsMustLieInsideTheSource)
{
    std::vector<uint32_t> px(12);
    for (int i = 0; i < 12; ++i) px[size_t(i)] = uint32_t(i);
    const CBitmap32 src = Make(4, 3, px);
    struct Case {
        int32_t x, y, w, h;
        bool valid;
        uint32_t first;
    };
    const Case cases[] = {
        {1, 1, 3, 2, true, 5},   {0, 0, 4, 3, true, 0},   {2, 0, 3, 1, false, 0},
        {0, 2, 1, 2, false, 0},  {-1, 0, 2, 2, false, 0}, {0, -1, 2, 2, false, 0},
        {0, 0, 0, 1, false, 0},  {3, 2, 1, 1, true, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        CBitmap32 part(src, c.x, c.y, c.w, c.h);
        ASSERT_EQ(part.IsValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(part.GetData().pixels[0], c.first);
            EXPECT_EQ(At(part, c.w - 1, c.h - 1), uint32_t((c.y + c.h - 1) * 4 + c.x + c.w - 1));
        }
    }
    EXPECT_FALSE(CBitmap32(CBitmap32(static_cast<uint32_t*>(nullptr), 2, 2), 0, 0, 1, 1).IsValid());
}

TEST(Bitmap, Gradients)
{
    // Black to white, 256 wide: t = x / 256, so the last column is 254.
    CBitmap32 h(256, 2, 0x000000, 0xFFFFFF, 0);
    EXPECT_EQ(At(h, 0, 1), 0xFF000000u);
    EXPECT_EQ(At(h, 128, 0), 0xFF808080u);
    EXPECT_EQ(At(h, 255, 0), 0xFFFEFEFEu);
    // Red to blue: the colours keep their channels in texture byte order.
    CBitmap32 v(1, 4, 0x0000FF, 0xFF0000, 1);
    EXPECT_EQ(At(v, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(At(v, 0, 2), 0xFF800080u);
    struct Case {
        int32_t kind, x, y;
        uint32_t pixel;
    };
    // 8 x 8 bitmaps from black to 0xC8C8C8 (t x 200); half = 4.
    const Case cases[] = {
        {2, 0, 5, 0xFF000000}, {2, 3, 4, 0xFF969696},  // rectangle: min distance 3 -> t = 0.75
        {3, 0, 0, 0xFF000000}, {3, 4, 4, 0xFF969696},  // ellipse: the innermost ring (r = 3) reaches the centre
        {4, 0, 3, 0xFF000000}, {4, 3, 3, 0xFF969696}, {4, 7, 0, 0xFF000000},  // double horizontal
        {5, 2, 4, 0xFF969696}, {5, 2, 7, 0xFF000000},                      // double vertical
        {9, 4, 4, 0xFF000000},                                             // unknown kind: black, opaque
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.x << "," << c.y);
        CBitmap32 g(8, 8, 0x000000, 0xC8C8C8, c.kind);
        ASSERT_TRUE(g.IsValid());
        EXPECT_EQ(At(g, c.x, c.y), c.pixel);
    }
    EXPECT_EQ(Colour_Lerp(0x000000, 0xFFFFFF, 0.5f), 0x808080u);  // 127.5 rounds to 128
    EXPECT_EQ(Colour_Lerp(0xFF102030, 0x00102030, 0.3f), 0x102030u);
}

TEST(Bitmap, LockMakesAClearedBlockAndChecksTheRow)
{
    TBitmap t;
    t.SetFormat(BPT_24);
    t.SetWidth(3);
    t.SetHeight(2);
    uint8_t* row = nullptr;
    int32_t length = 0;
    uint8_t* pixels = t.Lock(1, &row, &length);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(row, pixels + 9);
    EXPECT_EQ(t.GetBlockSize(), kBitmapHeaderSize + 18);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(pixels[i], 0);
    t.Lock(2, &row, &length);
    EXPECT_EQ(row, nullptr);
    TBitmap copy;
    copy.Assign(&t);
    EXPECT_EQ(copy.GetFormat(), BPT_24);
    EXPECT_EQ(copy.GetWidth(), 3);
    EXPECT_EQ(copy.GetRowLength(), 9);
    EXPECT_NE(copy.GetPixels(), nullptr);
}

}  // namespace
