#pragma once
// The debug-information side file (".trdebug" beside the game file): line
// tables and source texts per code entry, and instance names for the remote
// debugger. Kept as one image; freed with the game data.
#include <cstddef>
#include <cstdint>

// Takes ownership of the image (allocated with the memory manager). A file
// whose size does not match its container keeps nothing. Always true.
bool DebugInfo_Load(uint8_t* image, size_t size);
// The whole image (the remote debugger sends it) and its size.
const uint8_t* DebugInfo_Image();
size_t DebugInfo_Size();
// Code entry i's source text, or null when the file has none for it.
const char* DebugInfo_Source(int32_t code);
// Code entry i's line table: the word count and the entries {code offset,
// source position}; false when the file has none for it.
bool DebugInfo_LineTable(int32_t code, const uint8_t** entries, uint32_t* words);
int32_t DebugInfo_CodeCount();
int32_t DebugInfo_InstanceCount();
// The name of instance creation code i, or null.
const char* DebugInfo_InstanceName(int32_t i);
void DebugInfo_Free();
