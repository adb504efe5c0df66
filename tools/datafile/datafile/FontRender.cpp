#include "datafile/FontRender.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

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

} // namespace

bool Font_RenderTrueType(const std::vector<uint8_t>& file, float size, int32_t first, int32_t last,
                         SRenderedFont& out, std::string& why)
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
    const long ascender = lib.face->size->metrics.ascender;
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
        r.top = std::max(0, Ceil64(ascender) - g->bitmap_top);
        r.glyph.width = static_cast<int16_t>(g->bitmap.width);
        r.glyph.height = static_cast<int16_t>(r.top + static_cast<int32_t>(g->bitmap.rows));
        for (uint32_t row = 0; row < g->bitmap.rows; ++row)
            for (uint32_t col = 0; col < g->bitmap.width; ++col)
                r.coverage.push_back(g->bitmap.buffer[static_cast<size_t>(row) * static_cast<size_t>(g->bitmap.pitch) + col]);
        glyphs.push_back(std::move(r));
    }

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
