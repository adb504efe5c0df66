#pragma once
// Sprite frames and the texture pages they draw from: a frame read from the
// game data file names its texture page entry, whose page field holds the
// texture id once the pages are created; a frame made at run time has a
// bitmap, a texture of its own and an owned entry covering that texture.
#include <cstdint>

class CSprite;
struct TexturePageEntry;

// The entry frame `frame` draws from (the frame wraps modulo the frame
// count); null for a sprite without page entries or a frame without one.
TexturePageEntry* Sprite_FrameEntry(const CSprite* sprite, int32_t frame);
// The texture id that frame draws with, -1 when its page has no texture.
int32_t Sprite_FrameTextureId(const CSprite* sprite, int32_t frame);
