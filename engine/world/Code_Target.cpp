#include "world/Code_Target.h"

#include "runtime/Array_Ref.h"
#include "world/Instance.h"
#include "world/Instance_Map.h"
#include "world/Instance_Walk.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "runtime/Variable_Main.h"
#include "world/Instance_Variable.h"
#include "world/Object_Main.h"
#include "world/Object_Names.h"

bool g_VariableNoInstance = false;

namespace {
constexpr const char* kNoInstance = "Unable to find any instance for object index '%d'";
constexpr const char* kNoInstanceNamed = "Unable to find any instance for object index '%d' name '%s'";

struct FirstMatch {
    CInstance* found = nullptr;
    int32_t object = -1;
    bool byAncestry = false;  // the object or a descendant, else exactly the object
};

bool TakeFirstActive(CInstance* inst, void* context)
{
    auto* m = static_cast<FirstMatch*>(context);
    if (!inst->IsActive()) return true;
    m->found = inst;
    return false;
}

bool TakeFirstListed(CInstance* inst, void* context)
{
    auto* m = static_cast<FirstMatch*>(context);
    if (!inst->IsActive()) return true;
    const int32_t o = inst->m_objectIndex;
    if (m->byAncestry ? Object_IsA(o, m->object) : o == m->object) {
        m->found = inst;
        return false;
    }
    return true;
}

// The instance a read goes to; null when none.
CInstance* ReadTarget(int32_t target, bool byAncestry)
{
    FirstMatch m;
    m.object = target;
    m.byAncestry = byAncestry;
    if (target == -3) {
        Instance_ForEachInRoom(TakeFirstActive, &m);
        return m.found;
    }
    if (target >= 100000) {
        CInstance* inst = Instance_FindById(target);
        return inst && !(inst->m_instFlags & INSTANCE_FLAG_MARKED) ? inst : nullptr;
    }
    Object_ForEachInstance(target, TakeFirstActive, &m);
    if (!m.found) Instance_ForEachChangedObject(TakeFirstListed, &m);
    if (!m.found) Instance_ForEachActivated(TakeFirstListed, &m);
    return m.found;
}

// Applies a store to instances; counts them.
struct Store {
    int32_t id;
    int32_t arrayIndex;
    RValue* value;
    bool bySlot;
    int32_t object;
    int32_t stored = 0;

    void To(CInstance* inst)
    {
        if (bySlot) {
            RValue* slot = inst->SlotByIndex(id);
            if (slot) RValue_SetArrayElement(slot, value, arrayIndex);
        } else {
            Variable_SetValue(inst, id, arrayIndex, value);
        }
        ++stored;
    }
};

bool StoreActive(CInstance* inst, void* context)
{
    if (inst->IsActive()) static_cast<Store*>(context)->To(inst);
    return true;
}

bool StoreListedByAncestry(CInstance* inst, void* context)
{
    auto* s = static_cast<Store*>(context);
    if (inst->IsActive() && Object_IsA(inst->m_objectIndex, s->object)) s->To(inst);
    return true;
}

bool StoreListedExactly(CInstance* inst, void* context)
{
    auto* s = static_cast<Store*>(context);
    if (inst->IsActive() && inst->m_objectIndex == s->object) s->To(inst);
    return true;
}
}  // namespace

bool Variable_GetOnTargetById(int32_t target, int32_t id, int32_t arrayIndex, RValue* result)
{
    g_VariableNoInstance = false;
    g_ArrayIndexError.flag = false;
    if (target < 0 && target != -3) return false;
    CInstance* inst = ReadTarget(target, true);
    if (!inst) {
        g_VariableNoInstance = true;
        return false;
    }
    return Variable_GetValue(inst, id, arrayIndex, result);
}

void Variable_GetOnTargetChecked(int32_t target, int32_t id, int32_t arrayIndex, RValue* result)
{
    if (Variable_GetOnTargetById(target, id, arrayIndex, result)) return;
    if (g_ArrayIndexError.flag) {
        const ArrayIndexError& e = g_ArrayIndexError;
        Script_Error("Variable Index [%d,%d] out of range [%d,%d] - %d.%d(%d,%d)", e.i, e.j, e.rowCount, e.rowLength,
                     target, id, id, arrayIndex);
    } else if (g_VariableNoInstance) {
        Script_Error(kNoInstanceNamed, target, Object_GetName(target));
    } else {
        Script_Error("Variable Get %d (%d, %d)", target, id, arrayIndex);
    }
}

bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, RValue* value)
{
    Store s{id, arrayIndex, value, false, target};
    if (target == -3) {
        Instance_ForEachInRoom(StoreActive, &s);
        if (s.stored == 0) Script_Error(kNoInstance, -3);
        return s.stored > 0;
    }
    if (target >= 100000) {
        CInstance* inst = Instance_FindById(target);
        if (!inst || (inst->m_instFlags & INSTANCE_FLAG_MARKED)) {
            Script_Error(kNoInstance, target);
            return false;
        }
        s.To(inst);
        return true;
    }
    if (target < 0) return false;
    Object_ForEachInstance(target, StoreActive, &s);
    Instance_ForEachChangedObject(StoreListedByAncestry, &s);
    Instance_ForEachActivated(StoreListedByAncestry, &s);
    if (s.stored == 0)
        Script_Error(kNoInstanceNamed, target, Object_Exists(target) ? Object_GetName(target) : "(null)");
    return s.stored > 0;
}

bool Variable_GetOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* result)
{
    if (target < 0 && target != -3) return false;
    CInstance* inst = ReadTarget(target, false);
    if (!inst) return false;
    RValue* cell = inst->SlotByIndex(slot);
    if (!cell) return false;
    return RValue_GetArrayElement(result, cell, arrayIndex);
}

bool Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* value)
{
    Store s{slot, arrayIndex, value, true, target};
    if (target == -3) {
        Instance_ForEachInRoom(StoreActive, &s);
        return true;
    }
    if (target >= 100000) {
        CInstance* inst = Instance_FindById(target);
        if (inst && !(inst->m_instFlags & INSTANCE_FLAG_MARKED)) s.To(inst);
        return true;
    }
    if (target < 0) return false;
    Object_ForEachInstance(target, StoreActive, &s);
    Instance_ForEachChangedObject(StoreListedExactly, &s);
    return true;
}

const char* Variable_GetTargetObjectName(int32_t target)
{
    constexpr const char* kUnknown = "<unknown_object>";
    if (target == -3) {
        FirstMatch m;
        Instance_ForEachInRoom(TakeFirstActive, &m);
        if (!m.found) {
            g_VariableNoInstance = true;
            return kUnknown;
        }
        return Object_GetName(m.found->m_objectIndex);
    }
    if (target >= 0 && target < 100000) return Object_GetName(target);
    if (target >= 100000) {
        CInstance* inst = Instance_FindById(target);
        if (!inst || (inst->m_instFlags & INSTANCE_FLAG_MARKED)) return kUnknown;
        return Object_GetName(inst->m_objectIndex);
    }
    return kUnknown;
}
