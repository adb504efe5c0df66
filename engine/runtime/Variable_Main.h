#pragma once
// Reading and writing variables by id: built-in variables (ids below 10000)
// through their getter and setter, slots of script objects and of the global
// object (100000 + slot), the scope chain of interpreted code, and the binary
// form of the globals in saved games. An instance's variables by id are
// world's (world/Instance_Variable.h).
#include <cstdint>

#include "runtime/Array_Ref.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/RValue.h"
#include "runtime/Variable_Table.h"

class CInstance;
class IBuffer;

constexpr int32_t kVariableSlotBase = 100000;
constexpr int32_t kVariableBuiltinLimit = 10000;

// The script object holding the global variables (made when the game data
// file is read); its slot n is global variable n.
extern TRObjectBase* g_pGlobal;
// The number of global variables the game data file declares.
extern int32_t g_VariableGlobalCount;

// Built-in variables (ids below 10000) through their getter and setter; false
// for an unknown id, a missing getter or a refused write. Game code reads x
// and y as often as its own variables, so the table look-up stays inline.
inline bool Variable_GetBuiltin(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result)
{
    if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(g_BuiltinVariableCount)) return false;
    PFUNC_BUILTIN_GET getter = g_BuiltinVariables[id].getter;
    return getter ? getter(instance, arrayIndex, result) : false;
}
inline bool Variable_SetBuiltin(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value)
{
    if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(g_BuiltinVariableCount)) return false;
    const BuiltinVariableEntry& e = g_BuiltinVariables[id];
    if (!e.canSet || !e.setter) return false;
    return e.setter(instance, arrayIndex, value);
}

// Every variable access of game code comes through here, so the slot lookup
// and the copy of a number are kept inline; other values take the call.

// The slot of a variable id on an object with slots; null otherwise.
inline RValue* Variable_SlotOf(TRObjectBase* object, int32_t id)
{
    const int32_t n = id - kVariableSlotBase;
    if (n < 0 || ObjectBase_SlotCount(object) == 0) return nullptr;
    return object->SlotByIndex(n);
}

// Reads or writes slot variable `id` of any script object (ids of 100000 and
// above); false when the object has no such slot. The whole-value copy of a
// number between a declared slot (below the slot count) that is in the slot
// array or remembered and a value with nothing to release is done inline;
// everything else takes the general routine, which gives the same answers.
bool Variable_GetObjectSlotGeneral(TRObjectBase* object, int32_t id, int32_t arrayIndex, RValue* result);
void Variable_SetObjectSlotGeneral(TRObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value);
// The rest of a whole-value write into `slot`, the object's own slot the
// inline path has found, when the value is not a plain number: the general
// routine's store without its second look-up.
void Variable_StoreObjectSlot(TRObjectBase* object, RValue* slot, const RValue* value);

// The slot of variable `id` when the inline paths may use it: a declared slot
// that needs no probe; null otherwise (the general routine then decides).
inline RValue* Variable_QuickSlotOf(TRObjectBase* object, int32_t id)
{
    // One unsigned test for a slot id, a slot below the count and a count
    // above 0 (the slot lookup refuses objects without slots).
    const uint32_t n = static_cast<uint32_t>(id) - static_cast<uint32_t>(kVariableSlotBase);
    if (!object || n >= static_cast<uint32_t>(object->m_slotCount)) return nullptr;
    return object->QuickSlot(static_cast<int32_t>(n));
}

inline bool Variable_GetObjectSlot(TRObjectBase* object, int32_t id, int32_t arrayIndex, RValue* result)
{
    if (arrayIndex == ARRAY_INDEX_NONE) {
        const RValue* slot = Variable_QuickSlotOf(object, id);
        if (slot && RValue_TryAssignNumber(result, slot)) [[likely]]
            return true;
    }
    return Variable_GetObjectSlotGeneral(object, id, arrayIndex, result);
}

inline void Variable_SetObjectSlot(TRObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value)
{
    if (arrayIndex == ARRAY_INDEX_NONE) {
        if (RValue* slot = Variable_QuickSlotOf(object, id)) [[likely]] {
            if (!RValue_TryAssignNumber(slot, value)) Variable_StoreObjectSlot(object, slot, value);
            return;
        }
    }
    Variable_SetObjectSlotGeneral(object, id, arrayIndex, value);
}

// A global read; an unset global named like a function reads as a method
// object of that function.
bool Variable_GetGlobal(int32_t id, int32_t arrayIndex, RValue* result);
// A global write; a slot set for the first time gets the flags 7.
void Variable_SetGlobal(int32_t id, int32_t arrayIndex, const RValue* value);

// Scope-chain access of interpreted code, from the global-scope object along
// the scope links.
bool Variable_GetScoped(int32_t id, int32_t arrayIndex, RValue* result);
void Variable_SetScoped(int32_t id, int32_t arrayIndex, const RValue* value);
bool Variable_DeleteScoped(int32_t id, int32_t arrayIndex);

// Saved games: the global count, each global slot in the binary value form,
// then the global-scope flags (count, then each as a 32-bit integer).
bool Variable_SaveGlobals(IBuffer* buffer);
// Loads what Variable_SaveGlobals wrote. A count other than the game's raises
// "Save game format has changed" and the load goes on with the game's count.
// False when the data is damaged (a value or a count runs past the buffer).
bool Variable_LoadGlobals(IBuffer* buffer);
