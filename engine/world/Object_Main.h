#pragma once
// Object types and their event code holders.
#include <cstdint>

#include "runtime/Instance_Seam.h"

void EventCode_FreeAll();

// True when an object type has that index.
bool Object_Exists(int32_t objectIndex);
// Visits the object's descendants list: its own instances and those of every
// descendant object, oldest first.
void Object_ForEachInstance(int32_t objectIndex, InstanceVisitor visit, void* context);
// True when the object is the ancestor itself or one of its descendants.
bool Object_IsA(int32_t objectIndex, int32_t ancestorIndex);
