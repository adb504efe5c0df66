// Backgrounds made at run time (one colour, gradients, images, copies, alpha
// from another background) drawn on OpenGL (offscreen driver) and read back.
#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/Backgrounds_GL.h"
#include "assets/Background_Class.h"
#include "draw/Background_Draw.h"
#include "assets/Background_Main.h"
#include "render/Bitmap_Main.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "support/Builtin_Call.h"

using namespace datafile;
using bgtest::At;
using bgtest::W;

namespace {

// 0xRRGGBB of a bitmap pixel (red in the low byte in memory).
uint32_t RGB(uint32_t pixel) { return (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF); }

uint32_t BitmapPixel(const CBitmap32* b, int x, int y) { return b->GetData().pixels[size_t(y) * b->GetWidth() + x]; }

// A 32-bit image of w x h pixels of one RGBA colour (red in the lowest byte).
TBitmap* MakeImage(int w, int h, uint32_t rgba)
{
    TBitmap* image = TBitmap_Create();
    image->SetFormat(BPT_32);
    image->SetWidth(w);
    image->SetHeight(h);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = nullptr;
        int32_t length = 0;
        image->Lock(y, &row, &length);
        for (int x = 0; x < w; ++x) std::memcpy(row + 4 * x, &rgba, 4);
    }
    return image;
}

void SetImagePixel(TBitmap* image, int x, int y, uint32_t rgba)
{
    uint8_t* row = nullptr;
    int32_t length = 0;
    image->Lock(y, &row, &length);
    std::memcpy(row + 4 * x, &rgba, 4);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

using MadeTest = bgtest::BackgroundGLTest;

}  // namespace

TEST_F(MadeTest, ColoursAndGradientsDrawTheirBitmaps)
{
    struct Case {
        const char* what;
        int kind;  // -1: one colour
        int w, h;
        uint32_t first, second;  // 0x00BBGGRR
    };
    const Case cases[] = {
        {"one colour, sizes that are not powers of two", -1, 5, 7, 0x2040E0, 0},
        {"left to right", 0, 8, 6, 0x000000, 0xFF8040},
        {"top to bottom", 1, 6, 8, 0x0000FF, 0x00FF00},
    };
    const int x = 10, y = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t index = Background_Create();
        CBackground* bg = Background_Get(index);
        if (c.kind < 0)
            bg->CreateColour(c.w, c.h, c.first, false);
        else
            bg->CreateGradient(c.w, c.h, c.first, c.second, c.kind, false);
        ASSERT_NE(bg->GetBitmap(), nullptr);
        EXPECT_EQ(bg->GetWidth(), c.w);
        EXPECT_EQ(bg->GetHeight(), c.h);
        EXPECT_GE(bg->GetTextureId(), 0);

        Begin();
        EXPECT_TRUE(BackgroundDraw(*bg, float(x), float(y)));
        const std::vector<uint8_t> px = End();
        // Every pixel of the bitmap lands on its own screen pixel, nothing around it.
        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.w; ++i)
                ASSERT_EQ(At(px, x + i, y + j), RGB(BitmapPixel(bg->GetBitmap(), i, j))) << i << "," << j;
        EXPECT_EQ(At(px, x - 1, y - 1), 0u);
        EXPECT_EQ(At(px, x + c.w, y + c.h - 1), 0u);
        EXPECT_EQ(At(px, x + c.w - 1, y + c.h), 0u);

        // The first colour sits at the top-left; a gradient moves away from it
        // along its own direction only.
        EXPECT_EQ(At(px, x, y), RGB(c.first));
        const uint32_t far = RGB(Colour_Lerp(c.first, c.second, float(c.kind == 0 ? c.w - 1 : c.h - 1) /
                                                                     float(c.kind == 0 ? c.w : c.h)));
        const uint32_t right = At(px, x + c.w - 1, y), bottom = At(px, x, y + c.h - 1);
        if (c.kind == 0) {
            EXPECT_EQ(right, far);
            EXPECT_EQ(bottom, RGB(c.first));
        }
        if (c.kind == 1) {
            EXPECT_EQ(bottom, far);
            EXPECT_EQ(right, RGB(c.first));
        }

        // The owned entry covers its own texture whole.
        RValue uvs = builtincall::CallNumbers("background_get_uvs", {double(index), 0});
        EXPECT_EQ(bgtest::Numbers(uvs), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
        RValue_Free(&uvs);
    }
}

