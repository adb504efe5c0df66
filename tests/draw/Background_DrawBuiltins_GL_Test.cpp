// The draw_background* built-ins on OpenGL (offscreen driver), in both file
// forms: an older game draws background N without an origin, a version-2
// game draws frame 0 of sprite N through the sprite drawers (with the
// sprite's origin where they apply it). A missing asset is reported and
// draws nothing.
#include <string>
#include <vector>

#include "support/Backgrounds_GL.h"
#include "runtime/Error_Report.h"
#include "gamedata/Game_Header.h"
#include "support/Builtin_Call.h"

using namespace datafile;
using bgtest::At;
using bgtest::H;
using bgtest::W;

namespace {

// Screen colours, 0xRRGGBB.
constexpr uint32_t kBlack = 0x000000, kCyan = 0x00FFFF, kYellow = 0xFFFF00, kGreen = 0x00FF00;
// Arguments, 0x00BBGGRR: white, and a yellow tint (yellow stays yellow,
// cyan becomes green).
constexpr double kWhite = 0xFFFFFF, kTint = 0x00FFFF;

// A 32 x 8 page: an 8 x 8 cyan block at (0, 0) for the backgrounds, a 4 x 4
// yellow block at (8, 0) for frame 0 of the sprites and a 4 x 4 blue block at
// (12, 0) for frame 1; the rest transparent.
std::vector<uint8_t> Page()
{
    std::vector<uint8_t> rgba(32 * 8 * 4, 0);
    auto put = [&](int x0, int w, int h, uint32_t rgbaWord) {
        for (int y = 0; y < h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                for (int k = 0; k < 4; ++k) rgba[(size_t(y) * 32 + x) * 4 + k] = uint8_t(rgbaWord >> (8 * k));
    };
    put(0, 8, 8, 0xFFFFFF00u);
    put(8, 4, 4, 0xFF00FFFFu);
    put(12, 4, 4, 0xFFFF0000u);
    return rgba;
}

STextureItem Item(int sx, int size)
{
    STextureItem i;
    i.sourceX = int16_t(sx), i.sourceWidth = i.sourceHeight = int16_t(size);
    i.targetWidth = i.targetHeight = i.boundingWidth = i.boundingHeight = int16_t(size);
    return i;
}

struct Probe {
    int x, y;
    uint32_t colour;
};

struct Case {
    const char* name;
    std::vector<double> args;
    std::vector<Probe> older;     // background 0: cyan 8 x 8
    std::vector<Probe> version2;  // sprite 0, frame 0: yellow 4 x 4, origin (2, 2)
};

// Where each form lands. Index 0 names background 0 and sprite 0.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"draw_background", {0, 20, 20},
         {{20, 20, kCyan}, {27, 27, kCyan}, {19, 19, kBlack}, {28, 28, kBlack}},
         {{18, 18, kYellow}, {21, 21, kYellow}, {17, 17, kBlack}, {22, 22, kBlack}}},
        {"draw_background_ext", {0, 20, 20, 2, 2, 0, kTint, 1},
         {{20, 20, kGreen}, {35, 35, kGreen}, {19, 19, kBlack}, {36, 36, kBlack}},
         {{16, 16, kYellow}, {23, 23, kYellow}, {15, 15, kBlack}, {24, 24, kBlack}}},
        // Turned 90 degrees anticlockwise about (20, 20): the background
        // covers x 20..27, y 12..19.
        {"draw_background_ext", {0, 20, 20, 1, 1, 90, kWhite, 1},
         {{20, 12, kCyan}, {27, 19, kCyan}, {21, 21, kBlack}, {19, 15, kBlack}},
         {{18, 18, kYellow}, {21, 21, kYellow}, {22, 22, kBlack}}},
        {"draw_background_stretched", {0, 20, 20, 16, 12},
         {{20, 20, kCyan}, {35, 31, kCyan}, {36, 31, kBlack}, {35, 32, kBlack}},
         {{20, 20, kYellow}, {35, 31, kYellow}, {36, 31, kBlack}, {35, 32, kBlack}}},
        {"draw_background_stretched_ext", {0, 20, 20, 16, 12, kTint, 1},
         {{20, 20, kGreen}, {35, 31, kGreen}, {36, 31, kBlack}, {19, 20, kBlack}},
         {{20, 20, kYellow}, {35, 31, kYellow}, {36, 31, kBlack}, {19, 20, kBlack}}},
        {"draw_background_part", {0, 1, 1, 2, 2, 20, 20},
         {{20, 20, kCyan}, {21, 21, kCyan}, {22, 21, kBlack}, {19, 19, kBlack}},
         {{20, 20, kYellow}, {21, 21, kYellow}, {22, 21, kBlack}, {19, 19, kBlack}}},
        {"draw_background_part_ext", {0, 1, 1, 2, 2, 20, 20, 2, 2, kTint, 1},
         {{20, 20, kGreen}, {23, 23, kGreen}, {24, 23, kBlack}, {23, 24, kBlack}},
         {{20, 20, kYellow}, {23, 23, kYellow}, {24, 23, kBlack}, {23, 24, kBlack}}},
        // A 4 x 4 part turned 90 degrees about (20, 20): x 20..23, y 16..19.
        {"draw_background_general", {0, 0, 0, 4, 4, 20, 20, 1, 1, 90, kTint, kTint, kTint, kTint, 1},
         {{20, 16, kGreen}, {23, 19, kGreen}, {21, 21, kBlack}, {24, 17, kBlack}},
         {{20, 16, kYellow}, {23, 19, kYellow}, {21, 21, kBlack}, {24, 17, kBlack}}},
        {"draw_background_tiled", {0, 2, 3},
         {{0, 0, kCyan}, {W - 1, H - 1, kCyan}, {31, 40, kCyan}},
         {{0, 0, kYellow}, {W - 1, H - 1, kYellow}, {31, 40, kYellow}}},
        {"draw_background_tiled_ext", {0, 2, 3, 1, 1, kTint, 1},
         {{0, 0, kGreen}, {W - 1, H - 1, kGreen}, {31, 40, kGreen}},
         {{0, 0, kYellow}, {W - 1, H - 1, kYellow}, {31, 40, kYellow}}},
    };
    return cases;
}

