#include "runtime/Instance_Seam.h"

InstanceSeam g_InstanceSeam{};

void InstanceSeam_Install(const InstanceSeam* seam) { g_InstanceSeam = seam ? *seam : InstanceSeam{}; }

// LX_PENDING: every body below forwards to the installed seam until the
// object base and the instances exist.
int32_t ObjectBase_SlotCount(TRObjectBase* object)
{
    return object && g_InstanceSeam.slotCount ? g_InstanceSeam.slotCount(object) : 0;
}

RValue* ObjectBase_Slot(TRObjectBase* object, int32_t slot)
{
    return object && g_InstanceSeam.slot ? g_InstanceSeam.slot(object, slot) : nullptr;
}

TRObjectBase* ObjectBase_AllocateLocals(int32_t slotCount)
{
    return g_InstanceSeam.allocateLocals ? g_InstanceSeam.allocateLocals(slotCount) : nullptr;
}

void ObjectBase_NewMethod(RValue* value, void* routine)
{
    if (g_InstanceSeam.newMethod) g_InstanceSeam.newMethod(value, routine);
}

TRObjectBase* ObjectBase_GlobalScope() { return g_InstanceSeam.globalScope ? g_InstanceSeam.globalScope() : nullptr; }

TRObjectBase* ObjectBase_ScopeLink(TRObjectBase* object)
{
    return object && g_InstanceSeam.scopeLink ? g_InstanceSeam.scopeLink(object) : nullptr;
}

CInstance* Instance_FindById(int32_t id)
{
    if (id < 0 || !g_InstanceSeam.findById) return nullptr;
    return g_InstanceSeam.findById(id);
}

uint32_t Instance_GetFlags(CInstance* instance)
{
    return instance && g_InstanceSeam.flags ? g_InstanceSeam.flags(instance) : 0;
}

int32_t Instance_GetObjectIndex(CInstance* instance)
{
    return instance && g_InstanceSeam.objectIndex ? g_InstanceSeam.objectIndex(instance) : -1;
}

void Instance_ForEachInRoom(InstanceVisitor visit, void* context)
{
    if (g_InstanceSeam.forEachInRoom) g_InstanceSeam.forEachInRoom(visit, context);
}

void Instance_ForEachChangedObject(InstanceVisitor visit, void* context)
{
    if (g_InstanceSeam.forEachChangedObject) g_InstanceSeam.forEachChangedObject(visit, context);
}

void Instance_ForEachActivated(InstanceVisitor visit, void* context)
{
    if (g_InstanceSeam.forEachActivated) g_InstanceSeam.forEachActivated(visit, context);
}