TEST_F(MadeTest, ImagesLargerThanTheDeviceAllowsBecomeRed)
{
    GR_SetMaxTextureSize(16);
    const std::string line = "Error creating background: image width or height exceeds maximum texture size of 16\n";
    struct Case {
        int w, h;
        int expectW, expectH;
        bool tooLarge;
    };
    const Case cases[] = {
        {24, 10, 16, 10, true}, {10, 24, 10, 16, true}, {40, 40, 16, 16, true}, {16, 16, 16, 16, false},
    };
    const uint32_t green = 0xFF00FF00u;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        TBitmap* image = MakeImage(c.w, c.h, green);
        const size_t linesBefore = Count(ConsoleText(), line);
        CBackground* bg = Background_Get(Background_Create());
        bg->CreateFromBitmap(image, false, false, false, false);
        delete image;
        EXPECT_EQ(Count(ConsoleText(), line), linesBefore + (c.tooLarge ? 1 : 0));
        EXPECT_EQ(bg->GetWidth(), c.expectW);
        EXPECT_EQ(bg->GetHeight(), c.expectH);
        ASSERT_NE(bg->GetBitmap(), nullptr);
        EXPECT_EQ(bg->GetBitmap()->GetWidth(), c.expectW);
        EXPECT_EQ(bg->GetBitmap()->GetHeight(), c.expectH);

        Begin();
        EXPECT_TRUE(BackgroundDraw(*bg, 0, 0));
        const std::vector<uint8_t> px = End();
        const uint32_t expected = c.tooLarge ? 0xFF0000u : 0x00FF00u;
        EXPECT_EQ(At(px, 0, 0), expected);
        EXPECT_EQ(At(px, c.expectW - 1, c.expectH - 1), expected);
        EXPECT_EQ(At(px, c.expectW, c.expectH - 1), 0u);
        EXPECT_EQ(At(px, c.expectW - 1, c.expectH), 0u);
    }
}

TEST_F(MadeTest, ImageFlagsChooseTransparency)
{
    // 4 x 4: top row green with one fully transparent pixel at (1, 0), the
    // rest blue (the bottom-left pixel's colour is the one background
    // removal takes away).
    TBitmap* image = MakeImage(4, 4, 0xFFFF0000u);
    for (int i = 0; i < 4; ++i) SetImagePixel(image, i, 0, 0xFF00FF00u);
    SetImagePixel(image, 1, 0, 0x0000FF00u);
    struct Case {
        bool transparent, keepAlpha;
        uint8_t alphaGreen, alphaHole, alphaBlue;  // at (0, 0), (1, 0), (0, 3)
    };
    const Case cases[] = {
        {false, false, 255, 255, 255},
        {true, false, 255, 255, 0},
        {false, true, 255, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "transparent " << c.transparent << ", keep alpha " << c.keepAlpha);
        CBackground* bg = Background_Get(Background_Create());
        bg->CreateFromBitmap(image, c.transparent, false, true, c.keepAlpha);
        EXPECT_EQ(bg->GetTransparent(), c.transparent);
        EXPECT_TRUE(bg->GetPreload());
        const CBitmap32* b = bg->GetBitmap();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(BitmapPixel(b, 0, 0) >> 24, c.alphaGreen);
        EXPECT_EQ(BitmapPixel(b, 1, 0) >> 24, c.alphaHole);
        EXPECT_EQ(BitmapPixel(b, 0, 3) >> 24, c.alphaBlue);
        EXPECT_EQ(RGB(BitmapPixel(b, 0, 0)), 0x00FF00u);
    }
    delete image;
}

