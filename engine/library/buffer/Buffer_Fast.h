#pragma once
// The fast buffer: reads and writes unsigned bytes only, with no alignment and
// no used extent; every other operation is that of a fixed buffer.
#include "runtime/IBuffer.h"

class Buffer_Fast : public IBuffer {
public:
    Buffer_Fast(int32_t size, int32_t alignment) : IBuffer(size, eBuffer_Fast, alignment) {}
    ~Buffer_Fast() override;
    Buffer_Fast(const Buffer_Fast&) = delete;
    Buffer_Fast& operator=(const Buffer_Fast&) = delete;

    // -4 for a type other than buffer_u8, -2 at or past the end, else 0.
    int32_t Write(int32_t type, RValue* value) override;
    // As Write; the byte is read back as a number (not an int32).
    int32_t Read(int32_t type, RValue* out) override;
    void Peek(int32_t offset, int32_t type, RValue* out) override;
    void Poke(int32_t offset, int32_t type, const RValue* value) override;
};
