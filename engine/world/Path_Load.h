#pragma once
// The path chunk and the path list.
#include <cstdint>

bool Path_Load(const uint8_t* content, uint32_t length);
void Path_ClearList();
// The index of the asset of that exact name, -1 when none.
int32_t Path_Find(const char* name);
