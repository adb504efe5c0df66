#pragma once
// The object chunk and object preparation.
#include <cstdint>

struct WadChunk;

// Reads the object chunk. False (failure recorded, naming the chunk, the
// record and the file offset) for a damaged chunk or a parent cycle.
bool Object_Load(const WadChunk& chunk);
bool Object_Prepare();
// The index of the first object (table order) of that exact name, -1 when none.
int32_t Object_Find(const char* name);
