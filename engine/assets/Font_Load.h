#pragma once
// The font chunk, the font list and font textures.
#include <cstdint>

bool Font_Load(const uint8_t* content, uint32_t length);
void Font_Init();
void Font_InitTextures();
// The index of the asset of that exact name, -1 when none.
int32_t Font_Find(const char* name);
