// Text drawn by the player onto a surface and read back pixel by pixel, in a
// game built with lxpack and started in this process: a font of the data
// file (DejaVu rendered at build time), a FreeType font made at run time from
// the same file and a sprite font of two solid glyphs. Each draw_text form
// lights pixels only inside the box its measuring built-ins give, in the
// colours it is given, aligned, wrapped and scaled as asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/RValue.h"
#include "support/Builtin_Call.h"
#include "support/Packed_Game.h"
#include "Suite_Game.h"
#include "world/Instance.h"

namespace fs = std::filesystem;

namespace {

using testvalue::Real;
using testvalue::Str;


constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kDataFont = 0, kGlyphSprite = 0;
constexpr int W = 128, H = 64;

const char* kManifest = R"({
 "header": {"game_name": "text_e2e", "display_name": "Text test", "major_version": 1,
            "room_order": [0], "window_width": 128, "window_height": 64, "game_speed": 60},
 "has_code": true,
 "code": [],
 "texture_pages": [{"png": "glyphs.png"}],
 "texture_items": [{"source": [0, 0, 4, 6], "target": [0, 0, 4, 6], "bounding": [4, 6], "page": 0},
                   {"source": [4, 0, 4, 6], "target": [0, 0, 4, 6], "bounding": [4, 6], "page": 0}],
 "sprites": [{"name": "spr_glyphs", "width": 4, "height": 6, "bbox": [0, 3, 5, 0], "frames": [0, 1]}],
 "fonts": [{"name": "fnt_sans", "file": "DejaVuSans.ttf", "size": 12, "first": 32, "last": 127}],
 "objects": [{"name": "obj_writer", "visible": false}],
 "rooms": [{"name": "rm_page", "width": 128, "height": 64,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}]}]
})";

// Two 4 x 6 glyphs: a red one and a green one.
std::vector<uint8_t> Glyphs()
{
    std::vector<uint8_t> rgba(8 * 6 * 4);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &rgba[(size_t(y) * 8 + x) * 4];
            p[0] = x < 4 ? 255 : 0, p[1] = x < 4 ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    return rgba;
}

struct Lit {
    int left = W, top = H, right = -1, bottom = -1;  // the box of the lit pixels
    int count = 0;
    uint32_t stray = 0;  // channels lit outside the colour asked for
    int width() const { return right < 0 ? 0 : right - left + 1; }
    int height() const { return bottom < 0 ? 0 : bottom - top + 1; }
};

class TextE2E : public ::testing::Test {
protected:
    static inline suitegame::SuiteGame s_game;

    static void SetUpTestSuite()
    {
        s_game.Start("lx_text_e2e", "text_e2e", kManifest, suitegame::FillNoCode, [](const fs::path& dir) {
            std::error_code ec;
            fs::copy_file(kFontFile, dir / "DejaVuSans.ttf", ec);
            return !ec && pngfiles::Write(dir / "glyphs.png", 8, 6, Glyphs());
        });
    }
    static void TearDownTestSuite() { s_game.End(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_game.Started()) << "the game did not start";
        writer = Instance_FindById(100001);
        surface = int32_t(Number("surface_create", {Real(W), Real(H)}));
        ASSERT_GE(surface, 0);
        Number("draw_set_font", {Real(kDataFont)});
        Number("draw_set_halign", {Real(0)});
        Number("draw_set_valign", {Real(0)});
        Number("draw_set_colour", {Real(0xFFFFFF)});
    }
    void TearDown() override { Number("surface_free", {Real(surface)}); }