TEST_F(MadeTest, CopiesOfMadeBackgroundsStandOnTheirOwn)
{
    const int32_t source = Background_Create();
    Background_Get(source)->CreateColour(6, 6, 0x00FF00, false);
    const int32_t duplicate = Background_Duplicate(source);
    const int32_t assigned = Background_Create();
    ASSERT_TRUE(Background_Assign(assigned, source));

    const CBackground* from = Background_Get(source);
    for (int32_t copy : {duplicate, assigned}) {
        SCOPED_TRACE(copy);
        const CBackground* c = Background_Get(copy);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->GetBitmap(), nullptr);
        EXPECT_NE(c->GetBitmap(), from->GetBitmap());
        EXPECT_NE(c->GetTextureId(), from->GetTextureId());
        EXPECT_TRUE(c->PageEntryOwned());
        EXPECT_NE(c->GetPageEntry(), from->GetPageEntry());
        EXPECT_EQ(c->GetWidth(), 6);
    }

    // The copies keep drawing once the source is gone.
    EXPECT_TRUE(Background_Delete(source));
    EXPECT_FALSE(Background_Exists(source));
    EXPECT_FALSE(Background_Delete(source));
    Begin();
    EXPECT_TRUE(BackgroundDraw(*Background_Get(duplicate), 0, 0));
    EXPECT_TRUE(BackgroundDraw(*Background_Get(assigned), 20, 0));
    const std::vector<uint8_t> px = End();
    for (int x : {0, 5, 20, 25}) EXPECT_EQ(At(px, x, 5), 0x00FF00u) << x;
    EXPECT_EQ(At(px, 6, 0), 0u);
    EXPECT_EQ(At(px, 26, 0), 0u);
}

TEST_F(MadeTest, AlphaComesFromTheOtherBackgroundsBrightness)
{
    CBackground* white = Background_Get(Background_Create());
    white->CreateColour(8, 2, 0xFFFFFF, false);
    CBackground* mask = Background_Get(Background_Create());
    mask->CreateGradient(8, 2, 0x000000, 0xFFFFFF, 0, false);
    // A narrower mask leaves the columns it does not cover as they were.
    CBackground* narrow = Background_Get(Background_Create());
    narrow->CreateColour(4, 2, 0x000000, false);
    CBackground* half = Background_Get(Background_Create());
    half->CreateColour(8, 2, 0xFFFFFF, false);

    white->SetAlphaFromBackground(mask);
    half->SetAlphaFromBackground(narrow);
    for (int x = 0; x < 8; ++x) {
        const uint32_t m = BitmapPixel(mask->GetBitmap(), x, 1);
        const uint32_t grey = ((m & 0xFF) + (m >> 8 & 0xFF) + (m >> 16 & 0xFF)) / 3;
        EXPECT_EQ(BitmapPixel(white->GetBitmap(), x, 1) >> 24, grey) << x;
        EXPECT_EQ(BitmapPixel(half->GetBitmap(), x, 1) >> 24, x < 4 ? 0u : 255u) << x;
    }
    EXPECT_TRUE(white->PageEntryOwned());
    EXPECT_GE(white->GetTextureId(), 0);

    // The new alpha reaches the screen: white blended over black.
    Begin();
    BackgroundDraw(*white, 0, 0);
    BackgroundDraw(*half, 0, 10);
    const std::vector<uint8_t> px = End();
    EXPECT_EQ(At(px, 0, 0), 0u);
    EXPECT_EQ(At(px, 3, 10), 0u);
    EXPECT_EQ(At(px, 4, 10), 0xFFFFFFu);
    const uint32_t last = At(px, 7, 1) & 0xFF;
    const uint32_t expected = BitmapPixel(white->GetBitmap(), 7, 1) >> 24;
    EXPECT_NEAR(double(last), double(expected), 2.0);
}

// A page whose pixels all differ, entries on it at scale 1 and 2, and the two
// backgrounds over them.
struct FileCopyTest : bgtest::BackgroundGLTest {
    static uint32_t PagePixel(int x, int y) { return 0xFF800000u | uint32_t(y * 32) << 8 | uint32_t(x * 16); }
    void SetUp() override
    {
        bgtest::BackgroundGLTest::SetUp();
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                for (int k = 0; k < 4; ++k) rgba.push_back(uint8_t(PagePixel(x, y) >> (8 * k)));
        CDataFileBuilder b;
        b.Header().majorVersion = 1;
        b.AddTexturePage({0, 0, Blob_MakeRaw(16, 8, RAW_FORMAT_RGBA8, rgba)});
        STextureItem same;  // the stored 4 x 3 drawn at its size, 1 px right and 2 down in a 10 x 9 box
        same.sourceX = 2, same.sourceY = 1, same.sourceWidth = 4, same.sourceHeight = 3;
        same.targetX = 1, same.targetY = 2, same.targetWidth = 4, same.targetHeight = 3;
        same.boundingWidth = 10, same.boundingHeight = 9;
        b.AddTextureItem(same);
        STextureItem doubled = same;  // the same pixels drawn at twice their size
        doubled.targetX = 2, doubled.targetY = 2, doubled.targetWidth = 8, doubled.targetHeight = 6;
        b.AddTextureItem(doubled);
        for (int item : {0, 1}) {
            SBackgroundAsset bg;
            bg.name = item ? "bg_doubled" : "bg_same";
            bg.item = item;
            b.AddBackground(bg);
        }
        ASSERT_TRUE(Load(b));
    }
};

