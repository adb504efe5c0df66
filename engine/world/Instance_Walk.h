#pragma once
// Walks over the instance lists: the current room's active list and the two
// step lists (instances whose object changed, instances activated).
#include "world/Instance.h"

// The current room's active list in order (nothing without a room).
void Instance_ForEachInRoom(InstanceVisitor visit, void* context);
void Instance_ForEachChangedObject(InstanceVisitor visit, void* context);
void Instance_ForEachActivated(InstanceVisitor visit, void* context);