// Sprites 0 and 1 (two frames each); background slots 0 (the cyan block),
// 1 (empty) and 2 (the cyan block).
struct DrawBuiltinsTest : bgtest::BackgroundGLTest {
    void LoadForm(int majorVersion)
    {
        CDataFileBuilder b;
        b.Header().majorVersion = majorVersion;
        b.AddTexturePage({0, 0, Blob_MakeRaw(32, 8, RAW_FORMAT_RGBA8, Page())});
        b.AddTextureItem(Item(0, 8));
        b.AddTextureItem(Item(8, 4));
        b.AddTextureItem(Item(12, 4));
        for (const char* name : {"spr_a", "spr_b"}) {
            SSprite s;
            s.name = name;
            s.width = s.height = 4;
            s.xOrigin = s.yOrigin = 2;
            s.frames = {1, 2};
            b.AddSprite(s);
        }
        SBackgroundAsset bg;
        bg.name = "bg_a";
        bg.item = 0;
        b.AddBackground(bg);
        SBackgroundAsset empty;
        empty.empty = true;
        b.AddBackground(empty);
        bg.name = "bg_c";
        b.AddBackground(bg);
        ASSERT_TRUE(Load(b));
        ASSERT_EQ(Header_IsVersion2(), majorVersion >= 2);
    }

    void DrawsEachForm(bool version2)
    {
        for (const Case& c : Cases()) {
            SCOPED_TRACE(c.name);
            Error_SetOccurred(false);
            Begin();
            std::vector<RValue> args(c.args.size());
            for (size_t i = 0; i < args.size(); ++i) RValue_InitReal(&args[i], c.args[i]);
            RValue r = builtincall::CallValues(c.name, args);
            EXPECT_EQ(r.Kind(), uint32_t(VALUE_UNDEFINED)) << "no result";
            const std::vector<uint8_t> px = End();
            EXPECT_FALSE(Error_Occurred()) << (Error_GetLast() ? Error_GetLast() : "");
            for (const Probe& p : version2 ? c.version2 : c.older)
                EXPECT_EQ(At(px, p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
        }
    }

    // Every form with each index: the report each time, and a black frame.
    void MissingAssetsDrawNothing(std::initializer_list<double> indices)
    {
        Begin();
        for (const Case& c : Cases())
            for (double index : indices) {
                SCOPED_TRACE(testing::Message() << c.name << " " << index);
                std::vector<RValue> args(c.args.size());
                for (size_t i = 0; i < args.size(); ++i) RValue_InitReal(&args[i], i ? c.args[i] : index);
                Error_SetOccurred(false);
                Error_SetLast(nullptr);
                builtincall::CallValues(c.name, args);
                EXPECT_TRUE(Error_Occurred());
                EXPECT_NE(std::string(Error_GetLast() ? Error_GetLast() : "")
                              .find("Trying to draw non-existing background."),
                          std::string::npos);
            }
        const std::vector<uint8_t> px = End();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) ASSERT_EQ(At(px, x, y), kBlack) << x << "," << y;
        EXPECT_TRUE(ScriptErrors().empty()) << "the report is not fatal";
    }
};

}  // namespace

TEST_F(DrawBuiltinsTest, OlderGamesDrawTheBackground)
{
    LoadForm(1);
    DrawsEachForm(false);
}

TEST_F(DrawBuiltinsTest, Version2GamesDrawFrameZeroOfTheSprite)
{
    LoadForm(2);
    DrawsEachForm(true);
}

TEST_F(DrawBuiltinsTest, OlderGamesReportMissingBackgrounds)
{
    LoadForm(1);
    // Slot 1 is empty although sprite 1 exists; 3 is past the list.
    MissingAssetsDrawNothing({1, 3, -1});
}

TEST_F(DrawBuiltinsTest, Version2GamesReportMissingSprites)
{
    LoadForm(2);
    // Background 2 exists, sprite 2 does not.
    MissingAssetsDrawNothing({2, -1});
}
