#include "world/Event_Builtins.h"

#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "world/Instance.h"
#include "runtime/RValue.h"
#include "runtime/Variable_Main.h"
#include "world/Instance_Variable.h"
#include "runtime/Variable_Names.h"
#include "world/Frame_RateTimer.h"
#include "world/Event_Perform.h"
#include "world/Instance_Commands.h"
#include "world/Object_Main.h"
#include "world/Variable_Builtin.h"

namespace {

constexpr int32_t kEventOther = 7;
constexpr int32_t kUserEventBase = 10;
constexpr int32_t kGlobalScope = -5;
constexpr int32_t kInstanceScope = -1;
constexpr double kMicrosecondsPerSecond = 1000000.0;
constexpr const char* kBackwardsText = "game_set_speed() - game time can't run backwards";

// A read that found nothing set answers undefined.
inline void UnsetToUndefined(RValue& result)
{
    if (result.Kind() == VALUE_UNSET) RValue_SetUndefined(&result);
}

// ---------------------------------------------------------------- events

void F_EventPerform(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    // The global object as self has no object whose event could run.
    PerformEventInstance(Instance_FromSelf(self), other, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

void F_EventUser(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    PerformEventInstance(Instance_FromSelf(self), other, kEventOther, Arg_GetInt32(args, 0) + kUserEventBase);
}

void F_EventPerformObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    PerformEventObject(self, other, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

void F_EventInherited(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    (void)result;
    (void)args;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    CObject* object = Object_FindByIndex(g_CurrentEventState.objectIndex);
    if (!object || !Object_Exists(object->m_parentIndex)) return;
    Event_Inherited(self, other);
}

// ---------------------------------------------------------------- alarms

void F_AlarmGet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const int32_t index = Arg_GetInt32(args, 0);
    self = Instance_FromSelf(self);
    Result_SetReal(result, self ? static_cast<double>(self->GetAlarm(index)) : -1.0);
}

void F_AlarmSet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const int32_t index = Arg_GetInt32(args, 0);
    const int32_t value = Arg_GetInt32(args, 1);
    self = Instance_FromSelf(self);
    if (self) self->SetAlarm(index, value);
}

// ---------------------------------------------------------------- variables by name

// The variable id of a name on an object: a built-in variable's index, else
// 100000 + its slot. Reads never make a slot (-1 when the name is unknown);
// writes find or make one.
int32_t IdForRead(TRObjectBase* object, const char* name)
{
    const int32_t builtin = Variable_FindBuiltin(name);
    if (builtin >= 0) return builtin;
    const int32_t slot = Variable_SlotByName(object, name);
    return slot >= 0 ? kVariableSlotBase + slot : -1;
}

int32_t IdForWrite(TRObjectBase* object, const char* name)
{
    const int32_t builtin = Variable_FindBuiltin(name);
    if (builtin >= 0) return builtin;
    const int32_t slot = Variable_SlotForName(object, name);
    return slot >= 0 ? kVariableSlotBase + slot : -1;
}

// Reads an instance's variable into `result`; unset and unknown give undefined.
void ReadInstanceVariable(CInstance* inst, const char* name, RValue& result)
{
    RValue_Free(&result);
    RValue_SetUndefined(&result);
    const int32_t id = IdForRead(inst, name);
    if (id < 0) return;
    if (!Variable_GetValue(inst, id, ARRAY_INDEX_NONE, &result)) {
        RValue_Free(&result);
        RValue_SetUndefined(&result);
        return;
    }
    UnsetToUndefined(result);
}

bool InstanceHasVariable(CInstance* inst, const char* name)
{
    RValue value;
    RValue_InitUnset(&value);
    ReadInstanceVariable(inst, name, value);
    const bool set = value.Kind() != VALUE_UNDEFINED;
    RValue_Free(&value);
    return set;
}

// A built-in variable the global built-ins may reach: only the global block.
// -1 for a name that is not built in, -2 for one of the instance block.
int32_t GlobalBuiltin(const char* name)
{
    const int32_t builtin = Variable_FindBuiltin(name);
    if (builtin < 0) return -1;
    return builtin >= InstanceBuiltinCount ? builtin : -2;
}

// Reads a global variable into `result`; unset and unknown give undefined.
void ReadGlobalVariable(const char* name, RValue& result)
{
    RValue_Free(&result);
    RValue_SetUndefined(&result);
    if (!g_pGlobal) return;
    const int32_t builtin = GlobalBuiltin(name);
    bool read = false;
    if (builtin >= 0) {
        read = Variable_GetBuiltin(nullptr, builtin, ARRAY_INDEX_NONE, &result);
    } else if (builtin == -1) {
        const int32_t slot = Variable_SlotByName(g_pGlobal, name);
        if (slot >= 0) read = Variable_GetGlobal(kVariableSlotBase + slot, ARRAY_INDEX_NONE, &result);
    }
    if (!read) {
        RValue_Free(&result);
        RValue_SetUndefined(&result);
        return;
    }
    UnsetToUndefined(result);
}

void F_VariableGlobalExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    RValue value;
    RValue_InitUnset(&value);
    ReadGlobalVariable(Arg_GetString(args, 0), value);
    const bool set = value.Kind() != VALUE_UNDEFINED;
    RValue_Free(&value);
    Result_SetBool(result, set);
}

void F_VariableGlobalGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    ReadGlobalVariable(Arg_GetString(args, 0), result);
}

