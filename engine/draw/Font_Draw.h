#pragma once
// Drawing one line of a font: the four forms of CFontLX's line drawing
// (plain; four corner colours; scaled and rotated; scaled and rotated with
// four corner colours). Lines are NUL-terminated 16-bit character strings,
// drawn with their top at y (less the font's ascender offset); colours are
// 0x00BBGGRR, alpha 0..1, angles in degrees, anticlockwise on screen.
// Characters without a glyph are skipped and do not advance; a sprite font
// draws each glyph as a frame of its sprite and skips spaces.
#include <cstdint>

class CFontLX;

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
