// Text layout and drawing: the line splitter's rules with and without a
// width limit, the "#" rule of legacy games, measuring, alignment of the
// drawn quads, the transformed and colour forms, the text built-ins and the
// text state with its default fonts.
#include <cmath>
#include <string>
#include <vector>

#include "support/Text_Fixture.h"
#include "assets/Font_Class.h"
#include "assets/Font_Main.h"
#include "draw/Text_Builtins.h"
#include "draw/Text_Draw.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "render/Colour_Convert.h"
#include "render/Draw_State.h"
#include "render/Texture_Builtin.h"
#include "render/VertexBuilderM.h"

using namespace datafile;

namespace {

std::string Narrow(const uint16_t* line)
{
    std::string s;
    for (; line && *line; ++line) s += char(*line);
    return s;
}

struct TextTest : TextFontTest {
    std::vector<std::string> Split(const char* text, int32_t width)
    {
        std::string copy = text;
        TStringList list;
        Text_ChooseFont();
        Text_Split(copy.data(), width, list);
        std::vector<std::string> out;
        for (TStringList::Node* n = list.m_head; n; n = n->next) out.push_back(Narrow(n->line));
        EXPECT_EQ(int32_t(out.size()), list.m_count);
        return out;
    }

    void Draw(float x, float y, const char* text, int32_t sep = -1, int32_t width = -1)
    {
        std::string copy = text;
        Text_Draw(x, y, copy.data(), sep, width);
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(TextTest, LineBreaksWithoutALimit)
{
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"ab\r\ncd", {"ab", "cd"}},   {"ab\n\rcd", {"ab", "cd"}},   {"ab\r\n\ncd", {"ab", "cd"}},
        {"ab\ncd", {"ab", "cd"}},     {"ab\n\ncd", {"ab", "", "cd"}}, {"ab\r\rcd", {"ab", "", "cd"}},
        {"ab\n", {"ab"}},             {"\nab", {"", "ab"}},          {"", {}},
        {"a  b ", {"a  b "}},
        {"1\n2\n3\n4\n5\n6\n7\n8", {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n\n11", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "11"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.text, -1), c.lines) << c.text;
    // Texts around the length the list holds itself, and far past it.
    for (size_t n : {126u, 127u, 128u, 129u, 3000u}) {
        const std::string a(n, 'a'), b(n / 2, 'b');
        EXPECT_EQ(Split((a + "\n" + b).c_str(), -1), (Lines{a, b})) << n;
    }
}

TEST_F(TextTest, HashBreaksLinesOnlyInLegacyGames)
{
    EXPECT_EQ(Split("ab#cd", -1), (Lines{"ab", "cd"}));
    EXPECT_EQ(Split("ab\\#cd", -1), (Lines{"ab#cd"}));
    g_GameHeader.version2 = true;
    EXPECT_EQ(Split("ab#cd", -1), (Lines{"ab#cd"}));
    EXPECT_EQ(Split("ab\\#cd", -1), (Lines{"ab\\#cd"}));
}

TEST_F(TextTest, LineBreaksWithAWidthLimit)
{
    const struct {
        const char* text;
        int32_t width;
        Lines lines;
    } cases[] = {
        {"ab\rcd", 1000, {"ab\rcd"}},          // a carriage return is an ordinary character
        {"aaa bbb", 50, {"aaa", "bbb"}},       // exactly the limit fits
        {"aaa bbb", 70, {"aaa bbb"}},
        {"aaaaaaaa bb", 35, {"aaaaaaaa", "bb"}},  // a word wider than the limit stands alone
        {"ab\ncd", 100, {"ab", "cd"}},
        {"Wa", 15, {}},                        // the first character does not fit
        {"ab", 0, {}},
        {"ab Wa", 15, {"ab"}},                 // splitting ends where nothing fits
        {"aa    bb", 40, {"aa", " bb"}},       // all but one of the cut spaces stay
        {"aa  ", 100, {"aa"}},                 // no trailing spaces with a limit
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.text, c.width), c.lines) << c.text << " / " << c.width;
}

TEST_F(TextTest, MeasuringTakesTheWidestLineAndTheLineHeight)
{
    std::string twoLines = "ab\nabcd", empty, three = "a\nb\nc";
    EXPECT_EQ(Text_Width(twoLines.data(), -1, -1), 40);
    EXPECT_EQ(Text_Width(empty.data(), -1, -1), 0);
    EXPECT_EQ(Text_Width(nullptr, -1, -1), 0);
    EXPECT_EQ(Text_Height(three.data(), -1, -1), 36);
    three = "a\nb\nc";
    EXPECT_EQ(Text_Height(three.data(), 30, -1), 12 + 60);
    EXPECT_EQ(Text_Height(empty.data(), -1, -1), 0);
    std::string wrapped = "aaa bbb";
    EXPECT_EQ(Text_Width(wrapped.data(), -1, 50), 30);
    wrapped = "aaa bbb";
    EXPECT_EQ(Text_Height(wrapped.data(), -1, 50), 24);
}

TEST_F(TextTest, AlignmentPlacesTheQuads)
{
    // Horizontal: left, centre (-(w / 2) truncated), right, for a line 30 wide.
    const float expected[3] = {100, 85, 70};
    for (int h = 0; h < 3; ++h) {
        Text_SetHAlign(h);
        Draw(100, 50, "abc");
        const auto v = Queued();
        ASSERT_EQ(v.size(), 18u);
        EXPECT_EQ(v[0].x, expected[h]) << h;
        EXPECT_EQ(v[0].y, 50.0f);
        EXPECT_EQ(v[1].x, expected[h] + 8);  // top-right: the glyph's width
        EXPECT_EQ(v[2].y, 62.0f);            // bottom: its height
        EXPECT_EQ(v[6].x, expected[h] + 10);  // the next glyph one advance on
    }
    Text_SetHAlign(0);
    // Vertical middle: two lines of 15 start 15 up, three lines 22 up.
    Text_SetVAlign(1);
    Draw(0, 100, "a\nb", 15);
    EXPECT_EQ(Queued()[0].y, 85.0f);
    Draw(0, 100, "a\nb\nc", 15);
    const auto three = Queued();
    EXPECT_EQ(three[0].y, 78.0f);
    EXPECT_EQ(three[12].y, 78.0f + 30);
    Text_SetVAlign(2);
    Draw(0, 100, "a\n\nb", 15);  // the empty line advances too
    const auto bottom = Queued();
    ASSERT_EQ(bottom.size(), 12u);
    EXPECT_EQ(bottom[0].y, 55.0f);
    EXPECT_EQ(bottom[6].y, 85.0f);
}

TEST_F(TextTest, TransformedLinesTurnAboutTheirStart)
{
    std::string text = "ab";
    Text_DrawTransformed(10, 100, text.data(), -1, -1, 2, 1, 90);
    const auto v = Queued();
    ASSERT_EQ(v.size(), 12u);
    // Turned a quarter anticlockwise: the line runs up the screen, each
    // advance 10 x 2 long; the glyph's height runs to the right.
    EXPECT_NEAR(v[0].x, 10, 1e-3);
    EXPECT_NEAR(v[0].y, 100, 1e-3);
    EXPECT_NEAR(v[1].x, 10, 1e-3);
    EXPECT_NEAR(v[1].y, 100 - 16, 1e-3);
    EXPECT_NEAR(v[2].x, 10 + 12, 1e-3);
    EXPECT_NEAR(v[6].y, 80, 1e-3);
    // An angle near 0 draws the plain form with the given scales.
    text = "ab";
    Text_DrawTransformed(10, 100, text.data(), -1, -1, 2, 3, 0);
    const auto plain = Queued();
    EXPECT_EQ(plain[2].x, 10 + 16.0f);
    EXPECT_EQ(plain[2].y, 100 + 36.0f);
    EXPECT_EQ(plain[6].x, 30.0f);
}

TEST_F(TextTest, ColourFormBlendsTheCornersAcrossTheLine)
{
    std::string text = "ab";
    Text_DrawColour(0, 0, text.data(), -1, -1, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 1.0f);
    const auto v = Queued();
    ASSERT_EQ(v.size(), 12u);
    // The general form's order is TL TR BL, TR BR BL: colours per corner.
    auto find = [&](size_t first, float x, float y) {
        for (size_t i = first; i < first + 6; ++i)
            if (v[i].x == x && v[i].y == y) return v[i].colour;
        ADD_FAILURE() << "no corner at " << x << ", " << y;
        return 0u;
    };
    EXPECT_EQ(find(0, 0, 0), 0xFF0000FFu);   // left end: colour 1
    EXPECT_EQ(find(6, 10, 0) & 0xFFFFFF, Colour_Merge(0x0000FF, 0xFF0000, 0.5f) & 0xFFFFFF);
    EXPECT_EQ(find(6, 18, 0), 0xFFFF0000u);  // right end: colour 2
    EXPECT_EQ(find(6, 18, 12), 0xFFFF0000u);  // colour 3 below it
}

TEST_F(TextTest, TextBuiltinsDrawTheTextFormOfAnyValue)
{
    const struct {
        double value;
        size_t glyphs;
    } cases[] = {{12.5, 5}, {3, 1}};  // "12.50" and "3"
    for (const auto& c : cases) {
        CallResult r;
        CallBuiltin(r, "draw_text", F_DrawText, {0, 0, c.value});
        EXPECT_EQ(Queued().size(), 6 * c.glyphs) << c.value;
    }
    CallResult set, get;
    CallBuiltin(set, "draw_set_halign", F_DrawSetHAlign, {7});
    CallBuiltin(get, "draw_get_halign", F_DrawGetHAlign, {});
    EXPECT_EQ(get.v.val, 0);
    CallBuiltin(set, "draw_set_valign", F_DrawSetVAlign, {2});
    CallResult valign;
    CallBuiltin(valign, "draw_get_valign", F_DrawGetVAlign, {});
    EXPECT_EQ(valign.v.val, 2);
}

TEST_F(TextTest, FontStateFallsBackToTheDefaultFont)
{
    BuiltinTextures_Register();  // the glyph sheet the debug font draws from, as at start-up
    EXPECT_EQ(Text_GetFont(), 0);
    ASSERT_TRUE(Font_Delete(0));
    Text_SetFont(0);
    EXPECT_EQ(Text_GetFont(), -1);
    CFontLX* debug = Text_DefaultFont();
    ASSERT_NE(debug, nullptr);
    EXPECT_STREQ(debug->m_name, "debug");
    EXPECT_EQ(debug->m_glyphCount, 105);
    EXPECT_EQ(debug->m_texelOffset, 0.5f);
    EXPECT_EQ(Text_ChooseFont(), debug);
    Draw(0, 0, "A");
    EXPECT_EQ(Queued().size(), 6u);

    Draw_SetColour(0x123456);
    Text_SetHAlign(2);
    Text_ResetState();
    EXPECT_EQ(Text_GetHAlign(), 0);
    EXPECT_EQ(Draw_GetColour(), 0xFF000000u);
    EXPECT_EQ(Text_DefaultFont(), debug);  // kept at game end

    Text_Shutdown();
    g_GameHeader.version2 = true;
    Text_MakeDefaultFont();
    CFontLX* record = Text_DefaultFont();
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->m_name, "Roboto Mono");
    EXPECT_EQ(record->m_glyphCount, 96);
    EXPECT_EQ(record->m_first, 32);
    EXPECT_EQ(record->m_charset, 1);
    EXPECT_EQ(record->m_antialias, 2);
    EXPECT_EQ(record->m_bitmapWidth, 256);
    EXPECT_EQ(record->m_bitmapHeight, 128);
    EXPECT_GT(record->GetShift('M'), 0);
    Draw(0, 0, "Ab");
    EXPECT_EQ(Queued().size(), 12u);
}
