#pragma once
// Fonts made from a TrueType file for the data file: FreeType renders the
// characters first to last at a size in points at 96 dpi into one glyph page
// (white, coverage as alpha). Each glyph rectangle starts at the top of the
// line, so a quad drawn at the line's top puts the ink on the baseline; the
// glyph's offset is its left bearing and its shift the rounded advance. A
// line height above 0 makes every rectangle that tall with the text centred
// in it: the engine spaces lines and aligns text by its tallest glyph, so
// this is how a font gets more room between lines than its face gives.
#include <cstdint>
#include <string>
#include <vector>

#include "datafile/DataFile.h"

namespace datafile {

struct SRenderedFont
{
    std::string faceName;               // the face's family name
    uint32_t width = 0, height = 0;     // the page
    std::vector<uint8_t> rgba;          // R, G, B, A, top row first
    std::vector<SFontGlyph> glyphs;     // sorted by character; x, y on the page
};

// False with a message when the file is no font FreeType reads, the line
// height is below the face's own, or the glyphs do not fit a page of 4096 x
// 4096. Characters the face has no glyph for are left out; bold and italic
// are recorded, not synthesised.
bool Font_RenderTrueType(const std::vector<uint8_t>& file, float size, int32_t first, int32_t last,
                         int32_t lineHeight, SRenderedFont& out, std::string& why);

} // namespace datafile
