#pragma once
// The object chunk and object preparation.
#include <cstdint>

bool Object_Load(const uint8_t* content, uint32_t length);
bool Object_Prepare();
// The index of the asset of that exact name, -1 when none.
int32_t Object_Find(const char* name);
