#pragma once
// Scratch area for texts made while converting built-in arguments. A bump
// allocator reset in bulk: once per frame, after every built-in that the
// interpreter calls and at the end of an interpreted run. Texts handed out
// never move before the next reset, also when the area grows (growth chains
// a further block; the reset merges the chain into one block).
#include <cstddef>

// Address of n free bytes, valid until the next reset.
char* ScratchArena_Alloc(size_t n);
// Makes the whole area free again; the storage is kept.
void ScratchArena_Reset();
// Bytes handed out since the last reset, and the storage held (for tests and
// the debug overlay's memory figures).
size_t ScratchArena_Used();
size_t ScratchArena_Capacity();
