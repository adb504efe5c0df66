#pragma once
// The standard buffer: every operation of IBuffer as it is. Fixed, grow, wrap
// and vertex-transfer buffers are of this class.
#include "runtime/IBuffer.h"

class Buffer_Standard : public IBuffer {
public:
    Buffer_Standard(int32_t size, int32_t kind, int32_t alignment) : IBuffer(size, kind, alignment) {}
    Buffer_Standard() = default;
    ~Buffer_Standard() override;
    Buffer_Standard(const Buffer_Standard&) = delete;
    Buffer_Standard& operator=(const Buffer_Standard&) = delete;
};
