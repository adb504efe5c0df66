// The global object table, object allocation, release and recycling, the
// value-cell pool and the reference-count lock.
#include <algorithm>
#include <climits>
#include <cstring>

#include "runtime/object/JS_Object.h"
#include "runtime/GC_Internal.h"
#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Object_Base.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_RegExp.h"

ObjectTable g_ObjectTable = {nullptr, 0, 0, 0};
bool g_ObjectDisposeOn = true;
RValue* g_ReleasedCells = nullptr;
int64_t g_ReleasedCellCount = 0;

namespace {
constexpr int32_t kObjectTableInitialCapacity = 128;

TRObjectBase* s_recycled = nullptr;
int32_t s_recycledCount = 0;

int64_t s_poolCellCount = 0;

RValue*& NextCell(RValue* cell) { return *reinterpret_cast<RValue**>(cell); }

// The one place cells come from the value-cell pool (16-byte cells in blocks
// of 1 MiB once the pooled memory manager exposes that pool).
RValue* CellFromPool()
{
    auto* cell = static_cast<RValue*>(LX_ALLOC_NOCLEAR(sizeof(RValue)));
    if (cell) ++s_poolCellCount;
    return cell;
}

bool EnsureTable()
{
    if (g_ObjectTable.items) return true;
    g_ObjectTable.items =
        static_cast<TRObjectBase**>(LX_ALLOC(sizeof(TRObjectBase*) * kObjectTableInitialCapacity));
    if (!g_ObjectTable.items) return false;
    g_ObjectTable.capacity = kObjectTableInitialCapacity;
    g_ObjectTable.count = 0;
    g_ObjectTable.hint = 0;
    return true;
}

// Puts the released-cell list in address order (lowest first). Cells never go
// back to the pool: after a game with a big heap the list holds them in the
// order that game released them, scattered over all the pool's blocks, and a
// game taken from it would find its objects' cells no nearer to each other
// than random ones, a cache and page miss for nearly every cell it touches.
// Left as it is when the memory for sorting is not there.
void SortReleasedCells()
{
    const int64_t n = g_ReleasedCellCount;
    if (n < 2 || n > INT32_MAX) return;
    auto** cells = static_cast<RValue**>(LX_ALLOC_NOCLEAR(sizeof(RValue*) * static_cast<size_t>(n)));
    if (!cells) return;
    int64_t i = 0;
    for (RValue* c = g_ReleasedCells; c && i < n; c = NextCell(c)) cells[i++] = c;
    if (i == n) {
        std::sort(cells, cells + n);
        for (int64_t k = n - 1; k >= 0; --k) NextCell(cells[k]) = k + 1 < n ? cells[k + 1] : nullptr;
        g_ReleasedCells = cells[0];
    }
    LX_FREE(cells);
}

// A frame makes thousands of objects from the recycled list, each record
// (and the slot-map entries it keeps) last touched when it was released, a
// chain of cache misses walked one link at a time. While one object is made
// ready, the record of the one two places on and the map entries of the next
// are requested: the next's record was requested the same way one object
// earlier, so its link and map are read from the cache. They only load.
void PrefetchRecycled()
{
    const TRObjectBase* next = s_recycled;
    if (!next) return;
    if (const TRObjectBase* after = next->m_recycledLink) {
        GC_PrefetchRecord(after);
        // The remembered cells, which the first slot store writes.
        Cache_Prefetch(reinterpret_cast<const char*>(after) + 128);
    }
    GC_PrefetchEntries(next);
}

void SetArrayKinds(TRObjectBase* o, int32_t from, int32_t to, uint32_t kind)
{
    if (kind == VALUE_UNDEFINED) return;
    for (int32_t i = from; i < to; ++i) o->m_slots[i].kind = kind;
}

// A recycled object's kept slot array made ready for the object asked for:
// freed when that one is map-backed (or has no slots), else grown when too
// small and cleared as a new array reads. The capacity becomes the slot count,
// because a store treats its capacity as the limit of what it appends.
void ReuseKeptArray(TRObjectBase* o, int32_t slotCount, bool makeArray)
{
    if (!o->m_slots) return;
    if (makeArray && slotCount > o->m_capacity) {
        auto* slots = static_cast<RValue*>(LX_REALLOC(o->m_slots, sizeof(RValue) * static_cast<size_t>(slotCount)));
        if (slots) {
            o->m_slots = slots;
            o->m_capacity = slotCount;
        }
    }
    if (!makeArray || slotCount == 0 || slotCount > o->m_capacity) {
        LX_FREE(o->m_slots);
        o->m_slots = nullptr;
        return;
    }
    memset(o->m_slots, 0, sizeof(RValue) * static_cast<size_t>(slotCount));
    o->m_capacity = slotCount;
}
}  // namespace

// ---------------------------------------------------------------- value cells

RValue* ValueCell_TakeFromPool() { return CellFromPool(); }

