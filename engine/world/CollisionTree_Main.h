#pragma once
// The collision tree: an R-tree of the current room's instance bounding boxes,
// kept up to date through two intrusive lists. Instances whose geometry
// changed wait on the dirty list until the next flush; instances that must
// look for collision partners in the next pass wait on the test list.
#include "world/Instance.h"
#include "world/Object_Main.h"
#include "world/CollisionTree_RTree.h"

typedef RTree<CInstance*, int, float, 6, 2> CollisionRTree;
constexpr int32_t kCollisionTreeNodesPerBlock = 1024;

// The tree is in use: fixed from the game options when a game starts
// (the options' collision-tree flag, or a data file of the newer format).
extern bool g_CollisionTreeMode;
// Set by the first query that names every instance; cleared when a room is
// initialised.
extern bool g_CollisionAllObjects;

// Fixes the mode from the options read and the data file's version.
void CollisionTree_SetModeFromOptions();

// The tree (null until first needed) and the one made on demand.
CollisionRTree* CollisionTree_Get();
CollisionRTree* CollisionTree_Ensure();
// Deletes the tree without touching any instance (before a mass removal).
void CollisionTree_Delete();

// Deletes the tree, makes an empty one and empties both lists.
void CollisionTree_Reset();
// A new tree of the current room's active instances; with clearQueryTargets
// every object loses its query-target flag first.
void CollisionTree_Rebuild(bool clearQueryTargets);
// An instance joins the room: its box is computed (entering the tree when
// tracked) and it is queued for the next pass.
void CollisionTree_AddInstance(CInstance* instance);
// Queues an instance whose bounding box changed for the next flush. Every
// position write of game code asks, and most objects are not in the tree: the
// test of whether the tree keeps the instance stays inline.
void CollisionTree_QueueDirty(CInstance* instance);
inline void CollisionTree_MarkDirty(CInstance* instance)
{
    if (!g_CollisionTreeMode || !instance) return;
    const CObject* o = instance->m_pObject;
    if (!o) return;
    if (!(o->m_flags & (OBJECT_TYPE_COLLISION_PAIR | OBJECT_TYPE_QUERY_TARGET)) &&
        !(instance->m_instFlags & INSTANCE_FLAG_SOLID))
        return;
    CollisionTree_QueueDirty(instance);
}
// Queues an instance whose object takes part in collision events for the
// next pass.
void CollisionTree_QueueForTest(CInstance* instance);
// Moves the entry of a tracked instance from its previous box to its current one.
void CollisionTree_UpdateInstance(CInstance* instance, const BoundingBox& oldBox);
// Removes the instance's entry and takes it off both lists.
void CollisionTree_RemoveInstance(CInstance* instance);
// Brings the entries of every instance on the dirty list up to date.
void CollisionTree_Flush();
// Frees the tree and the pass's storage (shutdown).
void CollisionTree_FreeAll();

// Whether the tree keeps an entry for the instance (its object's collisions
// enabled, and the object takes part in collision events or queries, or the
// instance is solid, or every object is queried).
bool CollisionTree_Tracks(const CInstance* instance);
// The stored rectangle: the box with its corners in order.
void CollisionTree_BoxRect(const BoundingBox& box, int out_min[2], int out_max[2]);
// Inserts an instance not yet in the tree under its current box.
void CollisionTree_InsertNow(CInstance* instance);

// List heads (tests and the pass walk them).
CInstanceLink* CollisionTree_DirtyList();
CInstanceLink* CollisionTree_TestList();
// Unlinks a link from whichever list holds it.
void CollisionLink_Unlink(CInstanceLink* link);
// Unlinks it, then puts it at the head of the list.
void CollisionLink_PushHead(CInstanceLink* head, CInstanceLink* link);
