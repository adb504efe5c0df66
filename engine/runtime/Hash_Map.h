#pragma once
// CHashMap: open addressing with Robin Hood displacement. Entries hold
// {value, key, hash}; hash 0 marks an empty entry. The capacity is a power of
// two and doubles when an insertion finds the count above 0.6 of it. A removal
// shifts the rest of its probe run back by one, so no deleted markers exist.
//
// Look-ups compare the whole key after the hash: two keys that share a hash
// stay two entries. A key whose hash computes to 0 is stored under hash 1 so
// that it never looks like an empty entry.
#include <cstdint>
#include <cstring>

#include "runtime/Hash_String.h"
#include "runtime/MemoryManager.h"

template <typename K>
struct CHashMapKey;

template <>
struct CHashMapKey<int32_t> {
    static uint32_t Hash(int32_t key) { return HashInt(key); }
    static bool Equal(int32_t a, int32_t b) { return a == b; }
};

// Text keys are borrowed: the text must outlive its entry, since growth hashes
// every key again.
template <>
struct CHashMapKey<const char*> {
    static uint32_t Hash(const char* key) { return Hash_String(key) & 0x7FFFFFFFu; }
    static bool Equal(const char* a, const char* b) { return a == b || strcmp(a, b) == 0; }
};

template <typename K, typename V = void*>
class CHashMap {
public:
    struct Entry {
        V value;
        K key;
        uint32_t hash;  // 0: empty
    };

    int32_t m_capacity = 0;
    int32_t m_count = 0;
    int32_t m_mask = 0;
    int32_t m_growThreshold = 0;
    Entry* m_entries = nullptr;

    CHashMap() = default;
    explicit CHashMap(int32_t capacity) { Init(capacity); }
    ~CHashMap() { Free(); }
    CHashMap(const CHashMap&) = delete;
    CHashMap& operator=(const CHashMap&) = delete;

    // Fresh cleared entries (the capacity rounded up to a power of two, at
    // least 1); any earlier array is freed.
    void Init(int32_t capacity)
    {
        Free();
        int32_t c = 1;
        while (c < capacity && c < (1 << 30)) c <<= 1;
        m_entries = static_cast<Entry*>(LX_ALLOC(sizeof(Entry) * static_cast<size_t>(c)));
        m_capacity = c;
        m_mask = c - 1;
        m_count = 0;
        m_growThreshold = Threshold(c);
    }

    void Free()
    {
        if (m_entries) LX_FREE(m_entries);
        m_entries = nullptr;
        m_capacity = m_count = m_mask = m_growThreshold = 0;
    }

    static uint32_t HashOf(K key)
    {
        const uint32_t h = CHashMapKey<K>::Hash(key) & 0x7FFFFFFFu;
        return h ? h : 1u;
    }

    // Position of the key's entry, or -1.
    int32_t Find(K key) const
    {
        const Entry* e = FindEntry(key);
        return e ? static_cast<int32_t>(e - m_entries) : -1;
    }

    // Address of the key's value, or null.
    V* FindValue(K key)
    {
        Entry* e = FindEntry(key);
        return e ? &e->value : nullptr;
    }

    // Adds the key, or replaces the value of the same key (the count kept).
    void Insert(K key, V value)
    {
        if (!m_entries) Init(8);
        if (m_count > m_growThreshold) Grow();
        ++m_count;
        Entry carried{value, key, HashOf(key)};
        Place(carried, true);
    }

    // Doubles the capacity and places every live entry again.
    void Grow()
    {
        Entry* old = m_entries;
        const int32_t oldCapacity = m_capacity;
        const int32_t c = oldCapacity * 2;
        m_entries = static_cast<Entry*>(LX_ALLOC(sizeof(Entry) * static_cast<size_t>(c)));
        m_capacity = c;
        m_mask = c - 1;
        m_growThreshold = Threshold(c);
        for (int32_t i = 0; i < oldCapacity; ++i)
            if (old[i].hash != 0) Place(old[i], false);
        LX_FREE(old);
    }

    // One walk of the key's probe run for a store that may insert: the key's
    // entry (*found true); else the empty entry an insertion would fill
    // without moving any entry along; else null (absent, and an insertion
    // would displace). Only while no growth is due (the count not above the
    // growth threshold), so that the empty entry is where Insert would put
    // the key.
    Entry* FindOrFreeEntry(K key, bool* found)
    {
        *found = false;
        if (!m_entries) return nullptr;
        const uint32_t h = HashOf(key);
        uint32_t p = h & static_cast<uint32_t>(m_mask);
        for (uint32_t d = 0;; ++d) {
            Entry* e = &m_entries[p];
            if (e->hash == 0) return e;
            if (e->hash == h && CHashMapKey<K>::Equal(e->key, key)) {
                *found = true;
                return e;
            }
            if (Distance(p, e->hash) < d) return nullptr;
            p = (p + 1) & static_cast<uint32_t>(m_mask);
        }
    }

