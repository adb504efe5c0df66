#include "world/CollisionTree_Main.h"

bool g_CollisionTreeMode = false;

// LX_PENDING: the collision tree is not built; nothing is queued.
void CollisionTree_MarkDirty(CInstance*)
{
}

// LX_PENDING: the collision tree is not built; no instance is in it.
void CollisionTree_RemoveInstance(CInstance*)
{
}

// LX_PENDING: the collision tree is not built; no instance is in it.
void CollisionTree_UpdateInstance(CInstance*, const BoundingBox&)
{
}
