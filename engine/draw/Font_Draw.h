#pragma once
// Drawing one line of a font: the four forms of CFontLX's line drawing
// (plain; four corner colours; scaled and rotated; scaled and rotated with
// four corner colours). Lines are NUL-terminated 16-bit character strings,
// drawn with their top at y (less the font's ascender offset); colours are
// 0x00BBGGRR, alpha 0..1, angles in degrees, anticlockwise on screen.
// Characters without a glyph are skipped and do not advance; a sprite font
// draws each glyph as a frame of its sprite and skips spaces.
#include <cstdint>

#include "assets/Font_Class.h"

void FontDraw_Line(CFontLX* font, float x, float y, const uint16_t* line, int32_t colour, float alpha);
// c1 top-left, c2 top-right, c3 bottom-right, c4 bottom-left of the whole
// line, blended across its width.
void FontDraw_LineColour(CFontLX* font, float x, float y, const uint16_t* line, int32_t c1, int32_t c2, int32_t c3,
                         int32_t c4, float alpha);
// Glyph scales sx, sy in place of the font's own.
void FontDraw_LineTransformed(CFontLX* font, float x, float y, const uint16_t* line, float sx, float sy, float angle,
                              int32_t colour, float alpha);
void FontDraw_LineTransformedColour(CFontLX* font, float x, float y, const uint16_t* line, float sx, float sy,
                                    float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4, float alpha);

// The glyph CFontLX::GetGlyph answers. The glyph is looked for first where
// it would stand if the characters ran on without a gap from the first (as
// the printable range of most fonts does): found there with other characters
// on both sides, it is the only one of its character in the sorted table, so
// the one the search ends on. Any other character, and every one of a font
// with a glyph cache (whose look-up marks the glyph used), is searched for.
// The font's table read once, for the characters of a line.
struct FontGlyphIndex {
    CFontLX* font;
    FontGlyph* const* table;
    uint32_t count;  // 0: every character is searched for
    uint32_t first;
};
inline FontGlyphIndex FontDraw_Index(CFontLX* font)
{
    const bool direct = !font->m_cache && font->m_glyphCount > 0;
    return {font, font->m_glyphs, direct ? uint32_t(font->m_glyphCount) : 0u,
            direct ? uint32_t(font->m_glyphs[0]->character) : 0u};
}
inline FontGlyph* FontDraw_Find(const FontGlyphIndex& index, uint16_t character)
{
    const uint32_t i = uint32_t(character) - index.first;  // wraps below the first
    if (i < index.count) {
        FontGlyph* const* t = index.table;
        if (t[i]->character == character && (i == 0 || t[i - 1]->character != character) &&
            (i + 1 == index.count || t[i + 1]->character != character))
            return t[i];
    }
    return index.font->GetGlyph(character);
}
inline FontGlyph* FontDraw_Glyph(CFontLX* font, uint16_t character)
{
    return FontDraw_Find(FontDraw_Index(font), character);
}

// CFontLX::TextWidth by FontDraw_Glyph: the same sum, step by step.
int32_t FontDraw_Width(CFontLX* font, const uint16_t* line);

// Off: lines are laid out and measured with the font's own look-ups and
// widths, and each glyph goes through Texture_EmitQuad (for tests comparing
// the two ways).
void FontDraw_SetFastPaths(bool on);
bool FontDraw_FastPaths();
