#pragma once
// An instance's variables by id: built-in variables (ids below 10000) through
// the built-in table's getter and setter, the instance's own slots (100000 +
// slot) through the runtime's slot access. Every variable access of game code
// on an instance comes through here, so both stay inline.
#include <cstdint>

#include "runtime/Variable_Main.h"
#include "world/Instance.h"
#include "world/Variable_Builtin.h"

// The built-in table's routines of x and y (Variable_Instance.cpp). Game code
// reads and writes the position as often as its own variables: where the
// table's entry holds one of these, the access below does the routine's work
// in place of the call, with the same result and side effects.
bool Variable_GetInstanceX(CInstance* instance, int32_t arrayIndex, RValue* result);
bool Variable_GetInstanceY(CInstance* instance, int32_t arrayIndex, RValue* result);
bool Variable_SetInstanceX(CInstance* instance, int32_t arrayIndex, RValue* value);
bool Variable_SetInstanceY(CInstance* instance, int32_t arrayIndex, RValue* value);

// Reads variable `id` of the instance (element `arrayIndex`, or the whole
// value for ARRAY_INDEX_NONE) into `result`; true when read.
inline bool Variable_GetValue(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result)
{
    if (id >= kVariableBuiltinLimit) [[likely]]
        return Variable_GetObjectSlot(instance, id, arrayIndex, result);
    if (static_cast<uint32_t>(id) < static_cast<uint32_t>(g_BuiltinVariableCount)) {
        const PFUNC_BUILTIN_GET getter = g_BuiltinVariables[id].getter;
        const bool x = getter == Variable_GetInstanceX;
        if ((x || getter == Variable_GetInstanceY) && instance && instance->m_kind == OBJECT_KIND_INSTANCE) {
            RValue_Free(result);
            RValue_InitReal(result, static_cast<double>(x ? instance->m_x : instance->m_y));
            return true;
        }
    }
    return Variable_GetBuiltin(instance, id, arrayIndex, result);
}

// Stores; false only when a built-in variable refuses the write.
inline bool Variable_SetValue(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value)
{
    if (id >= kVariableBuiltinLimit) [[likely]] {
        Variable_SetObjectSlot(instance, id, arrayIndex, value);
        return true;
    }
    if (static_cast<uint32_t>(id) < static_cast<uint32_t>(g_BuiltinVariableCount)) {
        const BuiltinVariableEntry& e = g_BuiltinVariables[id];
        const bool x = e.setter == Variable_SetInstanceX;
        if (e.canSet && (x || e.setter == Variable_SetInstanceY) && instance &&
            instance->m_kind == OBJECT_KIND_INSTANCE) {
            const float v = BuiltinValue_Single(value);
            if (x)
                instance->SetPosition(v, instance->m_y);
            else
                instance->SetPosition(instance->m_x, v);
            return true;
        }
    }
    return Variable_SetBuiltin(instance, id, arrayIndex, value);
}
