// The text's fast paths (glyphs found by their place in the font's table,
// widths summed with those look-ups, glyph quads written straight into the
// batch and taken as many at a time as the batch's fast path grants) against
// the general way through the font's search and the quad drawer: the same
// glyph for every character of every kind of table, the same widths, and the
// same draws with the same vertex bytes and reservation count for every form
// of text drawing.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/Text_Fixture.h"
#include "assets/Font_Class.h"
#include "assets/Font_Main.h"
#include "draw/Draw_Primitive.h"
#include "draw/Font_Draw.h"
#include "draw/Text_Draw.h"
#include "gamedata/Game_Header.h"
#include "platform/Gfx_DeviceRecorder.h"
#include "render/Draw_State.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/StateManagerM.h"
#include "render/VertexBuilderM.h"

namespace {

struct TextFastPathTest : TextFontTest {
    void TearDown() override
    {
        FontDraw_SetFastPaths(true);
        TextFontTest::TearDown();
    }
};

// A font over glyph records of the given characters (in that order, which is
// sorted), each record told apart by its advance.
struct TableFont {
    std::vector<FontGlyph> records;
    std::vector<FontGlyph*> table;
    CFontLX font;

    explicit TableFont(const std::vector<uint16_t>& characters)
    {
        for (size_t i = 0; i < characters.size(); ++i)
            records.push_back(FontGlyph{characters[i], 0, 0, 8, 12, int16_t(3 + i), 0, 0});
        for (FontGlyph& g : records) table.push_back(&g);
        font.m_glyphs = table.data();
        font.m_glyphCount = int32_t(table.size());
    }
    ~TableFont()
    {
        // The records are this fixture's, not the font's.
        font.m_glyphs = nullptr;
        font.m_glyphCount = 0;
    }
};

std::vector<uint16_t> Range(uint16_t from, uint16_t to)
{
    std::vector<uint16_t> out;
    for (uint32_t c = from; c <= to; ++c) out.push_back(uint16_t(c));
    return out;
}

// Every draw the device saw: its vertex count and the bytes it drew.
std::vector<std::string> Draws(gfx::RecordingDevice* rec)
{
    std::vector<std::string> out;
    for (const gfx::RecordingDevice::DrawnVertices& d : rec->Drawn()) {
        const std::string& line = rec->calls[d.line];
        out.push_back(d.bytes ? line + " " + std::string(reinterpret_cast<const char*>(d.bytes), d.size())
                              : line + " (outside the buffer)");
    }
    return out;
}

void Text(float x, float y, const std::string& text, int32_t sep = -1, int32_t width = -1)
{
    std::string copy = text;
    Text_Draw(x, y, copy.data(), sep, width);
}

std::string Repeat(const std::string& piece, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

struct DrawCase {
    const char* name;
    std::function<void()> draw;
};

std::vector<DrawCase> DrawCases()
{
    std::vector<DrawCase> cases = {
        {"plain lines at fractional places",
         [] {
             Text(10, 20, "The quick brown fox");
             Text(10.25f, 40.5f, "jumps over the lazy dog");
             Text(-30, 7.75f, "W W W");
         }},
        {"line breaks of every kind", [] { Text(0, 0, "ab\r\ncd\n\ref\r\rgh\n\nij\n"); }},
        {"many lines and a long text", [] { Text(0, 0, Repeat("line\n", 12) + Repeat("long ", 40), -1, 300); }},
        {"the # rule and its escape in a legacy game", [] { Text(5, 5, "one#two\\#three##four"); }},
        {"# in a version-2 game",
         [] {
             g_GameHeader.version2 = true;
             Text(5, 5, "one#two\\#three");
             g_GameHeader.version2 = false;
         }},
        {"wrap widths",
         [] {
             for (int32_t width : {0, 15, 35, 50, 70, 1000})
                 Text(0, 0, "aaa bbb  aaaaaaaa bb W Wa\ncd ef", -1, width);
         }},
        {"separations", [] { for (int32_t sep : {-1, 0, 15, 31}) Text(3, 4, "a\nb\nc", sep); }},
        {"every alignment",
         [] {
             for (int h = 0; h < 3; ++h)
                 for (int v = 0; v < 3; ++v) {
                     Text_SetHAlign(h);
                     Text_SetVAlign(v);
                     Text(100, 50, "abc\nW\nlonger line");
                 }
             Text_SetHAlign(0);
             Text_SetVAlign(0);
         }},
        {"colours, alpha and corner ids",
         [] {
             Draw_SetColour(0x123456);
             Draw_SetAlpha(0.5f);
             Text(0, 0, "tinted");
             Draw_SetCornerIds(true);
             Text(0, 20, "corners");
             Draw_SetCornerIds(false);
             Draw_SetAlpha(1.0f);
             Draw_SetColour(0xFFFFFF);
             Text(0, 40, "white");
         }},
        {"characters the font lacks",
         [] { Text(0, 0, "caf\xC3\xA9 \xE2\x82\xAC 5\x01\x7F~ \xE2\x96\xAF end"); }},
        {"transformed, scaled and turned",
         [] {
             const float angles[] = {0.0f, 0.0005f, -0.0009f, 30.0f, 90.0f, -45.0f};
             const float scales[][2] = {{1, 1}, {2, 3}, {0.5f, 1.25f}, {-1, 1}};
             for (float a : angles)
                 for (const auto& s : scales)
                     for (int h = 0; h < 3; ++h) {
                         Text_SetHAlign(h);
                         Text_SetVAlign(2 - h);
                         std::string text = "ab\ncd W";
                         Text_DrawTransformed(40, 30, text.data(), -1, -1, s[0], s[1], a);
                     }
             Text_SetHAlign(0);
             Text_SetVAlign(0);
         }},
        {"colour forms",
         [] {
             for (int h = 0; h < 3; ++h) {
                 Text_SetHAlign(h);
                 std::string text = "blend me\nacross";
                 Text_DrawColour(10, 10, text.data(), -1, -1, 0x0000FF, 0xFF0000, 0x00FF00, 0xFFFFFF, 0.75f);
                 text = "turned blend";
                 Text_DrawTransformedColour(10, 10, text.data(), -1, 60, 1.5f, 2, 20, 0x0000FF, 0xFF0000, 0x00FF00,
                                            0xFFFFFF, 1.0f);
             }
             Text_SetHAlign(0);
         }},
        {"a font with a texel offset and scales of its own",
         [] {
             CFontLX* font = Font_Get(0);
             font->m_texelOffset = 0.3f;
             font->m_xscale = 1.37f;
             font->m_yscale = 0.61f;
             font->m_ascenderOffset = 3;
             for (uint16_t c = 'a'; c <= 'z'; ++c) font->GetGlyph(c)->offset = int16_t(c % 3 - 1);
             Text(10.5f, 20.25f, "Scaled and offset\nW a");
             std::string text = "turned";
             Text_DrawTransformed(10, 10, text.data(), -1, -1, 2, 0.5f, 0);
             font->m_texelOffset = 0;
             font->m_xscale = font->m_yscale = 1;
             font->m_ascenderOffset = 0;
             for (uint16_t c = 'a'; c <= 'z'; ++c) font->GetGlyph(c)->offset = 0;
         }},
        {"between shapes, state changes and depths",
         [] {
             Text(0, 0, "first");
             Draw_Rectangle(0, 0, 10, 10, false);
             Text(0, 10, "after a shape");
             GR_SetAlphaTest(true);
             Text(0, 20, "alpha tested");
             GR_SetAlphaTest(false);
             GR_SetDepthRaw(50);
             Text(0, 30, "deeper");
             GR_SetDepthRaw(0);
             Draw_Line(0, 0, 5, 5);
             Text(0, 40, "after a line");
         }},
    };
    // Lines that fill the batch to its most and past it: the glyph at which
    // the batch is full falls at every place of a quad.
    for (size_t n = 2725; n <= 2732; ++n) {
        cases.push_back({"a batch filled to its most",
                         [n] {
                             Text(0, 0, Repeat("x", n));
                             Text(0, 0, "abcdefgh");
                             Text(0, 0, Repeat("ab cd ", 700) + "\n" + Repeat("efgh", 100));
                         }});
    }
    return cases;
}

}  // namespace

TEST_F(TextFastPathTest, GlyphLookUpsAnswerAsTheSearch)
{
    const std::vector<std::vector<uint16_t>> tables = {
        Range(32, 126),                                   // a data-file font's printable range
        {32, 33, 33, 34, 36},                             // a repeated character and a gap
        {65, 66, 66},                                     // the repeat at the end
        {65, 65, 66, 67},                                 // and at the start
        {10, 12, 12, 14},                                 // a repeat that a gap moves onto its place
        {40, 41, 42, 50, 51, 52, 0x25AF},                 // gaps and the replacement glyph
        {0x25AF},                                         // the replacement glyph alone
        {0, 1, 2, 0xFFFE, 0xFFFF},                        // the ends of the character range
        {},                                               // no glyphs
    };
    for (const auto& characters : tables) {
        TableFont f(characters);
        for (uint32_t c = 0; c <= 0xFFFF; ++c) {
            const FontGlyph* fast = FontDraw_Glyph(&f.font, uint16_t(c));
            const FontGlyph* searched = f.font.GetGlyph(uint16_t(c));
            if (fast != searched) {
                ADD_FAILURE() << "character " << c << " of a table of " << characters.size();
                break;
            }
        }
    }
}

TEST_F(TextFastPathTest, WidthsAnswerAsTheFont)
{
    TableFont f({32, 33, 33, 34, 36, 65, 66, 67, 0x25AF});
    const std::vector<std::vector<uint16_t>> lines = {
        {0}, {65, 0}, {65, 66, 67, 33, 34, 35, 36, 0}, {1000, 32, 0x25AF, 0}, {33, 33, 33, 0}};
    for (float scale : {1.0f, 0.5f, 1.37f, 2.0f, -1.25f}) {
        f.font.m_xscale = scale;
        for (const auto& line : lines)
            EXPECT_EQ(FontDraw_Width(&f.font, line.data()), f.font.TextWidth(line.data()))
                << "scale " << scale << ", " << line.size() - 1 << " characters";
    }
    EXPECT_EQ(FontDraw_Width(&f.font, nullptr), 0);
}

TEST_F(TextFastPathTest, DrawsAsTheGeneralWay)
{
    auto* rec = dynamic_cast<gfx::RecordingDevice*>(GR_D3D_Device);
    ASSERT_NE(rec, nullptr);
    for (const DrawCase& c : DrawCases()) {
        std::vector<std::string> draws[2];
        uint32_t reservations[2];
        // A first draw that is not compared: what a draw leaves remembered
        // (a texture's white block found for the shapes to join its batch)
        // is then the same for both ways, whatever ran before this test.
        for (int fast = -1; fast < 2; ++fast) {
            FontDraw_SetFastPaths(fast == 1);
            Draw_SetColour(0xFFFFFF);
            Draw_SetAlpha(1.0f);
            GR_Batch_Flush();
            GR_Batch_EndFrame();
            rec->calls.clear();
            const uint32_t before = GR_Batch_Counters().reservations;
            c.draw();
            GR_Batch_Flush();
            if (fast < 0) continue;
            reservations[fast] = GR_Batch_Counters().reservations - before;
            draws[fast] = Draws(rec);
        }
        EXPECT_FALSE(draws[0].empty()) << c.name;
        EXPECT_EQ(reservations[1], reservations[0]) << c.name;
        ASSERT_EQ(draws[1].size(), draws[0].size()) << c.name;
        for (size_t i = 0; i < draws[0].size(); ++i)
            EXPECT_TRUE(draws[1][i] == draws[0][i]) << c.name << ": draw " << i << " differs";
    }
}