void F_VariableGlobalSet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    if (!g_pGlobal) return;
    const char* name = Arg_GetString(args, 0);
    const int32_t builtin = GlobalBuiltin(name);
    if (builtin >= 0) {
        Variable_SetBuiltin(nullptr, builtin, ARRAY_INDEX_NONE, &args[1]);
        return;
    }
    if (builtin == -2) return;
    const int32_t slot = Variable_SlotForName(g_pGlobal, name);
    if (slot >= 0) Variable_SetGlobal(kVariableSlotBase + slot, ARRAY_INDEX_NONE, &args[1]);
}

struct ExistsSearch {
    const char* name;
    bool found;
};

bool StopWhenSet(CInstance* inst, void* context)
{
    auto* s = static_cast<ExistsSearch*>(context);
    s->found = InstanceHasVariable(inst, s->name);
    return !s->found;
}

void F_VariableInstanceExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    ExistsSearch search{Arg_GetString(args, 1), false};
    Instance_ForEachTarget(self, other, Arg_GetInt32(args, 0), StopWhenSet, &search);
    Result_SetBool(result, search.found);
}

void F_VariableInstanceGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    CInstance* inst = Instance_FindById(Arg_GetInt32(args, 0));
    if (!inst) {
        RValue_Free(&result);
        RValue_SetUndefined(&result);
        return;
    }
    ReadInstanceVariable(inst, Arg_GetString(args, 1), result);
}

void F_VariableInstanceSet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    CInstance* inst = Instance_FindById(Arg_GetInt32(args, 0));
    if (!inst) return;
    const int32_t id = IdForWrite(inst, Arg_GetString(args, 1));
    if (id >= 0) Variable_SetValue(inst, id, ARRAY_INDEX_NONE, &args[2]);
}

void AppendName(RValue& result, int32_t* count, const char* name)
{
    RValue* element = RValue_ArraySlotForWrite(&result, *count);
    if (!element) return;
    RValue_Release(element);
    RValue_SetString(element, name);
    ++*count;
}

void F_VariableInstanceGetNames(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    RValue_Free(&result);
    result.flags = 0;
    result.kind = VALUE_ARRAY;
    // No owner yet: the first value the result is stored into claims it.
    result.pArr = ArrayRef_Create(nullptr);

    const int32_t target = Arg_GetInt32(args, 0);
    TRObjectBase* object = nullptr;
    int32_t scope = kInstanceScope;
    if (target == kGlobalScope) {
        object = g_pGlobal;
        scope = kGlobalScope;
    } else {
        object = Instance_FindById(target);
    }
    if (!object) return;

    int32_t count = 0;
    for (int32_t slot = 0; object->m_slots && slot < object->m_slotCount; ++slot) {
        if (object->m_slots[slot].Kind() == VALUE_UNSET) continue;
        AppendName(result, &count, Variable_GetName(nullptr, scope, kVariableSlotBase + slot));
    }
    if (const CSlotMap* map = object->m_slotMap) {
        for (int32_t i = 0; i < map->m_capacity; ++i) {
            const CSlotMap::Entry& e = map->m_entries[i];
            if (e.hash == 0 || !e.value || e.value->Kind() == VALUE_UNSET) continue;
            AppendName(result, &count, Variable_GetName(nullptr, scope, kVariableSlotBase + e.key));
        }
    }
}

// ---------------------------------------------------------------- game speed

void F_GameGetSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const int32_t kind = Arg_GetInt32(args, 0);
    const double rate = g_FrameRateTimer.m_rate;
    if (!(rate > 0.0)) {
        Result_SetReal(result, 0.0);
        return;
    }
    Result_SetReal(result, kind == 0 ? rate : kMicrosecondsPerSecond / rate);
}

void F_GameSetSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const double value = Arg_GetReal(args, 0);
    const int32_t kind = Arg_GetInt32(args, 1);
    if (value < 0.0) {
        Error_Show(kBackwardsText, false);
        return;
    }
    if (value == 0.0) {
        g_FrameRateTimer.SetFrameRate(0.0);
        return;
    }
    if (kind == 0) g_FrameRateTimer.SetFrameRate(value);
    else if (kind == 1) g_FrameRateTimer.SetFrameRate(kMicrosecondsPerSecond / value);
}

const BuiltinTableRow kEventBuiltins[] = {
    {"event_perform", F_EventPerform, 2},
    {"event_user", F_EventUser, 1},
    {"event_perform_object", F_EventPerformObject, 3},
    {"event_inherited", F_EventInherited, 0},
    {"alarm_get", F_AlarmGet, 1},
    {"alarm_set", F_AlarmSet, 2},
    {"variable_global_exists", F_VariableGlobalExists, 1},
    {"variable_global_get", F_VariableGlobalGet, 1},
    {"variable_global_set", F_VariableGlobalSet, 2},
    {"variable_instance_exists", F_VariableInstanceExists, 2},
    {"variable_instance_get", F_VariableInstanceGet, 2},
    {"variable_instance_set", F_VariableInstanceSet, 3},
    {"variable_instance_get_names", F_VariableInstanceGetNames, 1},
    {"game_get_speed", F_GameGetSpeed, 1},
    {"game_set_speed", F_GameSetSpeed, 2},
};

}  // namespace

void Event_Inherited(CInstance* self, CInstance* other)
{
    const CurrentEventState& current = g_CurrentEventState;
    CObject* object = Object_FindByIndex(current.objectIndex);
    if (!object) return;
    // A parent index that names no object performs nothing.
    PerformEventObject(self, other, object->m_parentIndex, current.eventType, current.eventNumber);
}

void Event_RegisterBuiltins() { Function_AddTable(kEventBuiltins, 0); }
