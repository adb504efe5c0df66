#pragma once
// Shared between the collector and its thread: the to-free list and the
// hand-over of dead objects.
#include <cstdint>

#include "runtime/Cache_Prefetch.h"
#include "runtime/Object_Base.h"

// Dead objects already out of the table, waiting for the thread.
struct GCToFreeList {
    TRObjectBase** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
extern GCToFreeList g_GCToFree;

// Appends to a full list (it grows; out of memory the object is released
// at once).
void GCToFree_AddGrowing(TRObjectBase* object);
inline void GCToFree_Add(TRObjectBase* object)
{
    GCToFreeList& l = g_GCToFree;
    if (l.count < l.capacity) [[likely]]
        l.items[l.count++] = object;
    else
        GCToFree_AddGrowing(object);
}
// Moves every object of `list` onto the to-free list and leaves `list` empty
// (its storage kept for reuse). The longer of the two lists is not copied.
void GCToFree_AddList(GCToFreeList* list);
void GCToFree_Free();
// Hands the to-free list over: requested rises by one (the main thread does
// the release itself when no thread runs). While the thread still releases
// the last list, this one stays filled for a later hand-over.
void GC_RequestRelease();
// Without waiting: when the thread is done, moves its recycled objects and
// cells to the global lists.
void GC_TakeReleased();
// Objects handed to the thread and not yet taken back.
int32_t GCToFree_HandedCount();
// Calls an object's "dispose" method (self the object, no arguments).
void GC_CallDispose(TRObjectBase* object, RValue* method);

// Walking or releasing one object is a chain of dependent cache misses (its
// record, its slot entries, its value cells); walked strictly one after
// another, each waits on the one before. These start the loads of the objects
// next in line early, so the misses overlap. They only load: what is marked
// or released never depends on them (GC_Prefetch).
inline void GC_PrefetchRecord(const TRObjectBase* o)
{
    Cache_Prefetch(o);
    Cache_Prefetch(reinterpret_cast<const char*>(o) + 64);
}

// Needs the record loaded.
inline void GC_PrefetchEntries(const TRObjectBase* o)
{
    if (const CSlotMap* map = o->m_slotMap) Cache_Prefetch(map->m_entries);
}

// Needs the slot entries loaded.
inline void GC_PrefetchCells(const TRObjectBase* o)
{
    const CSlotMap* map = o->m_slotMap;
    if (!map) return;
    // Up to its live count: the entries of a small map sit near the front.
    const int32_t n = map->m_capacity < 8 ? map->m_capacity : 8;
    int32_t live = map->m_count;
    for (int32_t i = 0; i < n && live > 0; ++i)
        if (map->m_entries[i].hash != 0) Cache_Prefetch(map->m_entries[i].value), --live;
}
