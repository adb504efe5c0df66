#pragma once
// The background chunk and background textures.
#include <cstdint>

// Reads the BGND chunk of the loaded image (g_WadBase); offsets count from
// the start of the file. False with the loader failure recorded when a count,
// an offset or a name does not fit the file.
bool Background_Load(const uint8_t* content, uint32_t length);
// Graphics start-up: every background's texture and page entry.
void Background_InitTextures();
// The first non-empty slot whose name equals `name` exactly, -1 when none.
int32_t Background_Find(const char* name);
