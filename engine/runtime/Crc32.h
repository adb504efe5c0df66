#pragma once
// CRC-32 (reflected polynomial 0xEDB88320, start value 0xFFFFFFFF) as used by
// buffers, data structures and the reliable network layer. The result is NOT
// inverted at the end: the CRC of no bytes is 0xFFFFFFFF, and the usual
// CRC-32 of a block is the bitwise NOT of Crc32_Compute.
#include <cstddef>
#include <cstdint>

// Builds the lookup tables (once; later calls do nothing). Called at start-up;
// Crc32_Compute builds them itself on first use when it was not.
void Crc32_InitTable();

// CRC of length bytes. Long blocks use carry-less multiply where the
// processor has it.
uint32_t Crc32_Compute(const void* bytes, size_t length);

// The same CRC by the lookup tables alone: the form Crc32_Compute falls back
// to on processors without carry-less multiply, kept callable so the two can
// be compared.
uint32_t Crc32_ComputeTable(const void* bytes, size_t length);

// CRC of a NUL-terminated text without its NUL; a null text gives 0xFFFFFFFF.
uint32_t Crc32_String(const char* text);
