#include "world/CollisionTree_Main.h"

#include "world/Instance_Geometry.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Options_Chunk.h"
#include "world/Collision_Pass.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

bool g_CollisionTreeMode = false;
bool g_CollisionAllObjects = false;

namespace {
CollisionRTree* s_tree = nullptr;

// List heads: a free head points at itself.
struct ListHead {
    CInstanceLink link;
    ListHead()
    {
        link.next = link.prev = &link;
        link.owner = &link;
        link.instance = nullptr;
    }
};
ListHead s_dirty;
ListHead s_test;

bool Gone(const CInstance* inst) { return (inst->m_instFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) != 0; }

void EmptyList(CInstanceLink* head)
{
    while (head->next != head) CollisionLink_Unlink(head->next);
}

bool SameRect(const int amin[2], const int amax[2], const BoundingBox& b)
{
    int bmin[2], bmax[2];
    CollisionTree_BoxRect(b, bmin, bmax);
    return amin[0] == bmin[0] && amin[1] == bmin[1] && amax[0] == bmax[0] && amax[1] == bmax[1];
}
}  // namespace

// ---------------------------------------------------------------- lists

CInstanceLink* CollisionTree_DirtyList() { return &s_dirty.link; }
CInstanceLink* CollisionTree_TestList() { return &s_test.link; }

void CollisionLink_Unlink(CInstanceLink* link)
{
    if (!link->owner) return;
    link->prev->next = link->next;
    link->next->prev = link->prev;
    link->next = link->prev = link;
    link->owner = nullptr;
}

void CollisionLink_PushHead(CInstanceLink* head, CInstanceLink* link)
{
    CollisionLink_Unlink(link);
    link->next = head->next;
    link->prev = head;
    head->next->prev = link;
    head->next = link;
    link->owner = head;
}

// ---------------------------------------------------------------- the tree

void CollisionTree_SetModeFromOptions() { g_CollisionTreeMode = g_Options.collisionTree || Header_IsVersion2(); }

CollisionRTree* CollisionTree_Get() { return s_tree; }

CollisionRTree* CollisionTree_Ensure()
{
    if (!s_tree) s_tree = new CollisionRTree(kCollisionTreeNodesPerBlock);
    return s_tree;
}

void CollisionTree_Delete()
{
    delete s_tree;
    s_tree = nullptr;
}

void CollisionTree_BoxRect(const BoundingBox& b, int mn[2], int mx[2])
{
    mn[0] = b.left < b.right ? b.left : b.right;
    mx[0] = b.left < b.right ? b.right : b.left;
    mn[1] = b.top < b.bottom ? b.top : b.bottom;
    mx[1] = b.top < b.bottom ? b.bottom : b.top;
}

bool CollisionTree_Tracks(const CInstance* inst)
{
    const CObject* o = inst->m_pObject;
    if (!o || !(o->m_flags & OBJECT_TYPE_COLLISIONS)) return false;
    return (o->m_flags & (OBJECT_TYPE_COLLISION_PAIR | OBJECT_TYPE_QUERY_TARGET)) ||
           (inst->m_instFlags & INSTANCE_FLAG_SOLID) || g_CollisionAllObjects;
}

void CollisionTree_InsertNow(CInstance* inst)
{
    int mn[2], mx[2];
    CollisionTree_BoxRect(inst->m_bbox, mn, mx);
    CollisionTree_Ensure()->Insert(mn, mx, inst);
    inst->m_instFlags |= INSTANCE_FLAG_IN_TREE;
}

void CollisionTree_Reset()
{
    CollisionTree_Delete();
    s_tree = new CollisionRTree(kCollisionTreeNodesPerBlock);
    EmptyList(&s_dirty.link);
    EmptyList(&s_test.link);
}

void CollisionTree_FreeAll()
{
    CollisionTree_Delete();
    EmptyList(&s_dirty.link);
    EmptyList(&s_test.link);
    CollisionPass_FreeStorage();
}

