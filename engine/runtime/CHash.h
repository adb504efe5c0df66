#pragma once
// CHash: chained hash map from a 32-bit key to a pointer. The bucket count is
// a power of two; a key's bucket is key AND mask. Each bucket keeps its first
// and last node and new nodes go at its tail, so a bucket is walked in
// insertion order. Duplicate keys are allowed; a look-up answers the first.
//
// Used for the instance-id map (512 buckets) and the object-type map.
#include <cstddef>
#include <cstdint>
#include <new>

#include "runtime/MemoryManager.h"

// What CHash::Clear does with each value.
enum CHashClearMode : int {
    CHASH_KEEP_VALUES = 0,   // values left alone
    CHASH_DELETE = 1,        // deleted through their (virtual) destructor
    CHASH_FREE = 2,          // memory returned to the memory manager, no destructor
    CHASH_DESTRUCT_FREE = 3, // destructor run in place, then the memory freed
};

template <typename T>
class CHash {
public:
    struct Node {
        Node* prev;
        Node* next;
        int32_t key;
        T* value;
    };
    struct Bucket {
        Node* first;
        Node* last;
    };

    // `bucketCount` is rounded up to a power of two (at least 1).
    explicit CHash(int32_t bucketCount = 512) { Init(bucketCount); }
    ~CHash()
    {
        Clear(CHASH_KEEP_VALUES);
        if (m_buckets) LX_FREE(m_buckets);
    }
    CHash(const CHash&) = delete;
    CHash& operator=(const CHash&) = delete;

    void Insert(int32_t key, T* value)
    {
        auto* n = static_cast<Node*>(LX_ALLOC_NOCLEAR(sizeof(Node)));
        n->key = key;
        n->value = value;
        n->next = nullptr;
        Bucket& b = m_buckets[static_cast<uint32_t>(key) & m_mask];
        n->prev = b.last;
        if (b.last) b.last->next = n;
        else b.first = n;
        b.last = n;
        ++m_count;
    }

    T* Find(int32_t key) const
    {
        for (Node* n = m_buckets[static_cast<uint32_t>(key) & m_mask].first; n; n = n->next)
            if (n->key == key) return n->value;
        return nullptr;
    }

    // Unlinks and frees the first node with the key; the value is untouched.
    bool Delete(int32_t key)
    {
        Bucket& b = m_buckets[static_cast<uint32_t>(key) & m_mask];
        for (Node* n = b.first; n; n = n->next) {
            if (n->key != key) continue;
            Unlink(b, n);
            return true;
        }
        return false;
    }

    // Empties every bucket, from the last bucket to the first, treating each
    // value by `mode`.
    void Clear(int mode)
    {
        for (int64_t i = static_cast<int64_t>(m_mask); i >= 0; --i) {
            Bucket& b = m_buckets[i];
            while (Node* n = b.first) {
                T* value = n->value;
                Unlink(b, n);
                DisposeValue(value, mode);
            }
        }
    }

    // Visits every entry, buckets in order and each bucket head to tail; the
    // visitor answers false to stop. Answers false when stopped.
    template <typename F>
    bool ForEach(F&& visit) const
    {
        for (uint32_t i = 0; i <= m_mask; ++i)
            for (Node* n = m_buckets[i].first; n;) {
                Node* next = n->next;  // the visitor may delete the entry it is given
                if (!visit(n->key, n->value)) return false;
                n = next;
            }
        return true;
    }

    int32_t Count() const { return m_count; }
    uint32_t Mask() const { return m_mask; }

private:
    void Init(int32_t bucketCount)
    {
        uint32_t c = 1;
        while (c < static_cast<uint32_t>(bucketCount) && c < (1u << 30)) c <<= 1;
        m_buckets = static_cast<Bucket*>(LX_ALLOC(sizeof(Bucket) * c));
        m_mask = c - 1;
        m_count = 0;
    }

    void Unlink(Bucket& b, Node* n)
    {
        if (n->prev) n->prev->next = n->next;
        else b.first = n->next;
        if (n->next) n->next->prev = n->prev;
        else b.last = n->prev;
        LX_FREE(n);
        --m_count;
    }

    static void DisposeValue(T* value, int mode)
    {
        if (!value) return;
        switch (mode) {
        case CHASH_DELETE:
            delete value;
            break;
        case CHASH_FREE:
            LX_FREE(value);
            break;
        case CHASH_DESTRUCT_FREE:
            value->~T();
            LX_FREE(value);
            break;
        default:
            break;
        }
    }

    Bucket* m_buckets = nullptr;
    uint32_t m_mask = 0;
    int32_t m_count = 0;
};
