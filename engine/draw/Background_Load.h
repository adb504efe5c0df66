#pragma once
// The background chunk and background textures.
#include <cstdint>

bool Background_Load(const uint8_t* content, uint32_t length);
void Background_InitTextures();
// The index of the asset of that exact name, -1 when none.
int32_t Background_Find(const char* name);
