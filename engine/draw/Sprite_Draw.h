#pragma once
// Drawing a frame of a sprite in the engine's forms: the full form with
// scale, rotation, colour and alpha; the simple form at a position; a part
// of a frame; the general form with four corner colours; onto four free
// corners; stretched; tiled. Each chooses its frame from the sub-image
// (wrapped into the frame count, negative ones included), culls what lies
// outside the visible area (full and simple forms only) and hands bitmap
// frames to the quad drawers. A null sprite draws nothing.
//
// Angles are in degrees (anticlockwise on screen), colours 0x00BBGGRR,
// alpha 0..1. A drawer that refuses the frame (no page entry, no texture)
// writes "Error attempting to draw sprite %s\n" on the quiet console.
#include <cstdint>

class CSprite;
class CInstance;

// Frame of an integral sub-image: s modulo n, plus n when negative.
int32_t Sprite_WrapFrame(int32_t subImage, int32_t frameCount);
// (value / period - floor(value / period)) x period; the value itself for a
// period <= 0.
float WrapFloat(float value, float period);

void SpriteDraw(CSprite* sprite, float subImage, float x, float y, float xscale, float yscale, float angle,
                int32_t colour, float alpha);
// SpriteDraw of the sprite at that index (none: nothing drawn) on an integral
// sub-image, looked up here so that the compiled code's calls reach the quad
// drawer through one call with their arguments in place.
void SpriteDrawIndexed(int32_t sprite, int32_t subImage, float x, float y, float xscale, float yscale, float angle,
                       int32_t colour, float alpha);
// The full form with the instance's image index, position, scales, angle,
// blend and alpha.
void SpriteDrawInstance(CSprite* sprite, CInstance* instance);
// Unscaled, unrotated, white at the current draw alpha.
void SpriteDrawSimple(CSprite* sprite, int32_t subImage, float x, float y);
void SpriteDrawSimpleInstance(CSprite* sprite, CInstance* instance);

// The part (left, top, width, height) of the frame at (x, y), scaled and
// rotated about that point, c1 top-left, c2 top-right, c3 bottom-right, c4
// bottom-left. Bitmap sprites only.
void SpriteDrawGeneral(CSprite* sprite, int32_t subImage, float left, float top, float width, float height, float x,
                       float y, float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3,
                       int32_t c4, float alpha);
// The part with its top-left at (x, y), scaled, not rotated, no origin, no
// culling. Bitmap sprites only.
void SpriteDrawPart(CSprite* sprite, int32_t subImage, float left, float top, float width, float height, float x,
                    float y, float xscale, float yscale, int32_t colour, float alpha);
// The frame's stored image onto four corners (top-left, top-right,
// bottom-right, bottom-left). Only sprites with page entries.
void SpriteDrawPos(CSprite* sprite, int32_t subImage, float x1, float y1, float x2, float y2, float x3, float y3,
                   float x4, float y4, int32_t colour, float alpha);
// The frame scaled to width x height with its top-left at (x, y).
void SpriteDrawStretched(CSprite* sprite, int32_t subImage, float x, float y, float width, float height,
                         int32_t colour, float alpha);
// The frame repeated across the view; the region is used by whole-texture
// frames and vector sprites.
void SpriteDrawTiled(CSprite* sprite, int32_t subImage, float x, float y, float xscale, float yscale, bool horizontal,
                     bool vertical, float left, float top, float width, float height, int32_t colour, float alpha);
