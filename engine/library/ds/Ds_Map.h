#pragma once
// Maps: a chained hash table of key/value pairs whose key order is fixed by
// the key hash (buckets in ascending order, each bucket in insertion order).
// The table never grows or rehashes, so that order is stable for the map's
// whole life; scripts, ds_map_write and json_encode all see it.
#include <cstddef>
#include <cstdint>

#include "library/ds/Ds_Main.h"
#include "runtime/CHash.h"
#include "runtime/RValue.h"

// The bucket count of a map made without one.
constexpr int32_t kDsMapDefaultBuckets = 256;

// One pair; both are counted copies.
struct CDS_MapEntry {
    RValue key;
    RValue value;
};
static_assert(sizeof(CDS_MapEntry) == 32, "a map entry is two values");

// The hash of a key: CRC-32 over the double (reals and everything converted to
// a real), over the text (strings) or over the 8 payload bytes (references);
// undefined and unset keys hash as 0.
uint32_t DsMap_KeyHash(const RValue* key);

class CDS_Map {
public:
    CDS_Map();
    // `buckets` below 1 falls back to 256.
    explicit CDS_Map(int32_t buckets);
    ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    // Maps are engine data: their records come from the memory manager.
    static void* operator new(size_t size);
    static void operator delete(void* p);
    CDS_Map& operator=(const CDS_Map&) = delete;

    bool Add(const RValue* key, const RValue* value);
    // Stores the pair; `out`, when given, receives the old value of a present
    // key, else the new value.
    void Set(const RValue* key, const RValue* value, RValue* out = nullptr);
    // True when the key was present (value replaced), false when added.
    bool Replace(const RValue* key, const RValue* value);
    // Removes the entry whose key equals the key (marks are not followed).
    void Delete(const RValue* key);
    CDS_MapEntry* Find(const RValue* key) const;
    bool Exists(const RValue* key) const { return Find(key) != nullptr; }
    int32_t Size() const { return m_hash->Count(); }
    bool Empty() const { return m_hash->Count() == 0; }
    uint32_t BucketCount() const { return m_hash->Mask() + 1; }

    CDS_MapEntry* FindFirst() const;
    CDS_MapEntry* FindLast() const;
    CDS_MapEntry* FindNext(const RValue* key) const;
    CDS_MapEntry* FindPrevious(const RValue* key) const;

    // Releases every pair, destroying the maps and lists that values mark.
    void Clear();
    // Own pairs released (nested structures kept), then copies of the source's
    // pairs in its order, marks included. A copy onto itself changes nothing.
    void CopyFrom(const CDS_Map* source);

    char* WriteToText() const;
    bool ReadFromText(const char* text);

    // Add with a string key and a text value when one is given, else the real.
    bool AddNamed(const char* key, double real, const char* text = nullptr);

    // Visits every entry in iteration order; the visitor answers false to stop.
    template <typename F>
    void ForEachEntry(F&& visit) const
    {
        m_hash->ForEach([&](int32_t, CDS_MapEntry* e) { return visit(e); });
    }

private:
    // Appends the pair without looking for the key.
    void Append(uint32_t hash, const RValue* key, const RValue* value);
    CDS_MapEntry* FindHashed(uint32_t hash, const RValue* key) const;
    void RemoveEntry(uint32_t hash, CDS_MapEntry* entry);
    // Frees every entry; nested structures are destroyed when `nested`.
    void ReleaseAll(bool nested);
    void ReadColonForm(const char* text);

    CHash<CDS_MapEntry>* m_hash;
};

extern DsKindTable<CDS_Map> g_DsMaps;

// The map at the id or null, under "DsMutex".
CDS_Map* DsMap_Get(int32_t id);
// A new map in the lowest free slot (under "DsMutex").
int32_t DsMap_NewIndex(int32_t buckets = 256);

// True when the map table holds a live map at the id (under "DsMutex").
bool DsMap_IsLive(int32_t id);
// Clears the map (destroying what its values mark), frees it and empties its
// slot; a stale or empty id is skipped.
void DsMap_DestroyNested(int32_t id);
void DsMap_VisitAll(DsValueVisitor visit);
int DsMap_LiveCount();
// Destroys every map and frees the table.
void DsMap_Shutdown();

// ---------------------------------------------------------------- native code

// One pair of DsMap_CreateFromPairsEx: the text when given, else the real.
struct DsMapPair {
    const char* key;
    double real;
    const char* text;
};
int DsMap_CreateFromPairsEx(int count, const DsMapPair* pairs);

// ds_map_add for compiled code: a bad index is a fatal script error.
bool DsMap_AddValue(int32_t map, const RValue* key, const RValue* value);
double DsMap_CreateLocked();
bool DsMap_AddStringLocked(int32_t map, const char* key, const char* text);
bool DsMap_AddRealLocked(int32_t map, const char* key, double real);
bool DsMap_PutReal(int32_t map, const char* key, double real);
