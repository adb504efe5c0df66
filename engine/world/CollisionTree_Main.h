#pragma once
// The collision tree of instance bounding boxes.
#include "runtime/Instance.h"

// The tree is in use (fixed when the game options are read).
extern bool g_CollisionTreeMode;

// Queues an instance whose bounding box changed and refreshes its entry.
void CollisionTree_MarkDirty(CInstance* instance);
// Removes the instance's entry and takes it off the tree's queue.
void CollisionTree_RemoveInstance(CInstance* instance);
// Moves the entry of an instance that is in the tree from its old box to its
// current one.
void CollisionTree_UpdateInstance(CInstance* instance, const BoundingBox& oldBox);
