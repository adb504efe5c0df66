#include "world/Instance_Walk.h"

#include "world/Instance_Pending.h"
#include "world/Room_Main.h"

namespace {
void Walk(const InstanceArray& list, InstanceVisitor visit, void* context)
{
    for (int32_t i = 0; i < list.count; ++i)
        if (!visit(list.items[i], context)) return;
}
}  // namespace

void Instance_ForEachInRoom(InstanceVisitor visit, void* context)
{
    if (!g_RunRoom) return;
    for (CInstance* inst = g_RunRoom->m_Active.first; inst;) {
        CInstance* next = inst->m_roomNext;
        if (!visit(inst, context)) return;
        inst = next;
    }
}

void Instance_ForEachChangedObject(InstanceVisitor visit, void* context) { Walk(g_PendingObjectChange, visit, context); }

void Instance_ForEachActivated(InstanceVisitor visit, void* context) { Walk(g_PendingActivation, visit, context); }
