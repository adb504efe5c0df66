#pragma once
// The sprite rows of the resource built-in table: property getters, the
// origin, box, mask and speed setters, the no-operation cache rows, sprites
// made, copied and saved at run time, and deletion. The resource table registers them in its order.
#include "runtime/Function_Registry.h"

LX_BUILTIN(F_SpriteGetNumber);
LX_BUILTIN(F_SpriteGetWidth);
LX_BUILTIN(F_SpriteGetHeight);
LX_BUILTIN(F_SpriteGetTransparent);
LX_BUILTIN(F_SpriteGetSmooth);
LX_BUILTIN(F_SpriteGetPreload);
LX_BUILTIN(F_SpriteGetXOffset);
LX_BUILTIN(F_SpriteGetYOffset);
LX_BUILTIN(F_SpriteGetBboxMode);
LX_BUILTIN(F_SpriteGetBboxLeft);
LX_BUILTIN(F_SpriteGetBboxRight);
LX_BUILTIN(F_SpriteGetBboxTop);
LX_BUILTIN(F_SpriteGetBboxBottom);
LX_BUILTIN(F_SpriteGetPrecise);
LX_BUILTIN(F_SpriteCollisionMask);
// sprite_get_tpe and the three cache-size rows: 0, nothing changes.
LX_BUILTIN(F_SpriteNoOperation);
LX_BUILTIN(F_SpriteSetOffset);
LX_BUILTIN(F_SpriteSetBboxMode);
LX_BUILTIN(F_SpriteSetBbox);
LX_BUILTIN(F_SpriteSetPrecise);
// sprite_add_sprite and sprite_replace_sprite.
LX_BUILTIN(F_SpriteUnsupported);
LX_BUILTIN(F_SpriteDelete);
// Sprites made, changed, copied and saved at run time.
LX_BUILTIN(F_SpriteAdd);
LX_BUILTIN(F_SpriteReplace);
LX_BUILTIN(F_SpriteCreateFromScreen);
LX_BUILTIN(F_SpriteCreateFromSurface);
LX_BUILTIN(F_SpriteAddFromScreen);
LX_BUILTIN(F_SpriteAddFromSurface);
LX_BUILTIN(F_SpriteSetAlphaFromSprite);
LX_BUILTIN(F_SpriteDuplicate);
LX_BUILTIN(F_SpriteAssign);
LX_BUILTIN(F_SpriteMerge);
LX_BUILTIN(F_SpriteSave);
LX_BUILTIN(F_SpriteSaveStrip);
LX_BUILTIN(F_SpriteSetSpeed);
LX_BUILTIN(F_SpriteGetSpeedType);
LX_BUILTIN(F_SpriteGetSpeed);

// What a sprite change asks of the instances that show the sprite: the folder
// that keeps instances installs it (none installed: nothing to tell).
struct SpriteHooks {
    // The instances of the running room drawing that sprite recompute their box.
    void (*markInstancesDirty)(int32_t spriteIndex) = nullptr;
};
void Sprite_SetHooks(const SpriteHooks* hooks);
void Sprite_MarkInstancesDirty(int32_t spriteIndex);
