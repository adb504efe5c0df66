#pragma once
// Key hashes of the engine's open-addressing maps.
#include <cstddef>
#include <cstdint>

// MurmurHash3, x86 32-bit variant, over `length` bytes with the given seed.
uint32_t Hash_Murmur3(const void* data, size_t length, uint32_t seed);

// MurmurHash3 x86 32-bit with seed 0 over the bytes of a NUL-terminated text
// (the terminator not included). Byte-exact: case and spacing matter.
uint32_t Hash_String(const char* text);

// Hash of an integer key: key * 0x9E3779B1 + 1 with 32-bit wrap-around, top
// bit cleared.
inline uint32_t HashInt(int32_t key)
{
    return (static_cast<uint32_t>(key) * 0x9E3779B1u + 1u) & 0x7FFFFFFFu;
}