void ValueCell_Release(RValue* cell)
{
    if (!cell) return;
    NextCell(cell) = g_ReleasedCells;
    g_ReleasedCells = cell;
    ++g_ReleasedCellCount;
}

void ValueCell_ReleaseList(RValue* head, RValue* tail, int64_t count)
{
    if (!head || !tail) return;
    if (count < 0) {
        count = 0;
        for (RValue* c = head;; c = NextCell(c)) {
            ++count;
            if (c == tail) break;
        }
    }
    NextCell(tail) = g_ReleasedCells;
    g_ReleasedCells = head;
    g_ReleasedCellCount += count;
}

int64_t ValueCell_PoolCount() { return s_poolCellCount; }
int64_t ValueCell_ReleasedCount() { return g_ReleasedCellCount; }

// ---------------------------------------------------------------- object table

namespace {
// A full table grows by half (it stays as it is out of memory).
void GrowTable()
{
    ObjectTable& t = g_ObjectTable;
    const int32_t grown = t.capacity * 3 / 2;
    auto* items = static_cast<TRObjectBase**>(LX_REALLOC(t.items, sizeof(TRObjectBase*) * static_cast<size_t>(grown)));
    if (!items) return;
    memset(items + t.capacity, 0, sizeof(TRObjectBase*) * static_cast<size_t>(grown - t.capacity));
    t.items = items;
    t.capacity = grown;
}

// The first free entry from the hint on (from 0 when the hint is out of
// range), wrapping at the end; -1 when there is none.
inline int32_t FreeEntryFromHint(const ObjectTable& t)
{
    const int32_t start = t.hint < t.capacity && t.hint >= 0 ? t.hint : 0;
    TRObjectBase* const* items = t.items;
    for (int32_t i = start; i < t.capacity; ++i)
        if (!items[i]) return i;
    for (int32_t i = 0; i < start; ++i)
        if (!items[i]) return i;
    return -1;
}

// Every allocation enters its object here: kept inline in the allocation.
[[gnu::always_inline]] inline int32_t TableAdd(TRObjectBase* object)
{
    if (!EnsureTable()) return -1;
    ObjectTable& t = g_ObjectTable;
    if (t.count >= t.capacity) [[unlikely]]
        GrowTable();
    const int32_t at = FreeEntryFromHint(t);
    ++t.count;
    if (at < 0) {
        object->m_tableIndex = -1;
        return -1;
    }
    t.items[at] = object;
    t.hint = at;
    object->m_tableIndex = at;
    GC_TableEntryTaken(at);
    return at;
}
}  // namespace

int32_t ObjectTable_Add(TRObjectBase* object) { return TableAdd(object); }

void ObjectTable_Remove(TRObjectBase* object)
{
    const int32_t i = object->m_tableIndex;
    if (i < 0 || i >= g_ObjectTable.capacity || g_ObjectTable.items[i] != object) return;
    g_ObjectTable.items[i] = nullptr;
    --g_ObjectTable.count;
    if (i < g_ObjectTable.hint) g_ObjectTable.hint = i;
    object->m_tableIndex = -1;
}

void ObjectTable_UpdateBounds(GCGenerationBounds* bounds, int32_t index)
{
    if (index < bounds->lowest) bounds->lowest = index;
    if (index > bounds->highest) bounds->highest = index;
}

TRObjectBase* ObjectTable_Get(int32_t index)
{
    if (index < 0 || index >= g_ObjectTable.capacity) return nullptr;
    return g_ObjectTable.items[index];
}

void ObjectTable_Reset()
{
    if (g_ObjectTable.items) LX_FREE(g_ObjectTable.items);
    g_ObjectTable = {nullptr, 0, 0, 0};
}

// ---------------------------------------------------------------- allocation

TRObjectBase* TRObjectBase_Allocate(int32_t slotCount, uint32_t initialSlotKind, bool makeArray)
{
    if (slotCount < 0) slotCount = 0;
    TRObjectBase* o = s_recycled;
    if (o) {
        s_recycled = o->m_recycledLink;
        o->m_recycledLink = nullptr;
        --s_recycledCount;
        PrefetchRecycled();
        ReuseKeptArray(o, slotCount, makeArray);
        // Without an array it is sized as a new object: a capacity left from
        // its last use would have an array's users walk slots it lacks.
        if (!o->m_slots) o->m_capacity = slotCount;
        o->m_slotCount = slotCount;
        o->m_initialSlotKind = initialSlotKind;
        o->m_kind = OBJECT_KIND_PLAIN;
        if (o->m_slots) SetArrayKinds(o, 0, slotCount, initialSlotKind);
    } else {
        o = new TRObjectBase(slotCount, initialSlotKind);
    }
    if (makeArray && !o->m_slots && slotCount > 0) {
        o->m_slots = static_cast<RValue*>(LX_ALLOC(sizeof(RValue) * static_cast<size_t>(slotCount)));
        o->m_capacity = slotCount;
        SetArrayKinds(o, 0, slotCount, initialSlotKind);
    }
    const int32_t index = TableAdd(o);
    o->m_generation = 0;
    o->m_birthStamp = g_GCCycle;
    if (g_VariableCollectorOn && index >= 0) ObjectTable_UpdateBounds(&g_GCGenerationBounds[0], index);
    return o;
}

