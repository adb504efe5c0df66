#pragma once
// The capture ring buffer: the capture thread writes recorded samples, the
// main thread reads them, and the two meet only here, under the ring's lock
// "TRRingBufferMutex". One byte always stays unused, so a ring of S bytes
// holds at most S - 1.
#include <cstdint>

#include "runtime/Mutex.h"

class RingBuffer {
public:
    explicit RingBuffer(uint32_t size);
    ~RingBuffer();
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    // Each moves as many of the n bytes as fit (or wait) and returns that.
    uint32_t Read(void* destination, uint32_t n);
    uint32_t Write(const void* source, uint32_t n);
    // Bytes waiting to be read.
    uint32_t Available();

private:
    uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_read = 0;
    uint32_t m_write = 0;
    Mutex m_lock{"TRRingBufferMutex"};
};
