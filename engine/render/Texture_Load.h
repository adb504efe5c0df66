#pragma once
// The texture-page side of the game data file: texture pages, embedded
// images, texture groups and shaders.
#include <cstdint>

// Creates the texture of one page from its image data (null: no image; at
// most `length` bytes may be read); answers its texture id.
int32_t Texture_CreateFromPage(const uint8_t* data, uint32_t length, int32_t unused, bool flag);
// Stores a version-2 page's extra value on its texture (texture flag 0x10).
void Texture_SetPageExtra(int32_t textureId, uint32_t extra);
// The texture groups replace their page indices below `count` by the created ids.
void TextureGroups_FixTextureIds(const int32_t* ids, int32_t count);
bool EmbeddedImage_Load(const uint8_t* content, uint32_t length);
bool TextureGroup_Load(const uint8_t* content, uint32_t length);
bool Shader_Load(const uint8_t* content, uint32_t length);
// The index of the shader of that exact name, -1 when none.
int32_t Shader_Find(const char* name);