    double Number(const char* name, std::vector<RValue> args)
    {
        return suitegame::NumberAs(writer, name, std::move(args));
    }
    // Draws onto the black surface and finds what was lit. `colour` (0x00BBGGRR)
    // names the channels the text may light; any other channel lit counts as
    // stray.
    template <class Draw>
    Lit Drawn(Draw draw, uint32_t colour = 0xFFFFFF)
    {
        const std::vector<uint32_t> pixels = suitegame::DrawnOnSurface(writer, surface, W, H, draw);
        Lit lit;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint32_t px = pixels[size_t(y) * W + size_t(x)];
                if (!px) continue;
                ++lit.count;
                lit.left = std::min(lit.left, x), lit.right = std::max(lit.right, x);
                lit.top = std::min(lit.top, y), lit.bottom = std::max(lit.bottom, y);
                for (uint32_t channel : {0xFFu, 0xFF00u, 0xFF0000u})
                    if ((px & channel) && !(colour & channel)) lit.stray |= channel;
            }
        return lit;
    }
    double Width(const char* text) { return Number("string_width", {Str(text)}); }
    double Height(const char* text) { return Number("string_height", {Str(text)}); }

    CInstance* writer = nullptr;
    int32_t surface = -1;
};

// Every form lights pixels only inside the box its measures give, in its
// colour; the transformed forms twice as wide at scale 2; the coloured forms
// in the corner colours (all red here).
TEST_F(TextE2E, EveryDrawTextFormLightsItsBoxInItsColour)
{
    const double w = Width("Hello"), h = Height("Hello");
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 8);
    struct Case {
        const char* name;
        std::vector<double> after;  // arguments after x, y and the text; colours red
        double scale;               // of the lit width
        uint32_t colour;
    };
    const double red = 0x0000FF;
    const Case cases[] = {
        {"draw_text", {}, 1, 0xFFFFFF},
        {"draw_text_ext", {-1, 1000}, 1, 0xFFFFFF},
        {"draw_text_transformed", {2, 1, 0}, 2, 0xFFFFFF},
        {"draw_text_ext_transformed", {-1, 1000, 2, 1, 0}, 2, 0xFFFFFF},
        {"draw_text_colour", {red, red, red, red, 1}, 1, 0x0000FF},
        {"draw_text_color", {red, red, red, red, 1}, 1, 0x0000FF},
        {"draw_text_transformed_colour", {2, 1, 0, red, red, red, red, 1}, 2, 0x0000FF},
        {"draw_text_ext_colour", {-1, 1000, red, red, red, red, 1}, 1, 0x0000FF},
        {"draw_text_ext_transformed_color", {-1, 1000, 2, 1, 0, red, red, red, red, 1}, 2, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lit lit = Drawn(
            [&] {
                std::vector<RValue> args = {Real(10), Real(20), Str("Hello")};
                for (double d : c.after) args.push_back(Real(d));
                Number(c.name, std::move(args));
            },
            c.colour);
        ASSERT_GT(lit.count, 0) << "nothing drawn";
        EXPECT_EQ(lit.stray, 0u) << "lit in other colours";
        EXPECT_GE(lit.left, 10);
        EXPECT_LE(lit.right, 10 + int(std::ceil(w * c.scale)));
        EXPECT_GT(lit.width(), int(w * c.scale * 0.75)) << "about the measured width";
        EXPECT_GE(lit.top, 20);
        EXPECT_LE(lit.bottom, 20 + int(std::ceil(h)));
    }
}

