#pragma once
// The timeline chunk and timeline preparation.
#include <cstdint>

struct WadChunk;

// Reads the timeline chunk into the timeline list. False (failure recorded,
// naming the chunk, the record and the file offset) for a damaged chunk.
bool TimeLine_Load(const WadChunk& chunk);
bool TimeLine_Prepare();
// The index of the first existing timeline of that exact name, -1 when none.
int32_t TimeLine_Find(const char* name);
