#pragma once
// The data-structure built-ins ("DS.." family) and the engine-side operations
// that make and fill lists and queues for native code.
#include <cstdint>

#include "runtime/RValue.h"

void Ds_RegisterBuiltins();

// Lists for native code.
int32_t DsList_CreateIndex();
void DsList_AddInt64(int32_t list, int64_t value);
void DsList_AddMap(int32_t list, int32_t map);
void DsList_Clear(int32_t list);

// Queues for native code (through the queue built-ins).
struct DsQueueItem {
    double real;
    void* pointer;  // enqueued as a ptr value when not null
};
int32_t DsQueue_Create();
int32_t DsQueue_Size(int32_t queue);
void DsQueue_Enqueue(int32_t queue, int32_t count, const DsQueueItem* items);
void DsQueue_Dequeue(int32_t queue, RValue* out);
