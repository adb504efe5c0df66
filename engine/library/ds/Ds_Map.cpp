#include "library/ds/Ds_Map.h"

#include <cstring>
#include <utility>

#include "library/ds/Ds_Text.h"
#include "runtime/Crc32.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Script_Error.h"
#include "runtime/Stream.h"
#include "runtime/Value_Convert.h"

DsKindTable<CDS_Map> g_DsMaps;

namespace {
constexpr int32_t kMapVersion = 402;
constexpr int32_t kMapVersionEarlier = 401;

uint32_t RealHash(double d) { return Crc32_Compute(&d, sizeof d); }

// A key as compared: the stored kind word without its mark bits.
int CompareKeys(const RValue* stored, const RValue* key)
{
    RValue a = *stored;
    a.kind &= MASK_KIND_RVALUE;
    RValue b = *key;
    b.kind &= MASK_KIND_RVALUE;
    return Ds_Compare(&a, &b);
}

CDS_MapEntry* NewEntry(const RValue* key, const RValue* value)
{
    auto* e = static_cast<CDS_MapEntry*>(LX_ALLOC_NOCLEAR(sizeof(CDS_MapEntry)));
    RValue_Copy(&e->key, key);
    RValue_Copy(&e->value, value);
    return e;
}

void FreeEntry(CDS_MapEntry* e, bool nested)
{
    if (nested) Ds_ReleaseNested(&e->value);
    else RValue_Free(&e->value);
    RValue_Free(&e->key);
    LX_FREE(e);
}
}  // namespace

uint32_t DsMap_KeyHash(const RValue* key)
{
    switch (key->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL: return RealHash(key->val);
    case VALUE_STRING: return Crc32_String(RValue_GetStringText(key));
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_VEC3:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR: return Crc32_Compute(&key->v64, sizeof key->v64);
    case VALUE_UNDEFINED:
    case VALUE_UNSET: return 0;
    default: {
        RValue plain = *key;
        plain.kind &= MASK_KIND_RVALUE;
        return RealHash(RValue_GetReal(&plain));
    }
    }
}

// ------------------------------------------------------------ CDS_Map

void* CDS_Map::operator new(size_t size) { return LX_ALLOC_NOCLEAR(size); }
void CDS_Map::operator delete(void* p) { LX_FREE(p); }

CDS_Map::CDS_Map() : CDS_Map(kDsMapDefaultBuckets) {}

CDS_Map::CDS_Map(int32_t buckets)
{
    if (buckets < 1) buckets = kDsMapDefaultBuckets;
    m_hash = new (LX_ALLOC_NOCLEAR(sizeof(CHash<CDS_MapEntry>))) CHash<CDS_MapEntry>(buckets);
}

CDS_Map::~CDS_Map()
{
    Clear();
    m_hash->~CHash<CDS_MapEntry>();
    LX_FREE(m_hash);
}

CDS_MapEntry* CDS_Map::FindHashed(uint32_t hash, const RValue* key) const
{
    CDS_MapEntry* first = m_hash->Find(static_cast<int32_t>(hash));
    if (!first) return nullptr;
    if (CompareKeys(&first->key, key) == 0) return first;
    // Two keys with the very same hash: walk on to the others of the bucket.
    CDS_MapEntry* found = nullptr;
    bool past = false;
    m_hash->ForEach([&](int32_t h, CDS_MapEntry* e) {
        if (h != static_cast<int32_t>(hash)) return true;
        if (!past) {
            past = true;
            return true;  // `first`, already compared
        }
        if (CompareKeys(&e->key, key) == 0) {
            found = e;
            return false;
        }
        return true;
    });
    return found;
}

CDS_MapEntry* CDS_Map::Find(const RValue* key) const { return FindHashed(DsMap_KeyHash(key), key); }

void CDS_Map::Append(uint32_t hash, const RValue* key, const RValue* value)
{
    m_hash->Insert(static_cast<int32_t>(hash), NewEntry(key, value));
}