TEST_F(FileCopyTest, DuplicatesReadTheirImageBackFromThePage)
{
    struct Case {
        int32_t index;
        int bitmapW, bitmapH;  // the box at the stored image's scale
        int atX, atY;          // where the stored image lies in it
        int16_t entry[10];     // the copy's own entry, page left out
    };
    const Case cases[] = {
        {0, 10, 9, 1, 2, {0, 0, 10, 9, 0, 0, 10, 9, 10, 9}},
        // Scale 2: 10 x 9 / 2 = 5 x 4 (truncated), drawn back at 10 x 8.
        {1, 5, 4, 1, 1, {0, 0, 5, 4, 0, 0, 10, 8, 10, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const TexturePageEntry* fileEntry = Background_Get(c.index)->GetPageEntry();
        const int32_t copy = Background_Duplicate(c.index);
        ASSERT_GE(copy, 0);
        const CBackground* d = Background_Get(copy);
        ASSERT_NE(d->GetBitmap(), nullptr);
        EXPECT_TRUE(d->PageEntryOwned());
        EXPECT_NE(d->GetPageEntry(), fileEntry);
        EXPECT_EQ(d->GetWidth(), 10);
        EXPECT_EQ(d->GetHeight(), 9);
        EXPECT_EQ(std::memcmp(d->GetPageEntry(), c.entry, sizeof c.entry), 0);
        EXPECT_EQ(d->GetPageEntry()->page, d->GetTextureId());
        // The original keeps the file's entry.
        EXPECT_EQ(Background_Get(c.index)->GetPageEntry(), fileEntry);
        EXPECT_EQ(Background_Get(c.index)->GetBitmap(), nullptr);

        const CBitmap32* b = d->GetBitmap();
        ASSERT_EQ(b->GetWidth(), c.bitmapW);
        ASSERT_EQ(b->GetHeight(), c.bitmapH);
        for (int y = 0; y < c.bitmapH; ++y)
            for (int x = 0; x < c.bitmapW; ++x) {
                const bool inside = x >= c.atX && x < c.atX + 4 && y >= c.atY && y < c.atY + 3;
                const uint32_t expected = inside ? PagePixel(2 + x - c.atX, 1 + y - c.atY) : 0u;
                ASSERT_EQ(BitmapPixel(b, x, y), expected) << x << "," << y;
            }

        // The copy draws what the original draws.
        Begin();
        BackgroundDraw(*Background_Get(c.index), 4, 4);
        const std::vector<uint8_t> original = End();
        Begin();
        BackgroundDraw(*d, 4, 4);
        const std::vector<uint8_t> copied = End();
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) ASSERT_EQ(At(copied, x, y), At(original, x, y)) << x << "," << y;
        EXPECT_NE(At(original, 4 + fileEntry->targetX, 4 + fileEntry->targetY), 0u) << "something was drawn";

        // A copy already holding a bitmap is not read back again.
        EXPECT_FALSE(Background_Get(copy)->ReadBackBitmap());
    }
}

TEST_F(FileCopyTest, AlphaNeedsBitmapsOnBothSides)
{
    const int32_t copy = Background_Duplicate(0);
    CBackground* made = Background_Get(Background_Create());
    made->CreateColour(10, 9, 0x000000, false);
    // The file's background has no bitmap of its own.
    made->SetAlphaFromBackground(Background_Get(0));
    EXPECT_NE(ConsoleText().find("Both bitmaps need to be duplicated first\n"), std::string::npos);
    EXPECT_EQ(BitmapPixel(made->GetBitmap(), 0, 0) >> 24, 255u);
    // Its duplicate has one: the black copy outside the stored image makes
    // those pixels transparent.
    made->SetAlphaFromBackground(Background_Get(copy));
    EXPECT_EQ(BitmapPixel(made->GetBitmap(), 0, 0) >> 24, 0u);
}
