#pragma once
// target.variable reads and writes of compiled code. Targets: -3 all active
// instances of the room, 0 to 99999 an object index (its instances and those
// of its descendants), 100000 and above an instance id; compiled code resolves
// self and other itself, so other negative targets read and store nothing.
#include <cstdint>

struct RValue;

// Set when the last target read found no instance.
extern bool g_VariableNoInstance;

bool Variable_GetOnTargetById(int32_t target, int32_t id, int32_t arrayIndex, RValue* result);
// As above; a failed read is reported through Script_Error.
void Variable_GetOnTargetChecked(int32_t target, int32_t id, int32_t arrayIndex, RValue* result);
// True when stored on at least one instance; reports a target with none.
bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, RValue* value);
// By slot number instead of variable id.
bool Variable_GetOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* result);
bool Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* value);
// The target's object name for messages; "<unknown_object>" when none.
const char* Variable_GetTargetObjectName(int32_t target);
