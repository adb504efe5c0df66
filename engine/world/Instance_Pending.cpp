#include "world/Instance_Pending.h"

#include "runtime/MemoryManager.h"
#include "world/Instance_SetStamp.h"

InstanceArray g_PendingObjectChange;
InstanceArray g_PendingActivation;
InstanceArray g_DepthChangeQueue;

namespace {
// The changed-object and activation lists are part of what instance_number
// and instance_find answer from.
void TouchIfPending(const InstanceArray* list)
{
    if (list == &g_PendingObjectChange || list == &g_PendingActivation) InstanceSet_Touch();
}
}  // namespace

void InstanceArray_Add(InstanceArray* list, CInstance* instance)
{
    if (list->count == list->capacity) {
        const int32_t c = list->capacity ? list->capacity * 2 : 32;
        auto* items = static_cast<CInstance**>(LX_REALLOC(list->items, sizeof(CInstance*) * static_cast<size_t>(c)));
        if (!items) return;
        list->items = items;
        list->capacity = c;
    }
    TouchIfPending(list);
    list->items[list->count++] = instance;
}

bool InstanceArray_Contains(const InstanceArray* list, const CInstance* instance)
{
    for (int32_t i = 0; i < list->count; ++i)
        if (list->items[i] == instance) return true;
    return false;
}

bool InstanceArray_AddOnce(InstanceArray* list, CInstance* instance)
{
    if (InstanceArray_Contains(list, instance)) return false;
    InstanceArray_Add(list, instance);
    return true;
}

void InstanceArray_Remove(InstanceArray* list, CInstance* instance)
{
    int32_t out = 0;
    for (int32_t i = 0; i < list->count; ++i)
        if (list->items[i] != instance) list->items[out++] = list->items[i];
    if (out != list->count) TouchIfPending(list);
    list->count = out;
}

void InstanceArray_Clear(InstanceArray* list)
{
    if (list->count > 0) TouchIfPending(list);
    list->count = 0;
}

void InstanceArray_Free(InstanceArray* list)
{
    if (list->count > 0) TouchIfPending(list);
    if (list->items) LX_FREE(list->items);
    *list = InstanceArray{};
}

void Instance_ForgetPending(CInstance* instance)
{
    InstanceArray_Remove(&g_PendingObjectChange, instance);
    InstanceArray_Remove(&g_PendingActivation, instance);
    InstanceArray_Remove(&g_DepthChangeQueue, instance);
}

void Instance_FreePendingLists()
{
    InstanceArray_Free(&g_PendingObjectChange);
    InstanceArray_Free(&g_PendingActivation);
    InstanceArray_Free(&g_DepthChangeQueue);
}
