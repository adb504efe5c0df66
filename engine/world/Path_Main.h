#pragma once
// The path list: the paths of the game by index, each with its own name.
// Paths come from the data file or are made at run time by scripts and by
// motion planning; a deleted path leaves an empty slot that is never reused.
#include <cstdint>

#include "world/Path_Class.h"

// The path with that index; null for an index without a path.
CPath* Path_Get(int32_t index);
bool Path_Exists(int32_t index);
// Number of slots of the path list (empty slots included).
int32_t Path_Count();
// Number of slots holding a path.
int32_t Path_CountExisting();
// The name, or "<undefined>".
const char* Path_GetName(int32_t index);
// The index of the first path of that exact name, -1 when none.
int32_t Path_Find(const char* name);
// Appends a new empty path named "__newpath<index>"; its index.
int32_t Path_Add();
// Appends a copy of the path named like a new path; -1 for a missing path.
int32_t Path_Duplicate(int32_t index);
// Copies the source into the target (made when missing); false when the
// source is missing, either index lies outside the list, or they are equal.
bool Path_Assign(int32_t target, int32_t source);
// Deletes a path, leaving its slot empty; true when there was one.
bool Path_Delete(int32_t index);
// Puts a path with a copy of `name` (null: "__newpath<index>") into slot
// `index`, growing the list as needed; the list owns the path from then on
// and deletes the one the slot held. False for a negative index.
bool Path_SetSlot(int32_t index, CPath* path, const char* name = nullptr);
// Empties the list at start-up.
void Path_Init();
// Deletes every path and name and empties the list.
void Path_FreeAll();
