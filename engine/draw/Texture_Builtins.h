#pragma once
// The texture built-ins of the graphics family: what scripts may ask about a
// texture id or a texture page entry handed out by the *_get_texture
// built-ins (existence, size share, texture coordinates), and the sampler
// switches they may set (filtering, addressing, the global texture scale).
// The texture table and the sampler states themselves are the renderer's.
#include <cstdint>

struct RValue;
class CInstance;
struct TexturePageEntry;

// A texture argument: a texture id (-1 or up to the table's entry count) or
// the pointer value of an issued page entry. An unknown pointer names neither.
struct TextureRef {
    int32_t id;                      // -1 when the value named no texture id
    const TexturePageEntry* entry;   // null unless the value was an issued entry
};
TextureRef Texture_RefFromValue(intptr_t value);
// The texture a reference draws from (the entry's page), -1 for none.
int32_t Texture_RefTextureId(const TextureRef& ref);

void F_TextureExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureSetInterpolation(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureSetInterpolationExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureSetRepeat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureSetRepeatExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureGetWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureGetHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TexturePreload(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureSetPriority(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureGlobalScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureGetUVs(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
