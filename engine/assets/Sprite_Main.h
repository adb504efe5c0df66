#pragma once
// The process-wide sprite list: slots of CSprite pointers (null = empty slot),
// their owned names and the name map. Main thread only. Deleted slots stay
// empty and indices never move.
#include <cstdint>

class CSprite;

void Sprite_FreeAll();
void Sprite_Shutdown();
CSprite* Sprite_Get(int32_t index);
bool Sprite_Exists(int32_t index);
// Name of a sprite, "<undefined>" for an index out of range or an empty slot.
const char* Sprite_GetName(int32_t index);
int32_t Sprite_GetCount();
int32_t Sprite_CountUsed();
bool Sprite_Delete(int32_t index);

// Appends a slot named "__newsprite<index>" holding an empty sprite; its name
// enters the name map when `mapName` is set. Answers the index.
int32_t Sprite_AppendSlot(bool mapName);
// Frees the last slot's sprite and name and shrinks the list by it (a failed
// addition; the next one reuses the index).
void Sprite_DropLastSlot();
// Points the slot's sprite at its index and name and enters the name into the
// name map (once).
void Sprite_MapName(int32_t index);
// The sprite of a slot of the list, made empty in an empty slot; null for an
// index outside the list.
CSprite* Sprite_EnsureSlot(int32_t index);

// For the chunk reader: sizes the list to `count` empty slots (after FreeAll).
bool Sprite_ResizeList(int32_t count);
// Puts a sprite into slot i with a copy of its name, and maps the name to i.
void Sprite_SetSlot(int32_t index, CSprite* sprite, const char* name);
