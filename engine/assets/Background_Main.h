#pragma once
// The process-wide background list: slots of CBackground pointers (null =
// empty slot) and their owned names. Main thread only. Deleted slots stay
// empty and indices never move; names are found by a linear search.
#include <cstdint>

class CBackground;

// Deletes every background, frees the list and every name.
void Background_FreeAll();
// Deletes every background and frees the list (names included).
void Background_DeleteAll();
// Shutdown: every name, every background's texture and every background.
void Background_Shutdown();

// The list's slots, read by Background_Get (inline: tile and drawing rows
// look a background up on every call).
extern int32_t g_BackgroundCount;
extern CBackground** g_Backgrounds;
inline CBackground* Background_Get(int32_t index)
{
    return index >= 0 && index < g_BackgroundCount ? g_Backgrounds[index] : nullptr;
}
bool Background_Exists(int32_t index);
// Name of a background, "<undefined>" for an index out of range or an empty slot.
const char* Background_GetName(int32_t index);
int32_t Background_GetCount();

// Appends a slot named "__newbackground<index>" holding an empty background.
int32_t Background_Create();
// The background of a slot of the list, made empty in an empty slot; null for
// an index outside the list.
CBackground* Background_EnsureSlot(int32_t index);
// False unless the source holds a background and the destination is a slot
// of the list; an empty destination slot gets a new background.
bool Background_Assign(int32_t destination, int32_t source);
// A copy appended to the list; -1 for an index out of range or an empty slot.
int32_t Background_Duplicate(int32_t index);
bool Background_Delete(int32_t index);

// For the chunk reader: sizes the list to `count` empty slots (after FreeAll).
bool Background_ResizeList(int32_t count);
// Puts a background into slot i with a copy of its name (the slot's old
// background and name are freed).
void Background_SetSlot(int32_t index, CBackground* background, const char* name);