bool CDS_Map::Add(const RValue* key, const RValue* value)
{
    const uint32_t hash = DsMap_KeyHash(key);
    if (FindHashed(hash, key)) return false;
    Append(hash, key, value);
    return true;
}

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* out)
{
    const uint32_t hash = DsMap_KeyHash(key);
    if (CDS_MapEntry* e = FindHashed(hash, key)) {
        if (out) {
            RValue_Free(out);
            RValue_Copy(out, &e->value);
        }
        // Copies first: the new key or value may be held only by this entry.
        RValue k, v;
        RValue_Copy(&k, key);
        RValue_Copy(&v, value);
        RValue_Free(&e->key);
        RValue_Free(&e->value);
        e->key = k;
        e->value = v;
        return;
    }
    if (out) {
        RValue_Free(out);
        RValue_Copy(out, value);
    }
    Append(hash, key, value);
}

bool CDS_Map::Replace(const RValue* key, const RValue* value)
{
    const uint32_t hash = DsMap_KeyHash(key);
    if (CDS_MapEntry* e = FindHashed(hash, key)) {
        RValue v;
        RValue_Copy(&v, value);
        RValue_Free(&e->value);
        e->value = v;
        return true;
    }
    Append(hash, key, value);
    return false;
}

// CHash deletes the first node of a hash. When the entry to remove is not the
// first of its hash, the nodes from that first one up to the entry's node each
// take the content of the node before them and the first takes the entry; the
// bucket then reads as before, only without the entry, and deleting the first
// node of the hash removes exactly it.
void CDS_Map::RemoveEntry(uint32_t hash, CDS_MapEntry* entry)
{
    const int32_t h = static_cast<int32_t>(hash);
    CDS_MapEntry* first = m_hash->Find(h);
    if (first != entry) {
        bool shifting = false;
        int32_t carryKey = 0;
        CDS_MapEntry* carry = nullptr;
        m_hash->ForEach([&](int32_t& k, CDS_MapEntry*& v) {
            if (!shifting) {
                if (k != h || v != first) return true;
                shifting = true;
                carryKey = k;
                carry = v;
                v = entry;  // the first node's hash is already h
                return true;
            }
            std::swap(k, carryKey);
            std::swap(v, carry);
            return carry != entry;
        });
    }
    m_hash->Delete(h);
    FreeEntry(entry, false);
}

void CDS_Map::Delete(const RValue* key)
{
    const uint32_t hash = DsMap_KeyHash(key);
    if (CDS_MapEntry* e = FindHashed(hash, key)) RemoveEntry(hash, e);
}

CDS_MapEntry* CDS_Map::FindFirst() const
{
    CDS_MapEntry* found = nullptr;
    ForEachEntry([&](CDS_MapEntry* e) {
        found = e;
        return false;
    });
    return found;
}

CDS_MapEntry* CDS_Map::FindLast() const
{
    CDS_MapEntry* found = nullptr;
    ForEachEntry([&](CDS_MapEntry* e) {
        found = e;
        return true;
    });
    return found;
}

CDS_MapEntry* CDS_Map::FindNext(const RValue* key) const
{
    CDS_MapEntry* found = nullptr;
    bool matched = false;
    ForEachEntry([&](CDS_MapEntry* e) {
        if (matched) {
            found = e;
            return false;
        }
        matched = CompareKeys(&e->key, key) == 0;
        return true;
    });
    return found;
}

CDS_MapEntry* CDS_Map::FindPrevious(const RValue* key) const
{
    CDS_MapEntry* found = nullptr;
    CDS_MapEntry* previous = nullptr;
    ForEachEntry([&](CDS_MapEntry* e) {
        if (CompareKeys(&e->key, key) == 0) {
            found = previous;
            return false;
        }
        previous = e;
        return true;
    });
    return found;
}

