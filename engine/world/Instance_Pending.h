#pragma once
// The instance lists kept for the step: instances whose object changed,
// instances whose activation changed and (legacy room format) instances whose
// depth changed since the last active-list update, which empties them.
#include <cstdint>

class CInstance;

// A growable array of instance pointers (32 at first, doubling).
struct InstanceArray {
    CInstance** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

extern InstanceArray g_PendingObjectChange;
extern InstanceArray g_PendingActivation;
extern InstanceArray g_DepthChangeQueue;

void InstanceArray_Add(InstanceArray* list, CInstance* instance);
// Adds unless already there; true when added.
bool InstanceArray_AddOnce(InstanceArray* list, CInstance* instance);
bool InstanceArray_Contains(const InstanceArray* list, const CInstance* instance);
// Removes every entry of the instance, keeping the order of the rest.
void InstanceArray_Remove(InstanceArray* list, CInstance* instance);
void InstanceArray_Clear(InstanceArray* list);
void InstanceArray_Free(InstanceArray* list);

// A destroyed instance leaves all three lists.
void Instance_ForgetPending(CInstance* instance);
// Frees the storage of all three lists.
void Instance_FreePendingLists();
