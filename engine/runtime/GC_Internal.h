#pragma once
// Shared between the collector and its thread: the to-free list and the
// hand-over of dead objects.
#include <cstdint>

class TRObjectBase;
struct RValue;

// Dead objects already out of the table, waiting for the thread.
struct GCToFreeList {
    TRObjectBase** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
extern GCToFreeList g_GCToFree;

void GCToFree_Add(TRObjectBase* object);
void GCToFree_Free();
// Hands the to-free list over: requested rises by one (the main thread does
// the release itself when no thread runs).
void GC_RequestRelease();
// Calls an object's "dispose" method (self the object, no arguments).
void GC_CallDispose(TRObjectBase* object, RValue* method);
