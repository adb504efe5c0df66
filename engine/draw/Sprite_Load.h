#pragma once
// The sprite chunk and sprite textures.
#include <cstdint>

bool Sprite_Load(const uint8_t* content, uint32_t length);
void Sprite_InitTextures();
// The index of the asset of that exact name, -1 when none.
int32_t Sprite_Find(const char* name);