void CDS_Map::ReleaseAll(bool nested)
{
    MutexLock lock(Ds_Mutex());
    const int32_t n = m_hash->Count();
    if (n == 0) return;
    // The entries leave the table before any is released: a nested destruction
    // that leads back to this map finds it empty (and may even free it).
    auto** entries = static_cast<CDS_MapEntry**>(LX_ALLOC_NOCLEAR(sizeof(CDS_MapEntry*) * size_t(n)));
    int32_t i = 0;
    ForEachEntry([&](CDS_MapEntry* e) {
        entries[i++] = e;
        return true;
    });
    m_hash->Clear(CHASH_KEEP_VALUES);
    for (int32_t j = 0; j < i; ++j) FreeEntry(entries[j], nested);
    LX_FREE(entries);
}

void CDS_Map::Clear() { ReleaseAll(true); }

void CDS_Map::CopyFrom(const CDS_Map* source)
{
    if (!source || source == this) return;
    ReleaseAll(false);
    source->m_hash->ForEach([&](int32_t h, CDS_MapEntry* e) {
        m_hash->Insert(h, NewEntry(&e->key, &e->value));
        return true;
    });
}

char* CDS_Map::WriteToText() const
{
    CStream s;
    s.WriteInt32(kMapVersion);
    s.WriteInt32(m_hash->Count());
    ForEachEntry([&](CDS_MapEntry* e) {
        DsStream_WriteValue(&s, &e->key);
        DsStream_WriteValue(&s, &e->value);
        return true;
    });
    return DsStream_ToText(&s);
}

namespace {
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool FieldEnd(char c) { return c == '\0' || c == ',' || c == ':'; }

// One field of the older text: a string (hex pairs of its bytes) or a double
// (up to 8 bytes, most significant first, missing low bytes 0). Answers the
// position after the field.
const char* ReadColonField(const char* p, bool isString, RValue* out)
{
    const char* start = p;
    while (!FieldEnd(*p)) ++p;
    const size_t pairs = size_t(p - start) / 2;
    if (isString) {
        char* text = static_cast<char*>(LX_ALLOC(pairs + 1));
        size_t n = 0;
        for (size_t i = 0; i < pairs; ++i) {
            const int hi = HexDigit(start[2 * i]), lo = HexDigit(start[2 * i + 1]);
            if (hi < 0 || lo < 0) break;
            text[n++] = char(hi * 16 + lo);
        }
        text[n] = '\0';
        out->flags = 0;
        RValue_InitString(out, text);
        LX_FREE(text);
    } else {
        uint64_t bits = 0;
        for (size_t i = 0; i < 8; ++i) {
            int byte = 0;
            if (i < pairs) {
                const int hi = HexDigit(start[2 * i]), lo = HexDigit(start[2 * i + 1]);
                if (hi >= 0 && lo >= 0) byte = hi * 16 + lo;
            }
            bits = (bits << 8) | uint64_t(byte);
        }
        double d;
        std::memcpy(&d, &bits, sizeof d);
        RValue_InitReal(out, d);
    }
    return p;
}
}  // namespace

void CDS_Map::ReadColonForm(const char* p)
{
    while (*p) {
        const int type = *p - '0';
        if (p[1] != ':') return;
        p += 2;
        RValue key, value;
        p = ReadColonField(p, (type & 1) != 0, &key);
        if (*p) ++p;  // the separator between key and value
        p = ReadColonField(p, (type & 2) != 0, &value);
        Append(DsMap_KeyHash(&key), &key, &value);
        RValue_Free(&key);
        RValue_Free(&value);
        if (*p) ++p;  // the separator between records
    }
}

bool CDS_Map::ReadFromText(const char* text)
{
    Clear();
    if (!text || !text[0] || !text[1]) return false;
    if (text[1] == ':') {
        ReadColonForm(text);
        return true;
    }
    CStream s;
    DsStream_FromText(&s, text);
    const int32_t version = s.ReadInt32();
    if (version != kMapVersion && version != kMapVersionEarlier) return false;
    const int32_t count = s.ReadInt32();
    if (count < 0 || !DsStream_CountFits(&s, int64_t(count) * 2, eDsLayout_Current)) {
        DsStream_ReportDamaged("map");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        RValue key, value;
        RValue_SetUndefined(&key);
        RValue_SetUndefined(&value);
        const bool ok = DsStream_ReadValue(&key, &s, eDsLayout_Current) &&
                        DsStream_ReadValue(&value, &s, eDsLayout_Current);
        if (ok) Add(&key, &value);
        RValue_Free(&key);
        RValue_Free(&value);
        if (!ok) {
            DsStream_ReportDamaged("map");
            Clear();
            return false;
        }
    }
    return true;
}

