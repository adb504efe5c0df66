#pragma once
// The sprite-drawing built-ins of the graphics family (draw_self,
// draw_sprite*, draw_shape_string, sprite_get_uvs, sprite_get_texture) and
// the typed entry points compiled game code calls for its frequent sprite
// draws. Each built-in checks its argument count before it reads an argument
// and converts its arguments in order; only the two queries set a result.
#include <cstdint>

#include "runtime/Function_Registry.h"

LX_BUILTIN(F_DrawSelf);
LX_BUILTIN(F_DrawSprite);
LX_BUILTIN(F_DrawShapeString);
LX_BUILTIN(F_DrawSpriteExt);
LX_BUILTIN(F_DrawSpritePos);
LX_BUILTIN(F_DrawSpriteStretched);
LX_BUILTIN(F_DrawSpriteStretchedExt);
LX_BUILTIN(F_DrawSpritePart);
LX_BUILTIN(F_DrawSpritePartExt);
LX_BUILTIN(F_DrawSpriteGeneral);
LX_BUILTIN(F_DrawSpriteTiled);
LX_BUILTIN(F_DrawSpriteTiledExt);
LX_BUILTIN(F_SpriteGetUVs);
LX_BUILTIN(F_SpriteGetTexture);

// ---- typed entry points (the instance is the calling instance)

// The instance's own sprite in its own image, position, scales, angle, blend
// and alpha; "Trying to draw non-existing sprite." when it has none.
void Direct_draw_self(CInstance* self);
// A negative sub-image is the instance's image index truncated toward zero.
void Direct_draw_sprite(CInstance* self, int32_t sprite, int32_t subImage, float x, float y);
void Direct_draw_sprite_ext(CInstance* self, int32_t sprite, int32_t subImage, float x, float y, float xscale,
                            float yscale, float angle, int32_t colour, float alpha);
// Scale 1, white, the current draw alpha.
void Direct_draw_sprite_part(CInstance* self, int32_t sprite, int32_t subImage, float left, float top, float width,
                             float height, float x, float y);
