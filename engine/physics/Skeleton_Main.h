#pragma once
// Skeletal-animation sprites: the loading errors counted while the game data
// loads (shown once loading is done), and the makers the sprite code reaches
// through its skeleton hooks.
#include <cstdint>

class CSkeletonSprite;

int Skeleton_GetErrorCount();
// The skeleton library's last error text.
const char* Skeleton_GetLastError();
void Skeleton_SetLastError(const char* text);
void Skeleton_ResetErrors();

// Skeleton data of a game data file block; a block that does not load counts
// as an error with the reader's reason as the last error text.
CSkeletonSprite* Skeleton_LoadPages(uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageCount,
                                    uint64_t available);
CSkeletonSprite* Skeleton_LoadSingle(uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageSize,
                                     uint32_t pageWidth, uint32_t pageHeight);
CSkeletonSprite* Skeleton_LoadFile(const char* path);
bool Skeleton_IsLoaded(const CSkeletonSprite* skeleton);
void Skeleton_Destroy(CSkeletonSprite* skeleton);
