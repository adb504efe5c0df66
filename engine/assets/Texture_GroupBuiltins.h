#pragma once
// Prefetch and flush of the textures behind sprites, backgrounds, texture
// groups and texture ids, texture_is_ready, the texture groups' member lists
// and the texture debug lines switch: the rows of the resource family that
// let scripts say when texture pages are uploaded to and released from the
// GPU. Flushing a sprite or background draws the pending batch first, so no
// waiting vertex refers to a released texture.
struct RValue;
class CInstance;

void F_SpritePrefetch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteFlush(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpritePrefetchMulti(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteFlushMulti(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundPrefetch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundFlush(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundPrefetchMulti(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundFlushMulti(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureIsReady(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TexturePrefetch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureFlush(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureGroupGetTextures(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureGroupGetSprites(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureGroupGetFonts(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureGroupGetTilesets(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureDebugMessages(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
