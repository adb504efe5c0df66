#pragma once
// The process-wide font list: slots of CFontLX pointers (null = empty slot)
// and their owned names, indexed by font asset index. Slots of deleted fonts
// stay empty, so indices never move. Main thread only.
#include <cstdint>

class CFontLX;

CFontLX* Font_Get(int32_t index);
bool Font_Exists(int32_t index);
// Name of a font, "<undefined>" for an index out of range or an empty slot.
const char* Font_GetName(int32_t index);
int32_t Font_Count();
int32_t Font_CountUsed();

// Fonts made at run time take slot `count` (the arrays grow by 5 when full)
// and the name "__newfont<index>"; each answers the new index.
int32_t Font_AddFreeType(const char* file, float size, bool bold, bool italic, int32_t first, int32_t last);
// A sprite font for the characters first, first + 1, ... (one per frame).
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
// A sprite font for the characters of the UTF-8 text `map`.
int32_t Font_AddSpriteExt(int32_t sprite, const char* map, bool proportional, int32_t separation);
// The new sprite font replaces (and deletes) the font in the slot, whose
// name stays; false for an index outside the list.
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* map, bool proportional, int32_t separation);
// True when a font was deleted; its slot stays empty.
bool Font_Delete(int32_t index);

// For the chunk reader: the list sized to `count` empty slots.
void Font_ResizeList(int32_t count);
// Puts a font into slot i with a copy of its name.
void Font_SetSlot(int32_t index, CFontLX* font, const char* name);

// Frees every font and name and both arrays.
void Font_FreeAll();
// Process end: every font's texture, then everything as Font_FreeAll.
void Font_Shutdown();
