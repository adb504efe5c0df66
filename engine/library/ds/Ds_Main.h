#pragma once
// What every data-structure kind shares: the per-kind id tables, the
// comparison precision, the nested-structure marks and their destruction, the
// lock "DsMutex", the collector's visits, live counts and shutdown.
#include <cstdint>

#include "runtime/RValue.h"

class Mutex;

// Type numbers of ds_exists (the ds_type_* constants).
enum DsType : int32_t {
    eDsType_Map = 1,
    eDsType_List = 2,
    eDsType_Stack = 3,
    eDsType_Queue = 4,
    eDsType_Grid = 5,
    eDsType_Priority = 6,
};

// Marks in the top bits of a list element's or map value's kind word: the
// value is the id of a nested map or list that the holder owns.
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARK_LIST = 0x40000000u;
constexpr uint32_t DS_MARK_BITS = DS_MARK_MAP | DS_MARK_LIST;

// The one precision of every data-structure comparison (default 1e-08).
extern double g_DsPrecision;
// Three-way comparison of two stored values within the precision.
int Ds_Compare(const RValue* a, const RValue* b);

// "DsMutex": re-entrant, made on first use.
Mutex& Ds_Mutex();

// A slot array of structures of one kind; an id is a slot number. A new
// structure takes the lowest free slot; the array grows by 16 slots and never
// shrinks while the engine runs.
struct DsKindTableBase {
    void** slots = nullptr;
    int32_t count = 0;     // highest id ever handed out + 1
    int32_t capacity = 0;  // slots allocated
    int32_t firstFree = 0; // no slot below it is free, so a search starts there

    int32_t NewIndex();
    // Empties a slot (the caller deletes the structure).
    void Release(int32_t id)
    {
        slots[id] = nullptr;
        if (id < firstFree) firstFree = id;
    }
    void* GetRaw(int32_t id) const { return id >= 0 && id < count ? slots[id] : nullptr; }
    int32_t LiveCount() const;
    // Frees the slot array (after every structure is gone).
    void Reset();
};

template <class T>
struct DsKindTable : DsKindTableBase {
    T* Get(int32_t id) const { return static_cast<T*>(GetRaw(id)); }
    // Takes the lowest free slot for a new structure; answers its id.
    int32_t Add(T* structure)
    {
        const int32_t id = NewIndex();
        slots[id] = structure;
        return id;
    }
};

// The non-fatal report of every built-in given a bad id.
void Ds_ReportBadIndex();
constexpr const char* kDsBadIndexText = "Data structure with index does not exist.";

// Releases a value that may carry a nested-structure mark: a marked value
// destroys the map or list it names (a stale or empty id is skipped), then the
// value itself is released. Runs under "DsMutex".
void Ds_ReleaseNested(RValue* v);

// ds_exists: 1 when the table of that type holds a live structure at the id.
bool Ds_Exists(int32_t id, int32_t type);

// Collector visits: every value a structure holds, per kind (see the kinds'
// Visit operations). `visit` is GC_MarkValue or GC_GatherValueObject.
typedef void (*DsValueVisitor)(RValue* value);
void Ds_VisitAll(DsValueVisitor visit);
// Installs the per-kind walks through which the collector reaches the values
// data structures hold (the "DS.." registration step calls it).
void Ds_InstallCollectorWalks();

// Live counts of the debug report.
int DsList_LiveCount();
int DsStack_LiveCount();
int DsQueue_LiveCount();
int DsPriority_LiveCount();

// Shutdown: destroys every structure of every kind and frees the tables.
void Ds_Shutdown();
void Ds_FreeAll();

// A new 256-bucket map of string keys and text values: `pairs` holds key and
// text one after the other; the first of equal keys wins.
int DsMap_CreateFromPairs(int pairCount, const char* const* pairs);
