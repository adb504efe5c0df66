#include "audio/mixer/Mixer_RingBuffer.h"

#include <cstring>

#include "runtime/MemoryManager.h"

RingBuffer::RingBuffer(uint32_t size) : m_size(size)
{
    if (size > 0) m_data = static_cast<uint8_t*>(LX_ALLOC(size));
    if (!m_data) m_size = 0;
}

RingBuffer::~RingBuffer() { LX_FREE(m_data); }

uint32_t RingBuffer::Available()
{
    MutexLock lock(m_lock);
    return m_size ? (m_write - m_read + m_size) % m_size : 0;
}

uint32_t RingBuffer::Write(const void* source, uint32_t n)
{
    MutexLock lock(m_lock);
    if (m_size == 0 || !source) return 0;
    const uint32_t space = (m_read - m_write - 1 + m_size) % m_size;
    if (n > space) n = space;
    const uint32_t first = n < m_size - m_write ? n : m_size - m_write;
    memcpy(m_data + m_write, source, first);
    memcpy(m_data, static_cast<const uint8_t*>(source) + first, n - first);
    m_write = (m_write + n) % m_size;
    return n;
}

uint32_t RingBuffer::Read(void* destination, uint32_t n)
{
    MutexLock lock(m_lock);
    if (m_size == 0 || !destination) return 0;
    const uint32_t waiting = (m_write - m_read + m_size) % m_size;
    if (n > waiting) n = waiting;
    const uint32_t first = n < m_size - m_read ? n : m_size - m_read;
    memcpy(destination, m_data + m_read, first);
    memcpy(static_cast<uint8_t*>(destination) + first, m_data, n - first);
    m_read = (m_read + n) % m_size;
    return n;
}
