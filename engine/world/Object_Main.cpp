#include "world/Object_Main.h"

#include "runtime/Instance_Seam.h"

// LX_PENDING: event code holders, not built yet.
void EventCode_FreeAll()
{
}

// LX_PENDING: object types, not built yet.
bool Object_Exists(int32_t objectIndex)
{
    return g_InstanceSeam.objectExists ? g_InstanceSeam.objectExists(objectIndex) : false;
}

// LX_PENDING: object types, not built yet.
void Object_ForEachInstance(int32_t objectIndex, InstanceVisitor visit, void* context)
{
    if (g_InstanceSeam.forEachOfObject) g_InstanceSeam.forEachOfObject(objectIndex, visit, context);
}

// LX_PENDING: object types, not built yet.
bool Object_IsA(int32_t objectIndex, int32_t ancestorIndex)
{
    if (g_InstanceSeam.objectIsA) return g_InstanceSeam.objectIsA(objectIndex, ancestorIndex);
    return objectIndex == ancestorIndex;
}
