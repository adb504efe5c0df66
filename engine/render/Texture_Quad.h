#pragma once
// Textured quad drawing: every sprite, background, tile set, glyph, surface
// and particle image reaches the screen through one of these drawers. Each
// turns a rectangle of a texture plus position, origin, scale, angle,
// colours and alpha into 24-byte vertices of the vertex batch (triangle
// lists, six vertices a quad, at the current drawing depth). They do no
// culling and change no state; the batch decides when to draw.
//
// Two families: Texture_* draw from a whole texture-table entry (surfaces
// and textures made at run time), TPE_* from a texture page entry and honour
// its crop (the stored image is drawn at its target offset inside the
// uncropped image's box).
//
// Angles are in radians; a positive angle turns the quad anticlockwise on
// screen about the pivot. Colours are 0x00BBGGRR, alpha 0..1.
//
// Every drawer answers true when it drew (or had nothing left to draw after
// clipping) and false, drawing nothing, for a null entry or a texture id
// that is out of range or not valid.
#include <cstdint>

struct D3DTexture;
struct TexturePageEntry;

// The whole texture, origin (xo, yo) at (x, y). One colour, alpha truncated.
// An entry of width or height 0 becomes 8 x 8 first.
bool Texture_DrawExt(int32_t id, float xo, float yo, float x, float y, float xscale, float yscale, float angle,
                     int32_t colour, float alpha);
// The entry's image, origin (xo, yo) at (x, y), with the draw state's corner
// colours. A target width or height of 0 in the entry is stored as 1 first.
bool TPE_DrawExt(TexturePageEntry* entry, float xo, float yo, float x, float y, float xscale, float yscale,
                 float angle, int32_t colour, float alpha);

// The texture pixels (left, top, width, height), not clipped, with their
// top-left at (x, y), rotated about it. One colour, alpha truncated.
bool Texture_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, float angle, int32_t colour, float alpha);
// A part given in the uncropped image's pixels: the cropped margins are cut
// off (moving the position), the rest is clipped to the stored image.
bool TPE_DrawPart(TexturePageEntry* entry, float left, float top, float width, float height, float x, float y,
                  float xscale, float yscale, float angle, int32_t colour, float alpha);

// As the part drawers with one colour per corner: c1 top-left, c2 top-right,
// c3 bottom-right, c4 bottom-left. The texture form truncates the alpha; the
// page-entry form rounds it and carries the corner ids when they are on.
bool Texture_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                         float alpha);
bool TPE_DrawGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float x, float y,
                     float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                     float alpha);

// The entry's stored image on four free corners (top-left, top-right,
// bottom-right, bottom-left); the crop offset is not applied.
bool TPE_DrawStretched(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                       float y4, int32_t colour, float alpha);
inline bool TPE_DrawPos(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                        float y4, int32_t colour, float alpha)
{
    return TPE_DrawStretched(entry, x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha);
}

// Unscaled and unrotated, white at the draw state's alpha.
bool Texture_DrawSimple(int32_t id, float x, float y);
bool TPE_DrawSimple(TexturePageEntry* entry, float x, float y);

// Whole-texture tiles from a column and row aligned with (x, y) across the
// region (left, top, width, height), one 4-vertex fan per tile, the colour
// with the rounded alpha. False when a tile would be under one pixel.
bool Texture_DrawTiled(int32_t id, float xo, float yo, float x, float y, float xscale, float yscale,
                       bool horizontal, bool vertical, float left, float top, float width, float height,
                       int32_t colour, float alpha);
// Page-entry tiles aligned with (x, y) covering the current view's visible
// area (the region arguments and the origin are not used); drawn once
// through TPE_DrawExt when no direction is tiled or the active camera of a
// version-2 game is not a plain 2-D camera. False for a scale below 0.0001
// or an entry without size.
bool TPE_DrawTiled(TexturePageEntry* entry, float xo, float yo, float x, float y, float xscale, float yscale,
                   bool horizontal, bool vertical, float left, float top, float width, float height, int32_t colour,
                   float alpha);

// Six vertices: P0 top-left (u0, v0), P1 top-right (u1, v0), P2 bottom-right
// (u1, v1) twice, P3 bottom-left (u0, v1), P0 again, each with its colour
// (full 0xAABBGGRR words). False when the batch has no room.
bool Texture_EmitQuad(D3DTexture* texture, const float px[4], const float py[4], float u0, float v0, float u1,
                      float v1, const uint32_t colours[4]);
