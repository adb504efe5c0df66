#pragma once
// The room chunk, the room order and room preparation; the first free instance and tile ids.
#include <cstdint>

bool Room_Load(const uint8_t* content, uint32_t length);
bool Room_Prepare();
void Room_FreeAll();
// The index of the asset of that exact name, -1 when none.
int32_t Room_Find(const char* name);
// The room order: count little-endian words, the first room first.
void Room_ReadOrder(const uint8_t* order, int32_t count);
void Instance_SetNextId(int32_t id);
void Tile_SetNextId(int32_t id);
