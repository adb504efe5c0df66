#include "datafile/FontRender.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace datafile {

namespace {

constexpr uint32_t kPageWidth = 256, kLargestPage = 4096, kGap = 1;

int32_t Ceil64(long v) { return static_cast<int32_t>((v + 63) >> 6); }

struct Library
{
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    ~Library()
    {
        if (face) FT_Done_Face(face);
        if (ft) FT_Done_FreeType(ft);
    }
};

struct Rendered
{
    SFontGlyph glyph;
    int32_t top = 0, left = 0;          // of the bitmap inside the glyph rectangle
    std::vector<uint8_t> coverage;      // bitmap rows, width bytes each
    uint32_t bitmapWidth = 0, bitmapRows = 0;
};

// Rows of space above the natural line in a taller one: as many as put the
// middle of the lower-case letters (the band from the baseline up to the
// height of an "x") in the middle of the line, so a line centred on a point
// reads as centred there, within the room the taller line gives. A half row
// is dropped: the text then sits a hair high, leaving its descenders room.
int32_t SpaceAbove(const std::vector<Rendered>& glyphs, int32_t baseline, int32_t natural, int32_t lineHeight)
{
    int32_t xHeight = 0;
    for (const Rendered& r : glyphs)
        if (r.glyph.character == 'x') xHeight = r.top;
    const double middle = lineHeight / 2.0 - (baseline - xHeight / 2.0);
    return std::clamp(static_cast<int32_t>(std::floor(middle)), 0, lineHeight - natural);
}

// Puts every glyph's ink on one baseline, as far below the rectangles' top
// as the face's ascender or its tallest glyph (accented capitals may rise
// above the ascender; cutting them off would shift them down). With a line
// height the rectangles are all that tall, with the natural line (tallest
// ascent to deepest descent) placed inside them by SpaceAbove.
bool PlaceOnBaseline(std::vector<Rendered>& glyphs, int32_t ascender, int32_t lineHeight, std::string& why)
{
    int32_t baseline = ascender, descent = 0;
    for (const Rendered& r : glyphs) {
        baseline = std::max(baseline, r.top);
        descent = std::max(descent, static_cast<int32_t>(r.bitmapRows) - r.top);
    }
    const int32_t natural = baseline + descent;
    if (lineHeight > 0 && lineHeight < natural) {
        why = "a line height of " + std::to_string(lineHeight) + " pixels is less than the face's " +
              std::to_string(natural);
        return false;
    }
    const int32_t pad = lineHeight > 0 ? SpaceAbove(glyphs, baseline, natural, lineHeight) : 0;
    for (Rendered& r : glyphs) {
        r.top = pad + baseline - r.top;
        r.glyph.height = static_cast<int16_t>(lineHeight > 0 ? lineHeight
                                                              : r.top + static_cast<int32_t>(r.bitmapRows));
    }
    return true;
}

} // namespace

bool Font_RenderTrueType(const std::vector<uint8_t>& file, float size, int32_t first, int32_t last,
                         int32_t lineHeight, SRenderedFont& out, std::string& why)
{
    Library lib;
    if (FT_Init_FreeType(&lib.ft) ||
        FT_New_Memory_Face(lib.ft, file.data(), static_cast<FT_Long>(file.size()), 0, &lib.face)) {
        why = "FreeType cannot read the font file";
        return false;
    }
    if (FT_Set_Char_Size(lib.face, 0, static_cast<FT_F26Dot6>(size * 64.0f), 96, 96) ||
        FT_Select_Charmap(lib.face, FT_ENCODING_UNICODE)) {
        why = "the font has no Unicode character map at that size";
        return false;
    }
    out = SRenderedFont();
    out.faceName = lib.face->family_name ? lib.face->family_name : "";
    std::vector<Rendered> glyphs;
    for (int32_t c = std::max(first, 0); c <= last && c <= 0xFFFF; ++c) {
        const FT_UInt index = FT_Get_Char_Index(lib.face, static_cast<FT_ULong>(c));
        if (index == 0 && c != ' ') continue;
        if (FT_Load_Glyph(lib.face, index, FT_LOAD_DEFAULT) || FT_Render_Glyph(lib.face->glyph, FT_RENDER_MODE_NORMAL))
            continue;
        const FT_GlyphSlot g = lib.face->glyph;
        Rendered r;
        r.glyph.character = static_cast<uint16_t>(c);
        r.glyph.shift = static_cast<int16_t>((g->advance.x + 32) >> 6);
        r.glyph.offset = static_cast<int16_t>(g->bitmap_left);
        r.bitmapWidth = g->bitmap.width;
        r.bitmapRows = g->bitmap.rows;
        r.top = g->bitmap_top;  // above the baseline for now; placed below
        r.glyph.width = static_cast<int16_t>(g->bitmap.width);
        for (uint32_t row = 0; row < g->bitmap.rows; ++row)
            for (uint32_t col = 0; col < g->bitmap.width; ++col)
                r.coverage.push_back(g->bitmap.buffer[static_cast<size_t>(row) * static_cast<size_t>(g->bitmap.pitch) + col]);
        glyphs.push_back(std::move(r));
    }

    if (!PlaceOnBaseline(glyphs, Ceil64(lib.face->size->metrics.ascender), lineHeight, why)) return false;

    // Shelves of glyph rectangles, left to right, top to bottom.
    uint32_t x = kGap, y = kGap, shelf = 0;
    for (Rendered& r : glyphs) {
        const uint32_t w = static_cast<uint32_t>(r.glyph.width), h = static_cast<uint32_t>(r.glyph.height);
        if (x + w + kGap > kPageWidth) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        r.glyph.x = static_cast<int16_t>(x);
        r.glyph.y = static_cast<int16_t>(y);
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
    uint32_t height = 1;
    while (height < y + shelf + kGap) height *= 2;
    if (height > kLargestPage) {
        why = "the glyphs do not fit a page of 4096 pixels";
        return false;
    }
    out.width = kPageWidth;
    out.height = height;
    out.rgba.assign(static_cast<size_t>(kPageWidth) * height * 4, 0);
    for (size_t i = 0; i < out.rgba.size(); i += 4)
        out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255;
    for (const Rendered& r : glyphs) {
        for (uint32_t row = 0; row < r.bitmapRows; ++row)
            for (uint32_t col = 0; col < r.bitmapWidth; ++col) {
                const size_t px = static_cast<size_t>(r.glyph.y + r.top + static_cast<int32_t>(row)) * kPageWidth +
                                  static_cast<size_t>(r.glyph.x) + col;
                out.rgba[px * 4 + 3] = r.coverage[static_cast<size_t>(row) * r.bitmapWidth + col];
            }
        out.glyphs.push_back(r.glyph);
    }
    return true;
}

} // namespace datafile
