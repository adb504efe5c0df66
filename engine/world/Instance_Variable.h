#pragma once
// An instance's variables by id: built-in variables (ids below 10000) through
// the built-in table's getter and setter, the instance's own slots (100000 +
// slot) through the runtime's slot access. Every variable access of game code
// on an instance comes through here: the common cases (a number in a declared
// slot, the position of an instance) are done inline, everything else by the
// general routines, which give the same answers.
#include <cmath>
#include <cstdint>

#include "runtime/Variable_Main.h"
#include "world/CollisionTree_Main.h"
#include "world/Instance.h"
#include "world/Variable_Builtin.h"

// The general paths (Variable_Instance.cpp): every id, kind and index.
bool Variable_GetValueGeneral(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result);
bool Variable_SetValueGeneral(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value);

// The quick tag of built-in variable `id`; 0 for ids outside the table (its
// unused entries are clear).
inline uint8_t Variable_BuiltinQuick(int32_t id)
{
    return static_cast<uint32_t>(id) < static_cast<uint32_t>(kMaxBuiltinVariables) ? g_BuiltinVariables[id].quick : 0;
}

// The position field a quick tag names: m_x for x, m_y for y; one indexed
// access in place of a choice between two.
inline float* Instance_PositionField(CInstance* instance, uint8_t quick)
{
    static constexpr float CInstance::*kFields[] = {&CInstance::m_x, &CInstance::m_x, &CInstance::m_y};
    return &(instance->*kFields[quick]);
}

// x = `v` or y = `v` (by the quick tag) of an instance as CInstance::SetPosition
// does it. Inline the case of a moving instance: no skeleton, a new number,
// the instance already in the step's set; the rest (unchanged, skeletal, not
// a number, outside the step's set) by SetPosition. The sum of the new value
// and both old coordinates is a NaN whenever the new position has one; when
// it is one for another reason (an old NaN, opposite infinities) SetPosition
// merely takes a case the inline store could have done.
inline void Instance_StorePosition(CInstance* instance, uint8_t quick, float v)
{
    float* field = Instance_PositionField(instance, quick);
    if (instance->m_skeleton || !(v != *field) || instance->m_stepSlot < 0 ||
        std::isnan(v + instance->m_x + instance->m_y)) {
        if (quick == BUILTIN_QUICK_INSTANCE_X)
            instance->SetPosition(v, instance->m_y);
        else
            instance->SetPosition(instance->m_x, v);
        return;
    }
    instance->m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    *field = v;
    CollisionTree_MarkDirty(instance);
}

// Reads variable `id` of the instance (element `arrayIndex`, or the whole
// value for ARRAY_INDEX_NONE) into `result`; true when read.
inline bool Variable_GetValue(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result)
{
    if (arrayIndex == ARRAY_INDEX_NONE) {
        const RValue* slot = Variable_QuickSlotOf(instance, id);
        if (slot && RValue_TryAssignNumber(result, slot)) [[likely]]
            return true;
    }
    // A slot the quick test turned away (a map probe, an index, another
    // kind) goes straight to the slot routine.
    if (id >= kVariableBuiltinLimit) return Variable_GetObjectSlotGeneral(instance, id, arrayIndex, result);
    // x and y read the same for every array index.
    if (const uint8_t quick = Variable_BuiltinQuick(id); quick && instance && instance->m_kind == OBJECT_KIND_INSTANCE) {
        RValue_Free(result);
        RValue_InitReal(result, static_cast<double>(*Instance_PositionField(instance, quick)));
        return true;
    }
    return Variable_GetValueGeneral(instance, id, arrayIndex, result);
}

// Stores; false only when a built-in variable refuses the write.
inline bool Variable_SetValue(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value)
{
    if (arrayIndex == ARRAY_INDEX_NONE) {
        RValue* slot = Variable_QuickSlotOf(instance, id);
        if (slot && RValue_TryAssignNumber(slot, value)) [[likely]]
            return true;
    }
    if (id >= kVariableBuiltinLimit) {
        Variable_SetObjectSlotGeneral(instance, id, arrayIndex, value);
        return true;
    }
    if (const uint8_t quick = Variable_BuiltinQuick(id); quick && instance && instance->m_kind == OBJECT_KIND_INSTANCE) {
        Instance_StorePosition(instance, quick, BuiltinValue_Single(value));
        return true;
    }
    return Variable_SetValueGeneral(instance, id, arrayIndex, value);
}