    // Fills the empty entry FindOrFreeEntry gave for the key.
    void FillFreeEntry(Entry* e, K key, V value)
    {
        *e = Entry{value, key, HashOf(key)};
        ++m_count;
    }

    // Removes the entry at a position that Find gave.
    void RemoveAt(int32_t position)
    {
        uint32_t a = static_cast<uint32_t>(position);
        uint32_t c = (a + 1) & static_cast<uint32_t>(m_mask);
        while (m_entries[c].hash != 0 && Distance(c, m_entries[c].hash) != 0) {
            m_entries[a] = m_entries[c];
            a = c;
            c = (c + 1) & static_cast<uint32_t>(m_mask);
        }
        m_entries[a].hash = 0;
        --m_count;
    }

    // Removes by key; false when absent.
    bool Remove(K key)
    {
        const int32_t p = Find(key);
        if (p < 0) return false;
        RemoveAt(p);
        return true;
    }

    // The walk that empties the map: the next live entry from the cursor,
    // marked empty (no shifting; every entry goes in the same walk). Null at
    // the end. The returned entry's key and value stay readable until the
    // next insertion.
    Entry* NextRemove(int32_t* cursor)
    {
        while (*cursor < m_capacity) {
            Entry* e = &m_entries[(*cursor)++];
            if (e->hash != 0) {
                e->hash = 0;
                --m_count;
                return e;
            }
        }
        return nullptr;
    }

    // The next live entry from the cursor; null at the end.
    Entry* NextEntry(int32_t* cursor) const
    {
        while (*cursor < m_capacity) {
            Entry* e = &m_entries[(*cursor)++];
            if (e->hash != 0) return e;
        }
        return nullptr;
    }

    // The n-th live entry in array order; null when n is negative or not below
    // the count.
    Entry* EntryAt(int32_t n) const
    {
        if (n < 0 || n >= m_count) return nullptr;
        for (int32_t i = 0; i < m_capacity; ++i)
            if (m_entries[i].hash != 0 && n-- == 0) return &m_entries[i];
        return nullptr;
    }

    static int32_t Threshold(int32_t capacity)
    {
        return static_cast<int32_t>(static_cast<float>(capacity) * 0.6f);
    }

private:
    // The key's entry, or null. A match is tested first: the hash is never 0,
    // so an empty entry never matches, and a look-up that hits on its first
    // probe (the usual case) makes one test of the hash.
    Entry* FindEntry(K key) const
    {
        if (!m_entries) return nullptr;
        const uint32_t h = HashOf(key);
        uint32_t p = h & static_cast<uint32_t>(m_mask);
        for (uint32_t d = 0;; ++d) {
            Entry* e = &m_entries[p];
            if (e->hash == h && CHashMapKey<K>::Equal(e->key, key)) return e;
            if (e->hash == 0 || d > Distance(p, e->hash)) return nullptr;
            p = (p + 1) & static_cast<uint32_t>(m_mask);
        }
    }

    uint32_t Distance(uint32_t position, uint32_t hash) const
    {
        return (static_cast<uint32_t>(m_capacity) + position - (hash & static_cast<uint32_t>(m_mask))) &
               static_cast<uint32_t>(m_mask);
    }

    void Place(Entry carried, bool mayReplace)
    {
        uint32_t p = carried.hash & static_cast<uint32_t>(m_mask);
        uint32_t d = 0;
        for (;;) {
            Entry& e = m_entries[p];
            if (e.hash == 0) {
                e = carried;
                return;
            }
            const uint32_t ed = Distance(p, e.hash);
            if (ed < d) {
                Entry resident = e;
                e = carried;
                carried = resident;
                d = ed;
                mayReplace = false;  // the carried entry is now one already stored
            } else if (mayReplace && ed == d && e.hash == carried.hash && CHashMapKey<K>::Equal(e.key, carried.key)) {
                e.value = carried.value;
                --m_count;
                return;
            }
            p = (p + 1) & static_cast<uint32_t>(m_mask);
            ++d;
        }
    }
};

// The slot-number map of script objects and other integer-keyed tables.
typedef CHashMap<int32_t, void*> CIntHashMap;

// Position of an integer key in such a map, or -1.
inline int32_t VarMap_FindIndex(const CIntHashMap* map, int32_t key) { return map ? map->Find(key) : -1; }