void TRObjectBase_Free(TRObjectBase* object, bool keepMap)
{
    if (!object) return;
    if (object->m_kind == OBJECT_KIND_METHOD) {
        ObjectTable_Remove(object);
        delete object;
        return;
    }
    if (object->m_tableIndex >= 0) {
        ObjectTable_Remove(object);
        object->m_generation = 0;
    }
    if (object->m_kind == OBJECT_KIND_PLAIN && !object->m_slots && g_ObjectDisposeOn) {
        RValue dispose;
        RValue_InitUnset(&dispose);
        ObjectBase_GetDisposeProperty(object, &dispose);
        if (dispose.Kind() == VALUE_OBJECT && JS_IsCallable(&dispose)) {
            RValue result;
            RValue_SetUndefined(&result);
            JS_Call(object, &result, &dispose, 0, nullptr);
            RValue_Free(&result);
        }
        RValue_Free(&dispose);
    }
    object->m_className = nullptr;
    object->m_prototype = nullptr;
    TRObjectBase_ClearSlots(object, keepMap);
    object->m_scopeLink = nullptr;
    object->m_recycledLink = s_recycled;
    s_recycled = object;
    ++s_recycledCount;
}

void TRObjectBase_ClearSlots(TRObjectBase* object, bool keepMap, RValue** cellHead, RValue** cellTail,
                             int64_t* cellCount)
{
    if (object->m_slots) {
        for (int32_t i = 0; i < object->m_slotCount; ++i) Object_ReleaseSlotValue(&object->m_slots[i]);
        object->m_slotCount = 0;
        if (!keepMap || object->m_capacity > kKeptArraySlots) {
            LX_FREE(object->m_slots);
            object->m_slots = nullptr;
            object->m_capacity = 0;
        }
    }
    if (CSlotMap* map = object->m_slotMap) {
        object->ForgetCells();
        // The map's emptying walk, ended at its last live entry: a dead
        // object's map is mostly a fresh one, its few entries near the front.
        // The released cells are threaded into a list of their own here and
        // spliced onto the given list (or the released-cell list) once.
        CSlotMap::Entry* entries = map->m_entries;
        const int32_t capacity = entries ? map->m_capacity : 0;
        RValue* head = nullptr;
        RValue* tail = nullptr;
        int64_t released = 0;
        int32_t live = map->m_count;
        for (int32_t i = 0; i < capacity && live > 0; ++i) {
            CSlotMap::Entry* e = &entries[i];
            if (e->hash == 0) continue;
            e->hash = 0;
            --live;
            RValue* cell = e->value;
            Object_ReleaseSlotValue(cell);
            NextCell(cell) = head;
            head = cell;
            if (!tail) tail = cell;
            ++released;
        }
        map->m_count = live;
        if (head) {
            if (cellHead && cellTail) {
                NextCell(tail) = *cellHead;
                *cellHead = head;
                if (!*cellTail) *cellTail = tail;
                if (cellCount) *cellCount += released;
            } else {
                ValueCell_ReleaseList(head, tail, released);
            }
        }
        if (!keepMap || map->m_capacity > kSlotMapInitialCapacity) TRObjectBase_DropSlotMap(object);
    }
    // Few objects hold a pattern: the test is made here, without the call.
    if (object->m_regexCode || object->m_regexStudy) JS_RegExpRelease(object);
    object->m_prototype = nullptr;
}

void TRObjectBase_FreeRecycled()
{
    while (TRObjectBase* o = s_recycled) {
        s_recycled = o->m_recycledLink;
        delete o;
    }
    s_recycledCount = 0;
    SortReleasedCells();
    MemoryManager::OrderFreeLists();
}

int32_t TRObjectBase_RecycledCount() { return s_recycledCount; }

void TRObjectBase_RecycleChain(TRObjectBase* head, TRObjectBase* tail, int32_t count)
{
    if (!head || !tail) return;
    tail->m_recycledLink = s_recycled;
    s_recycled = head;
    s_recycledCount += count;
}

// ---------------------------------------------------------------- reference-count lock

namespace {
Mutex& RefCountMutex()
{
    static Mutex m("MemoryManagerMutex");
    return m;
}
}  // namespace

void RefCountMutex_Create() { (void)RefCountMutex(); }
void RefCountMutex_Lock() { RefCountMutex().Lock(); }
void RefCountMutex_Unlock() { RefCountMutex().Unlock(); }