void CollisionTree_Rebuild(bool clearQueryTargets)
{
    CollisionTree_Delete();
    s_tree = new CollisionRTree(kCollisionTreeNodesPerBlock);
    // Every instance of the room is queued again below; an instance of
    // another room (a persistent room left behind) must not stay queued.
    EmptyList(&s_dirty.link);
    EmptyList(&s_test.link);
    CRoom* room = g_RunRoom;
    if (!room) return;
    if (clearQueryTargets) {
        for (int32_t i = 0; i < g_ObjectCount; ++i)
            if (CObject* o = Object_FindByIndex(i)) o->m_flags &= ~OBJECT_TYPE_QUERY_TARGET;
    }
    for (CInstance* inst = room->m_Active.first; inst; inst = inst->m_roomNext) {
        inst->m_instFlags &= ~INSTANCE_FLAG_IN_TREE;
        inst->m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
        CollisionTree_MarkDirty(inst);
        if (!Gone(inst) && inst->m_pObject && (inst->m_pObject->m_flags & OBJECT_TYPE_COLLISIONS))
            Compute_BoundingBox(inst, true);
    }
    for (CInstance* inst = room->m_Deactive.first; inst; inst = inst->m_roomNext)
        inst->m_instFlags &= ~INSTANCE_FLAG_IN_TREE;
}

void CollisionTree_AddInstance(CInstance* inst)
{
    if (!g_CollisionTreeMode || !inst) return;
    CollisionTree_Ensure();
    Compute_BoundingBox(inst, true);
    CollisionTree_QueueForTest(inst);
}

void CollisionTree_QueueDirty(CInstance* inst)
{
    CollisionLink_PushHead(&s_dirty.link, &inst->m_treeQueueLink);
    CollisionTree_QueueForTest(inst);
}

void CollisionTree_QueueForTest(CInstance* inst)
{
    if (!g_CollisionTreeMode || !inst) return;
    const CObject* o = inst->m_pObject;
    if (o && (o->m_flags & OBJECT_TYPE_COLLISION_PAIR)) CollisionLink_PushHead(&s_test.link, &inst->m_collisionLink);
}

void CollisionTree_UpdateInstance(CInstance* inst, const BoundingBox& oldBox)
{
    if (!g_CollisionTreeMode || !inst || Gone(inst) || !CollisionTree_Tracks(inst)) return;
    CollisionRTree* tree = CollisionTree_Ensure();
    int mn[2], mx[2];
    CollisionTree_BoxRect(inst->m_bbox, mn, mx);
    const bool inTree = (inst->m_instFlags & INSTANCE_FLAG_IN_TREE) != 0;
    if (inTree && SameRect(mn, mx, oldBox)) return;
    if (inTree) {
        int omn[2], omx[2];
        CollisionTree_BoxRect(oldBox, omn, omx);
        tree->Remove(omn, omx, inst, true);
    }
    tree->Insert(mn, mx, inst);
    inst->m_instFlags |= INSTANCE_FLAG_IN_TREE;
}

void CollisionTree_RemoveInstance(CInstance* inst)
{
    // A tree or a list may outlive a change of mode (a new game), so whatever
    // refers to the instance is dropped whatever the mode.
    if (s_tree && (inst->m_instFlags & INSTANCE_FLAG_IN_TREE)) {
        int mn[2], mx[2];
        CollisionTree_BoxRect(inst->m_bbox, mn, mx);
        s_tree->Remove(mn, mx, inst, true);
        inst->m_instFlags &= ~INSTANCE_FLAG_IN_TREE;
    }
    CollisionLink_Unlink(&inst->m_treeQueueLink);
    CollisionLink_Unlink(&inst->m_collisionLink);
}

void CollisionTree_Flush()
{
    CInstanceLink* head = &s_dirty.link;
    while (head->next != head) {
        CInstanceLink* link = head->next;
        CollisionLink_Unlink(link);
        CInstance* inst = link->instance;
        if (Gone(inst)) continue;
        if (inst->GetSkeleton()) {
            // A skeletal instance's box comes from its skeleton's current pose.
            const BoundingBox old = inst->m_bbox;
            const InstanceSkeletonHooks& h = Instance_SkeletonHooks();
            if (h.box) h.box(inst, &inst->m_bbox);
            CollisionTree_UpdateInstance(inst, old);
        } else {
            Compute_BoundingBox(inst, true);
        }
    }
}
