#pragma once
// An instance's variables by id: built-in variables (ids below 10000) through
// the built-in table's getter and setter, the instance's own slots (100000 +
// slot) through the runtime's slot access. Every variable access of game code
// on an instance comes through here, so both stay inline.
#include <cstdint>

#include "runtime/Variable_Main.h"
#include "world/Instance.h"

// Reads variable `id` of the instance (element `arrayIndex`, or the whole
// value for ARRAY_INDEX_NONE) into `result`; true when read.
inline bool Variable_GetValue(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result)
{
    if (id >= kVariableBuiltinLimit) [[likely]]
        return Variable_GetObjectSlot(instance, id, arrayIndex, result);
    return Variable_GetBuiltin(instance, id, arrayIndex, result);
}

// Stores; false only when a built-in variable refuses the write.
inline bool Variable_SetValue(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value)
{
    if (id >= kVariableBuiltinLimit) [[likely]] {
        Variable_SetObjectSlot(instance, id, arrayIndex, value);
        return true;
    }
    return Variable_SetBuiltin(instance, id, arrayIndex, value);
}
