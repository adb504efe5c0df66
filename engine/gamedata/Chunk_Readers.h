#pragma once
// The chunk walk's table. Each module that reads a chunk of the game data file
// registers its reader under the chunk's four-letter tag (from its folder's
// hook installer); the loader walks the file's chunks in file order and hands
// each one to the reader registered for its tag. A reader reports a damaged
// field with Loader_Fail and the loader stops at the end of that chunk.
#include "gamedata/Loader_Wad.h"

typedef void (*ChunkReader)(const WadChunk& chunk);

// Registers (or replaces) the reader of `tag`; false when the tag is not four
// characters or the table is full.
bool Chunk_RegisterReader(const char* tag, ChunkReader reader);
// The reader registered for `tag`, or null.
ChunkReader Chunk_FindReader(const char* tag);
// A reader for chunks that the pre-scan has already read or that hold nothing
// the run needs.
void Chunk_Skip(const WadChunk& chunk);
// A list of code indices: a count word and that many words after it. False
// (failure recorded) when the list runs past the chunk.
bool Chunk_KeepList(const WadChunk& chunk, const uint8_t** entries, int32_t* count);
