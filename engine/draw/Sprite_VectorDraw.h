#pragma once
// Drawing vector sprites: a frame's display list walked in order, each shape
// item's fills and lines batched as triangles through the matrix of its
// object and of the sprite, with anti-aliased fringes a set number of pixels
// wide and clip layers counted in the stencil buffer; draw_shape's
// single-item form with its queue of clip layers; and the draw_shape and
// collision_shape built-ins.
#include <cstdint>

struct RValue;
class CInstance;
class CSprite;

// A frame of a vector sprite (the frame wraps into the frame count), placed
// by its origin, position, scale and angle, tinted by the colour and alpha.
void DrawVectorFrame(CSprite* sprite, int32_t frame, float xo, float yo, float x, float y, float xscale,
                     float yscale, float angle, int32_t colour, float alpha);

// draw_shape's core: item -1 stores the stencil and sampler states, -2 ends
// every queued clip layer and restores them; otherwise the item (a character
// id) is drawn at (x, y) without the origin, as a clip layer when clipDepth is
// 1 or more.
void Vector_DrawShape(CSprite* sprite, int32_t item, int32_t depth, int32_t clipDepth, float x, float y, float xscale,
                      float yscale, float angle, int32_t colour, int32_t colour2, float alpha);

void F_DrawShape(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CollisionShape(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
