#pragma once
// The FONT chunk and the start of fonts and their textures.
#include <cstdint>

// Reads the FONT chunk of the loaded image (g_WadBase); offsets count from
// the start of the file. False with the loader failure recorded (FONT, the
// record, the offset) when a count, an offset, a text or a glyph record does
// not fit the file.
bool Font_LoadChunk(const uint8_t* content, uint32_t length);
// Starts FreeType ("Error while initialising FreeType %d" on the debug
// console when it cannot) and empties the font list.
void Font_Init();
// Graphics start-up: every font's own texture remade.
void Font_InitTextures();
// The first used slot whose name equals `name` byte for byte, -1 when none.
int32_t Font_Find(const char* name);