bool CDS_Map::AddNamed(const char* key, double real, const char* text)
{
    RValue k, v;
    k.flags = 0;
    RValue_InitString(&k, key);
    if (text) {
        v.flags = 0;
        RValue_InitString(&v, text);
    } else {
        RValue_InitReal(&v, real);
    }
    const bool added = Add(&k, &v);
    RValue_Free(&k);
    RValue_Free(&v);
    return added;
}

// ------------------------------------------------------------ table

CDS_Map* DsMap_Get(int32_t id)
{
    MutexLock lock(Ds_Mutex());
    return g_DsMaps.Get(id);
}

int32_t DsMap_NewIndex(int32_t buckets)
{
    MutexLock lock(Ds_Mutex());
    return g_DsMaps.Add(new CDS_Map(buckets));
}

bool DsMap_IsLive(int32_t id) { return DsMap_Get(id) != nullptr; }

void DsMap_DestroyNested(int32_t id)
{
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = g_DsMaps.Get(id);
    if (!map) return;
    // The slot empties first, so a mark leading back here finds nothing.
    g_DsMaps.Release(id);
    delete map;
}

void DsMap_VisitAll(DsValueVisitor visit)
{
    MutexLock lock(Ds_Mutex());
    for (int32_t i = 0; i < g_DsMaps.count; ++i)
        if (CDS_Map* m = g_DsMaps.Get(i))
            m->ForEachEntry([&](CDS_MapEntry* e) {
                visit(&e->key);
                visit(&e->value);
                return true;
            });
}

int DsMap_LiveCount() { return g_DsMaps.LiveCount(); }

void DsMap_Shutdown()
{
    MutexLock lock(Ds_Mutex());
    for (int32_t i = 0; i < g_DsMaps.count; ++i) DsMap_DestroyNested(i);
    g_DsMaps.Reset();
}

// ------------------------------------------------------------ native code

int DsMap_CreateFromPairsEx(int count, const DsMapPair* pairs)
{
    auto* map = new CDS_Map();
    for (int i = 0; i < count; ++i) map->AddNamed(pairs[i].key, pairs[i].real, pairs[i].text);
    MutexLock lock(Ds_Mutex());
    return g_DsMaps.Add(map);
}

bool DsMap_AddValue(int32_t id, const RValue* key, const RValue* value)
{
    MutexLock lock(Ds_Mutex());
    CDS_Map* m = g_DsMaps.Get(id);
    if (!m) {
        Script_Error("Data structure with index %d, does not exist", id);
        return false;
    }
    return m->Add(key, value);
}

double DsMap_CreateLocked() { return DsMap_NewIndex(kDsMapDefaultBuckets); }

bool DsMap_AddStringLocked(int32_t id, const char* key, const char* text)
{
    MutexLock lock(Ds_Mutex());
    CDS_Map* m = g_DsMaps.Get(id);  // a bad index is refused
    return m && m->AddNamed(key, 0.0, text ? text : "");
}

bool DsMap_AddRealLocked(int32_t id, const char* key, double real)
{
    MutexLock lock(Ds_Mutex());
    CDS_Map* m = g_DsMaps.Get(id);
    return m && m->AddNamed(key, real);
}

bool DsMap_PutReal(int32_t id, const char* key, double real)
{
    if (!key || id < 0) return false;
    CDS_Map* m = nullptr;
    {
        MutexLock lock(Ds_Mutex());
        if (id >= g_DsMaps.capacity) return false;
        m = g_DsMaps.Get(id);
    }
    if (!m) return false;
    m->AddNamed(key, real);
    return true;
}

