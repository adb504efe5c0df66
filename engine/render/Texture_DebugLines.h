#pragma once
// The texture debug lines (texture_debug_messages): while the level is not 0
// every texture made on the GPU and every GPU copy released is named on the
// main console with its group; textures outside every group only from
// level 2.
#include <cstdint>

void Texture_SetDebugLevel(int32_t level);
int32_t Texture_GetDebugLevel();
// Called by the back end; nothing for a texture id of -1.
void Texture_LogUnpacked(int32_t textureId, int32_t width, int32_t height);
void Texture_LogFlushed(int32_t textureId, int32_t width, int32_t height);
