#pragma once
// The sprite chunk and sprite textures.
#include <cstdint>

// Reads the SPRT chunk of the loaded image (g_WadBase); offsets count from the
// start of the file. False with the loader failure recorded when a count or
// offset does not fit the file.
bool Sprite_Load(const uint8_t* content, uint32_t length);
void Sprite_InitTextures();
// The index of the asset of that name, -1 when none.
int32_t Sprite_Find(const char* name);
