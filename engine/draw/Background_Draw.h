#pragma once
// Drawing a background: the simple form at a position, the full form with
// scale, rotation, colour and alpha, the general form with four corner
// colours, a part, stretched and tiled. Each draws through the background's
// page entry or, without one, its texture; the origin is always 0, 0.
// Colours 0x00BBGGRR, angles in degrees. Each answers the drawer's result.
#include <cstdint>

class CBackground;

bool BackgroundDraw(const CBackground& background, float x, float y);
bool BackgroundDrawExt(const CBackground& background, float x, float y, float xscale, float yscale, float angle,
                       int32_t colour, float alpha);
bool BackgroundDrawGeneral(const CBackground& background, float left, float top, float width, float height, float x,
                           float y, float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3,
                           int32_t c4, float alpha);
bool BackgroundDrawPart(const CBackground& background, float left, float top, float width, float height, float x,
                        float y, float xscale, float yscale, int32_t colour, float alpha);
// Nothing for a size <= 0 or a background without size.
bool BackgroundDrawStretched(const CBackground& background, float x, float y, float width, float height,
                             int32_t colour, float alpha);
bool BackgroundDrawTiled(const CBackground& background, float x, float y, float xscale, float yscale, bool horizontal,
                         bool vertical, float left, float top, float width, float height, int32_t colour, float alpha);
