#pragma once
// CStringHashMap: the open-addressing Robin Hood map with a borrowed text key
// and a 32-bit value (built-in variable names, sprite names). The map never
// copies or frees a key: the text must stay valid and unchanged while its
// entry is in the map, since growth hashes every key again.
#include <cstdint>

class CStringHashMap {
public:
    struct Slot {
        int32_t value;
        const char* key;
        uint32_t hash;  // Hash_String AND 0x7FFFFFFF (0 stored as 1); 0: empty
    };

    int32_t m_capacity;
    int32_t m_count = 0;
    int32_t m_mask = 0;
    int32_t m_growThreshold = 0;
    Slot* m_slots = nullptr;

    // Sets the capacity only; Init makes the slot array.
    explicit CStringHashMap(int32_t capacity = 128) : m_capacity(capacity) {}
    ~CStringHashMap() { Free(); }
    CStringHashMap(const CStringHashMap&) = delete;
    CStringHashMap& operator=(const CStringHashMap&) = delete;

    // With the capacity already set: a new cleared slot array, count 0, mask
    // and threshold. An existing array is not freed here (Reset does that).
    void Init();
    // Slot index of the key (the whole text compared), or -1.
    int32_t Find(const char* key) const;
    // Value of the key, or -1 when absent.
    int32_t FindValue(const char* key) const;
    // Adds the key with its value; the same text object already stored gets
    // its value rewritten. An equal text at another address is another key.
    void Insert(const char* key, int32_t value);
    void Grow();
    // Empties an occupied slot given as Find returned it (backward shift).
    void RemoveAt(int32_t slot);
    // Frees the slot array and makes a new one at the current capacity.
    void Reset();
    // Frees the slot array (the capacity is kept).
    void Free();

    static uint32_t HashOf(const char* key);

private:
    int32_t Distance(int32_t slot) const { return (slot - static_cast<int32_t>(m_slots[slot].hash & static_cast<uint32_t>(m_mask))) & m_mask; }
};
