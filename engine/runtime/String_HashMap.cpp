#include "runtime/String_HashMap.h"

#include <cstring>

#include "runtime/Hash_String.h"
#include "runtime/MemoryManager.h"

uint32_t CStringHashMap::HashOf(const char* key)
{
    // The empty text hashes to 0, which would read as an empty slot.
    const uint32_t h = Hash_String(key) & 0x7FFFFFFFu;
    return h ? h : 1u;
}

void CStringHashMap::Init()
{
    int32_t c = 1;
    while (c < m_capacity && c < (1 << 30)) c <<= 1;
    m_capacity = c;
    m_mask = m_capacity - 1;
    m_slots = static_cast<Slot*>(LX_ALLOC(sizeof(Slot) * static_cast<size_t>(m_capacity)));
    m_count = 0;
    m_growThreshold = static_cast<int32_t>(static_cast<float>(m_capacity) * 0.6f);
}

int32_t CStringHashMap::Find(const char* key) const
{
    if (!m_slots || !key) return -1;
    const uint32_t h = HashOf(key);
    int32_t i = static_cast<int32_t>(h & static_cast<uint32_t>(m_mask));
    for (int32_t n = 0;; ++n) {
        const Slot& s = m_slots[i];
        if (s.hash == 0) return -1;
        if (s.hash == h && (s.key == key || strcmp(s.key, key) == 0)) return i;
        if (n > Distance(i)) return -1;
        i = (i + 1) & m_mask;
    }
}

int32_t CStringHashMap::FindValue(const char* key) const
{
    const int32_t i = Find(key);
    return i < 0 ? -1 : m_slots[i].value;
}

void CStringHashMap::Insert(const char* key, int32_t value)
{
    if (!key) return;
    if (!m_slots) Init();
    if (m_count > m_growThreshold) Grow();
    ++m_count;
    Slot carried{value, key, HashOf(key)};
    int32_t i = static_cast<int32_t>(carried.hash & static_cast<uint32_t>(m_mask));
    int32_t n = 0;
    for (;;) {
        Slot& s = m_slots[i];
        if (s.hash == 0) {
            s = carried;
            return;
        }
        const int32_t d = Distance(i);
        if (d < n) {
            Slot resident = s;
            s = carried;
            carried = resident;
            n = d;
        } else if (d == n && s.hash == carried.hash && s.key == carried.key) {
            s.value = carried.value;
            --m_count;
            return;
        }
        i = (i + 1) & m_mask;
        ++n;
    }
}

void CStringHashMap::Grow()
{
    Slot* old = m_slots;
    const int32_t oldCapacity = m_capacity;
    m_capacity = oldCapacity * 2;
    m_slots = nullptr;
    Init();
    for (int32_t i = 0; i < oldCapacity; ++i)
        if (old[i].hash != 0) Insert(old[i].key, old[i].value);
    LX_FREE(old);
}

void CStringHashMap::RemoveAt(int32_t slot)
{
    if (!m_slots || slot < 0 || slot >= m_capacity || m_slots[slot].hash == 0) return;
    int32_t i = slot;
    int32_t j = (i + 1) & m_mask;
    while (m_slots[j].hash != 0 && Distance(j) != 0) {
        m_slots[i] = m_slots[j];
        i = j;
        j = (j + 1) & m_mask;
    }
    m_slots[i].hash = 0;
    --m_count;
}

void CStringHashMap::Reset()
{
    Free();
    Init();
}

void CStringHashMap::Free()
{
    if (m_slots) LX_FREE(m_slots);
    m_slots = nullptr;
    m_count = 0;
}