// Alignment puts the box about or before the point; "#" breaks the line in a
// game of the older format; a width limit wraps words, and the _ext measures
// give the wrapped box.
TEST_F(TextE2E, AlignmentLineBreaksAndWrappingFollowTheMeasures)
{
    const double w = Width("Hello");
    Number("draw_set_halign", {Real(1)});
    const Lit centred = Drawn([&] { Number("draw_text", {Real(64), Real(10), Str("Hello")}); });
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 64, 2);
    Number("draw_set_halign", {Real(2)});
    const Lit right = Drawn([&] { Number("draw_text", {Real(100), Real(10), Str("Hello")}); });
    EXPECT_LE(right.right, 100);
    EXPECT_GE(right.left, 100 - int(std::ceil(w)));
    Number("draw_set_halign", {Real(0)});
    Number("draw_set_valign", {Real(2)});
    const Lit above = Drawn([&] { Number("draw_text", {Real(10), Real(40), Str("Hello")}); });
    EXPECT_LE(above.bottom, 40);
    Number("draw_set_valign", {Real(0)});

    const double one = Height("Hello");
    EXPECT_NEAR(Height("Hello#again"), 2 * one, 1);
    const Lit twoLines = Drawn([&] { Number("draw_text", {Real(2), Real(2), Str("Hello#again")}); });
    EXPECT_GT(twoLines.height(), int(one));
    EXPECT_LT(twoLines.width(), int(Width("Hello again")));

    // Wrapped at a limit that holds either word but not both, with 20 between
    // the lines: two lines, the height the "M" line plus 20.
    const double limit = std::max(Width("Hello"), Width("again")) + 2;
    const double wrappedW = Number("string_width_ext", {Str("Hello again"), Real(20), Real(limit)});
    const double wrappedH = Number("string_height_ext", {Str("Hello again"), Real(20), Real(limit)});
    EXPECT_LE(wrappedW, limit);
    EXPECT_EQ(wrappedH, Height("M") + 20);
    const Lit wrapped =
        Drawn([&] { Number("draw_text_ext", {Real(2), Real(2), Str("Hello again"), Real(20), Real(limit)}); });
    EXPECT_LE(wrapped.width(), int(std::ceil(wrappedW)) + 1);
    EXPECT_GT(wrapped.height(), 20) << "the second line lies 20 below the first";
    EXPECT_LE(wrapped.bottom, 2 + int(wrappedH));
}

// A FreeType font made at run time from a file and a sprite font of solid
// glyphs draw as the data file's font does: inside their measures.
TEST_F(TextE2E, FontsMadeAtRunTimeDrawAndMeasure)
{
    std::vector<RValue> add = {Str("DejaVuSans.ttf"), Real(20), Real(0), Real(0), Real(32), Real(127)};
    const int32_t freetype = int32_t(Number("font_add", std::move(add)));
    ASSERT_GE(freetype, 0);
    Number("draw_set_font", {Real(freetype)});
    const double w = Width("Hello"), h = Height("Hello");
    Number("draw_set_font", {Real(kDataFont)});
    EXPECT_GT(w, Width("Hello")) << "20 points are wider than 12";
    Number("draw_set_font", {Real(freetype)});
    const Lit big = Drawn([&] { Number("draw_text", {Real(4), Real(4), Str("Hello")}); });
    ASSERT_GT(big.count, 0);
    EXPECT_GE(big.left, 4);
    EXPECT_LE(big.right, 4 + int(std::ceil(w)));
    EXPECT_GT(big.width(), int(w * 0.75));
    EXPECT_LE(big.bottom, 4 + int(std::ceil(h)));

    // "AB" of the sprite font: the red glyph, then the green one beside it,
    // each advancing its width and the separation of 2.
    const int32_t sprite = int32_t(Number("font_add_sprite", {Real(kGlyphSprite), Real('A'), Real(0), Real(2)}));
    ASSERT_GE(sprite, 0);
    Number("draw_set_font", {Real(sprite)});
    EXPECT_EQ(Height("AB"), 6);
    EXPECT_EQ(Width("AB"), 12);
    const Lit red = Drawn([&] { Number("draw_text", {Real(10), Real(10), Str("A")}); }, 0x0000FF);
    EXPECT_EQ(red.stray, 0u);
    EXPECT_EQ(red.width(), 4);
    EXPECT_EQ(red.height(), 6);
    EXPECT_EQ(red.left, 10);
    const Lit both = Drawn([&] { Number("draw_text", {Real(10), Real(10), Str("AB")}); }, 0x00FFFF);
    EXPECT_EQ(both.left, 10);
    EXPECT_EQ(both.right, 19);
    EXPECT_EQ(both.count, 2 * 4 * 6) << "the gap between the glyphs stays dark";
    Number("draw_set_font", {Real(kDataFont)});
    Number("font_delete", {Real(sprite)});
    Number("font_delete", {Real(freetype)});
}

}  // namespace
