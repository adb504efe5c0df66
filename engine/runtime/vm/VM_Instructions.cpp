// The stack, control, call and with-block instructions of the interpreter.
#include <cstring>
#include <vector>

#include "runtime/Args.h"
#include "runtime/Args_Scratch.h"
#include "runtime/Array_Ref.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Code_Unit.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/Profiler.h"
#include "runtime/Script_Error.h"
#include "runtime/Script_Frame.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Main.h"
#include "runtime/Variable_Names.h"
#include "runtime/Variable_Table.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Object.h"
#include "runtime/vm/Code_Format.h"
#include "runtime/vm/VM_Call.h"
#include "runtime/vm/VM_Debug.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Hooks.h"
#include "runtime/vm/VM_Listing.h"
#include "runtime/vm/VM_Operators.h"
#include "runtime/vm/VM_Switches.h"

namespace {

CInstance* AsInstance(TRObjectBase* o) { return reinterpret_cast<CInstance*>(o); }

int32_t PopInt(uint8_t*& sp)
{
    int32_t v;
    memcpy(&v, sp, 4);
    sp += 4;
    return v;
}

uint8_t* PushValue(uint8_t* sp, const RValue& v)
{
    sp -= 16;
    memcpy(sp, &v, 16);
    return sp;
}

// The stack is 4-byte granular, so a value on it may start on any 4-byte
// boundary: values are moved in and out of it, never used in place.
RValue ValueAt(const uint8_t* at)
{
    RValue v;
    memcpy(&v, at, 16);
    return v;
}

// Built-ins take their arguments as an array of values: above an odd
// number of 4-byte items the block moves 4 bytes down to an 8-byte
// boundary for the call (the caller's stack above it is unchanged).
RValue* AlignedArguments(uint8_t* sp, int32_t n)
{
    const uintptr_t shift = reinterpret_cast<uintptr_t>(sp) & 7;
    if (shift) memmove(sp - shift, sp, 16 * (size_t)n);
    return reinterpret_cast<RValue*>(sp - shift);
}

uint8_t* Jump(VMExec* exec, int32_t target, uint8_t* sp)
{
    // A target must start an instruction: the words of inline operands
    // have no map entry.
    if (target < 0 || target > exec->size || exec->indexMap[target / 4] < 0) {
        VM_Error("%s: jump to offset %d outside the code", exec->name, target);
        return sp;
    }
    exec->pc = target;
    exec->nextIndex = exec->indexMap[target / 4];
    return sp;
}

// Every 4,096th branch keeps the window's messages flowing.
void CountBranch() { VM_CountBranch(); }

// ---------------------------------------------------------------- variable access

bool GetOn(TRObjectBase* o, int32_t id, int32_t index, RValue* out)
{
    if (!o) return false;
    if (id >= kVariableBuiltinLimit) return Variable_GetObjectSlot(o, id, index, out);
    return Variable_GetBuiltin(AsInstance(o), id, index, out);
}

bool SetOn(TRObjectBase* o, int32_t id, int32_t index, RValue* v)
{
    if (!o) return false;
    if (id >= kVariableBuiltinLimit) {
        Variable_SetObjectSlot(o, id, index, v);
        return true;
    }
    return Variable_SetBuiltin(AsInstance(o), id, index, v);
}

// The member (slot number) of an object or along its prototype chain,
// without making it.
RValue* FindMember(TRObjectBase* o, int32_t slot)
{
    for (int guard = 0; o && guard < 10000; o = o->m_prototype, ++guard)
        if (RValue* v = o->PeekSlot(slot)) return v;
    return nullptr;
}

bool IsAccessor(const RValue* v)
{
    return v && v->Kind() == VALUE_OBJECT && v->pObj && v->pObj->m_kind == OBJECT_KIND_ACCESSOR;
}

// The object of a -9/-10 target; null after a thrown error (or, for a
// tolerated bad reference, with *tolerated set).
TRObjectBase* TargetObject(const RValue* target, RValue* converted, const char* text, bool* tolerated)
{
    *tolerated = false;
    const uint32_t k = target->Kind();
    if ((k == VALUE_OBJECT || k == VALUE_PTR) && target->pObj) return target->pObj;
    if (k == VALUE_UNDEFINED || k == VALUE_UNSET) {
        if (g_VMSwitches.badRefsIgnore) {
            *tolerated = true;
            return nullptr;
        }
        if (k == VALUE_UNDEFINED) JS_ThrowTypeError(text);
        else JS_ThrowReferenceError(text);
        return nullptr;
    }
    RValue_InitUnset(converted);
    if (JS_ToObject(converted, target) != 0 || converted->Kind() != VALUE_OBJECT) {
        JS_ThrowTypeError("unable to convert to object");
        return nullptr;
    }
    return converted->pObj;
}

struct VarOperands {
    int32_t id;
    int32_t instance;
    int32_t index;
    RValue target;
    RValue key;
};

// Takes the array index, the instance and the -9/-10 values from the stack.
uint8_t* TakeOperands(uint32_t word, const uint8_t* operand, uint8_t* sp, VarOperands& op, bool withTargets = true)
{
    uint32_t ref;
    if (word & kInstructionHasOperand) memcpy(&ref, operand, 4);
    else ref = kVarRefNoIndex | kVarRefImmediate | kVarRefIdMask;
    op.id = (word & kInstructionHasOperand) ? (int32_t)(ref & kVarRefIdMask) : -1;
    op.index = ARRAY_INDEX_NONE;
    if (!(ref & kVarRefNoIndex)) op.index = PopInt(sp);
    op.instance = (ref & kVarRefImmediate) ? VM_Immediate(word) : PopInt(sp);
    if (ref & kVarRefInstanceId) op.instance += 100000;
    RValue_InitUnset(&op.target);
    RValue_InitUnset(&op.key);
    if (!withTargets) return sp;
    if (op.instance == -9 || op.instance == -10) {
        memcpy(&op.target, sp, 16);
        sp += 16;
    }
    if (op.instance == -10) {
        memcpy(&op.key, sp, 16);
        sp += 16;
    }
    return sp;
}

const char* VariableName(VMExec* exec, int32_t instance, int32_t id)
{
    const char* n = Variable_GetName(exec->name, instance, id);
    return n ? n : "<unknown>";
}

// The object name of the running self, for messages.
const char* SelfObjectName(VMExec* exec)
{
    const VMWorldHooks& w = VM_WorldHooks();
    const int32_t index = w.objectIndexOf ? w.objectIndexOf(exec->self) : -1;
    const char* name = index >= 0 && w.objectName ? w.objectName(index) : nullptr;
    return name ? name : "<unknown_object>";
}

// The text of a -9 or -10 target that is no object.
void UnresolvedText(VMExec* exec, const VarOperands& op, char* text, size_t size)
{
    if (op.instance == -9)
        snprintf(text, size, "Variable %s.%s(%d, %d) cannot be resolved.", SelfObjectName(exec),
                 VariableName(exec, -9, op.id), op.id, op.index);
    else
        snprintf(text, size, "Variable %s[%s](%d, %d) cannot be resolved.", SelfObjectName(exec), "<key>", op.id,
                 op.index);
}

// The packed array index an array-style key gives (its number, truncated).
int32_t PackedKey(const RValue& key) { return (int32_t)(key.Kind() == VALUE_INT32 ? key.v32 : key.val); }

bool ReadArgument(VMExec* exec, int32_t id, RValue* out)
{
    const int32_t up = (id >> 8) & 0xFF, n = id & 0xFF;
    if (up == 0) {
        if (n >= g_ArgumentCount || !g_Arguments) return false;
        RValue_Copy(out, &g_Arguments[n]);
        return true;
    }
    TRObjectBase* o = exec->locals;
    for (int32_t k = 0; k < up && o; ++k) o = o->m_scopeLink;
    RValue* argsObject = o ? o->PeekSlot(0) : nullptr;
    if (!argsObject || argsObject->Kind() != VALUE_OBJECT || !argsObject->pObj) return false;
    RValue* store = argsObject->pObj->PeekSlot(1);
    if (!store || store->Kind() != VALUE_OBJECT || !store->pObj) return false;
    RValue* v = store->pObj->PeekSlot(n);
    if (!v) return false;
    RValue_Copy(out, v);
    return true;
}

// Reads the variable as the instance value says; false when it failed.
bool ReadVariable(VMExec* exec, VarOperands& op, RValue* out, bool* noInstance)
{
    const int32_t id = op.id, index = op.index;
    switch (op.instance) {
    case -1: return GetOn(exec->self, id, index, out);
    case -2: return GetOn(exec->other, id, index, out);
    case -4: *noInstance = true; return false;
    case -5: return Variable_GetGlobal(id, index, out);
    case -6:
        if (Variable_IsScopedGlobal(id)) return Variable_GetGlobal(id, index, out);
        return GetOn(exec->self, id, index, out);
    case -7:
        if (!exec->locals) return false;
        return Variable_GetObjectSlot(exec->locals, id, index, out);
    case -8:
        if (exec->locals && id >= kVariableSlotBase) {
            if (RValue* slot = exec->locals->SlotByIndex(id - kVariableSlotBase)) {
                if (index == ARRAY_INDEX_NONE) {
                    RValue_Copy(out, slot);
                    return true;
                }
                return RValue_GetArrayElement(out, slot, index);
            }
        }
        return GetOn(exec->self, id, index, out);
    case -9:
    case -10: {
        char text[256];
        UnresolvedText(exec, op, text, sizeof text);
        if (op.instance == -10 && op.target.Kind() == VALUE_ARRAY)
            return RValue_GetArrayElement(out, &op.target, PackedKey(op.key));
        RValue converted;
        bool tolerated;
        TRObjectBase* o = TargetObject(&op.target, &converted, text, &tolerated);
        if (!o) {
            if (tolerated && op.instance == -9) RValue_SetUndefined(out);
            return tolerated;
        }
        if (op.instance == -9) {
            RValue* v = FindMember(o, id - kVariableSlotBase);
            if (!v) RValue_SetUndefined(out);
            else if (IsAccessor(v)) JS_CallGetter(o, out, v);
            else RValue_Copy(out, v);
        } else {
            RValue keyText;
            RValue_InitUnset(&keyText);
            if (JS_ToString(&keyText, &op.key) == 0 && RValue_GetStringText(&keyText))
                JS_GetPropertyValue(o, out, RValue_GetStringText(&keyText));
            else
                RValue_SetUndefined(out);
            RValue_Free(&keyText);
        }
        if (converted.Kind() == VALUE_OBJECT) RValue_Free(&converted);
        return true;
    }
    case -11: return Variable_GetScoped(id, index, out);
    case -12:
        for (TRObjectBase* o = exec->locals; o; o = o->m_scopeLink) {
            RValue* slot = id >= kVariableSlotBase ? o->PeekSlot(id - kVariableSlotBase) : nullptr;
            if (slot && slot->Kind() != VALUE_UNSET) {
                if (index == ARRAY_INDEX_NONE) RValue_Copy(out, slot);
                else return RValue_GetArrayElement(out, slot, index);
                return true;
            }
        }
        return false;
    case -13: return ReadArgument(exec, id, out);
    case -14: RValue_InitUnset(out); return true;
    default:
        if (op.instance < -14) {
            *noInstance = true;
            return false;
        }
        if (!VM_WorldHooks().getOnTarget) {
            *noInstance = true;
            return false;
        }
        return VM_WorldHooks().getOnTarget(op.instance, id, index, out, noInstance);
    }
}

// The read of a push: the value is made in `out`, off the stack, since the
// 4-byte items below can leave the stack pointer unaligned for a value.
uint8_t* ReadPushed(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec, RValue* out)
{
    GC_PushContext(nullptr);
    VarOperands op;
    sp = TakeOperands(word, operand, sp, op);
    sp -= 16;
    RValue_InitUnset(out);
    bool noInstance = false;
    g_ArrayIndexError.flag = false;
    const bool ok = ReadVariable(exec, op, out, &noInstance);
    RValue_Free(&op.target);
    RValue_Free(&op.key);
    GC_PopContext();
    if (JS_Unwinding()) return sp;
    if (ok && out->Kind() == VALUE_UNSET) {
        if (!GC_IsEnabled()) {
            VM_Error("Variable %s.%s(%d, %d) not set before reading it.", SelfObjectName(exec),
                     VariableName(exec, op.instance, op.id), op.id, op.index);
        } else if (op.instance == -9 || op.instance == -10) {
            RValue_SetUndefined(out);
        }
        return sp;
    }
    if (ok) return sp;
    if (g_ArrayIndexError.flag) {
        VM_Error("Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                 g_ArrayIndexError.i, g_ArrayIndexError.j, g_ArrayIndexError.rowCount, g_ArrayIndexError.rowLength,
                 op.instance, VariableName(exec, op.instance, op.id), op.id, op.index);
    } else if (noInstance) {
        const char* name = VM_WorldHooks().objectName ? VM_WorldHooks().objectName(op.instance) : nullptr;
        VM_Error("Unable to find any instance for object index '%d' name '%s'", op.instance,
                 name ? name : "<undefined>");
    } else {
        int32_t shown = op.instance;
        if (shown == -1 && VM_WorldHooks().objectIndexOf) shown = VM_WorldHooks().objectIndexOf(exec->self);
        VM_Error("Push :: Execution Error - Variable Get %d.%s(%d, %d)", shown,
                 VariableName(exec, op.instance, op.id), op.id, op.index);
    }
    RValue_InitUnset(out);
    return sp;
}

uint8_t* PushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    RValue value;
    sp = ReadPushed(word, sp, operand, exec, &value);
    memcpy(sp, &value, 16);
    return sp;
}

// An argument of the running call (instance -13, no index, own frame): the
// copy is pushed at once; a missing or unset one takes the full road for
// its error.
uint8_t* PushArgument(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    uint32_t ref;
    memcpy(&ref, operand, 4);
    const int32_t n = (int32_t)(ref & kVarRefIdMask);
    if (n >= g_ArgumentCount || !g_Arguments) return PushVariable(word, sp, operand, exec);
    // Arguments sit on the value stack, not always aligned for a value.
    RValue held, value;
    memcpy(&held, &g_Arguments[n], 16);
    if (held.Kind() == VALUE_UNSET) return PushVariable(word, sp, operand, exec);
    RValue_Copy(&value, &held);
    sp -= 16;
    memcpy(sp, &value, 16);
    return sp;
}

// ---------------------------------------------------------------- Push

uint8_t* Push(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    const uint32_t t = VM_FirstType(word);
    if (t == VM_TYPE_VARIABLE) return PushVariable(word, sp, operand, exec);
    if (t == VM_TYPE_SHORT) {
        const int32_t v = VM_Immediate(word);
        sp -= 4;
        memcpy(sp, &v, 4);
        return sp;
    }
    if (t > VM_TYPE_DEBUG_TEXT) return sp;
    if (!(word & kInstructionHasOperand)) {
        VM_Error("%s: push of type %u at offset %d has no operand", exec->name, t, exec->current);
        return sp;
    }
    if (t == VM_TYPE_STRING || t == VM_TYPE_DEBUG_TEXT) {
        int32_t index;
        memcpy(&index, operand, 4);
        StringRef* s = nullptr;
        if (t == VM_TYPE_STRING) {
            const char* text = VM_ShellHooks().stringText ? VM_ShellHooks().stringText(index) : nullptr;
            s = StringRef_CreateCopy(text ? text : "");
        } else if (const auto table = VM_DebugState().conditionText) {
            // A debugger text: null unless a condition's table has it.
            if (const char* text = table(index)) s = StringRef_CreateCopy(text);
        }
        sp -= 8;
        memcpy(sp, &s, 8);
        return sp;
    }
    // Fixed-size copies: a copy of a variable length becomes a string move
    // whose start-up costs more than the push itself.
    if (VM_OperandSize(t) == 8) {
        sp -= 8;
        memcpy(sp, operand, 8);
    } else {
        sp -= 4;
        memcpy(sp, operand, 4);
    }
    return sp;
}

uint8_t* DoPushImmediate(uint32_t word, uint8_t* sp, const uint8_t*, VMExec*)
{
    const int32_t v = VM_Immediate(word);
    sp -= 4;
    memcpy(sp, &v, 4);
    return sp;
}

uint32_t OperandId(uint32_t word, const uint8_t* operand)
{
    if (!(word & kInstructionHasOperand)) return 0;
    uint32_t ref;
    memcpy(&ref, operand, 4);
    return ref & kVarRefIdMask;
}

uint8_t* DoPushLocal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    const int32_t id = (int32_t)OperandId(word, operand);
    RValue* slot = exec->locals && id >= kVariableSlotBase ? exec->locals->PeekSlot(id - kVariableSlotBase) : nullptr;
    RValue out;
    if (!slot || slot->Kind() == VALUE_UNSET) {
        RValue_SetUndefined(&out);
        sp = PushValue(sp, out);
        VM_Error("local variable %s(%d, %d) not set before reading it.", VariableName(exec, -7, id), id,
                 (int)ARRAY_INDEX_NONE);
        return sp;
    }
    RValue_Copy(&out, slot);
    return PushValue(sp, out);
}

uint8_t* DoPushGlobal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    const int32_t id = (int32_t)OperandId(word, operand);
    RValue* slot = g_pGlobal && id >= kVariableSlotBase ? g_pGlobal->PeekSlot(id - kVariableSlotBase) : nullptr;
    RValue out;
    if (!slot || slot->Kind() == VALUE_UNSET) {
        RValue_SetUndefined(&out);
        sp = PushValue(sp, out);
        VM_Error("global variable name '%s' index (%d) not set before reading it.", VariableName(exec, -5, id), id);
        return sp;
    }
    RValue_Copy(&out, slot);
    return PushValue(sp, out);
}

uint8_t* DoPushBuiltin(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec*)
{
    const int32_t id = (int32_t)OperandId(word, operand);
    RValue out;
    memset(&out, 0, sizeof out);
    if (id >= g_BuiltinVariableCount) {
        sp = PushValue(sp, out);
        VM_Error("DoPushBuiltin :: variable index is out of range %d max is %d", id, g_BuiltinVariableCount);
        return sp;
    }
    Variable_GetBuiltin(nullptr, id, ARRAY_INDEX_NONE, &out);
    return PushValue(sp, out);
}

// ---------------------------------------------------------------- Pop

bool WriteVariable(VMExec* exec, VarOperands& op, RValue* v)
{
    const int32_t id = op.id, index = op.index;
    switch (op.instance) {
    case -1: return SetOn(exec->self, id, index, v);
    case -2: return SetOn(exec->other, id, index, v);
    case -3:
    case -4:
        VM_Error("Pop :: Execution Error - Variable references invalid object (%d).%s", op.instance,
                 VariableName(exec, op.instance, id));
        return true;
    case -5: Variable_SetGlobal(id, index, v); return true;
    case -6:
    case -8:
        if (op.instance == -8 && exec->locals && id >= kVariableSlotBase) {
            Variable_SetObjectSlot(exec->locals, id, index, v);
            return true;
        }
        if (Variable_IsScopedGlobal(id)) {
            Variable_SetGlobal(id, index, v);
            return true;
        }
        return SetOn(exec->self, id, index, v);
    case -7:
        if (exec->locals) Variable_SetObjectSlot(exec->locals, id, index, v);
        return true;
    case -9:
    case -10: {
        char text[256];
        UnresolvedText(exec, op, text, sizeof text);
        if (op.instance == -10 && op.target.Kind() == VALUE_ARRAY) {
            RValue_SetArrayElement(&op.target, v, PackedKey(op.key));
            return true;
        }
        RValue converted;
        bool tolerated;
        TRObjectBase* o = TargetObject(&op.target, &converted, text, &tolerated);
        if (!o) return true;
        if (op.instance == -9) {
            RValue* found = FindMember(o, id - kVariableSlotBase);
            if (IsAccessor(found)) {
                JS_CallSetter(o, v, found);
            } else {
                RValue* slot = o->PeekSlot(id - kVariableSlotBase);
                const bool wasUnset = !slot || slot->Kind() == VALUE_UNSET;
                if (wasUnset && !o->IsExtensible()) {
                    if (slot) RValue_SetUndefined(slot);
                } else if (!wasUnset && !(slot->flags & 4)) {
                    // read-only member: unchanged
                } else {
                    if (!slot) slot = o->GetSlot(id - kVariableSlotBase);
                    GC_PushContext(o);
                    RValue_Free(slot);
                    RValue_Copy(slot, v);
                    if (wasUnset) slot->flags = RVALUE_FLAGS_PLAIN_PROPERTY;
                    GC_PopContext();
                }
            }
        } else {
            RValue keyText;
            RValue_InitUnset(&keyText);
            if (JS_ToString(&keyText, &op.key) != 0 || !RValue_GetStringText(&keyText)) {
                JS_ThrowTypeError("could not convert array-style access key to a string");
            } else {
                JS_Put(o, v, RValue_GetStringText(&keyText), false);
            }
            RValue_Free(&keyText);
        }
        if (converted.Kind() == VALUE_OBJECT) RValue_Free(&converted);
        return true;
    }
    case -11: Variable_SetScoped(id, index, v); return true;
    case -12:
        for (TRObjectBase* o = exec->locals; o; o = o->m_scopeLink) {
            RValue* slot = id >= kVariableSlotBase ? o->PeekSlot(id - kVariableSlotBase) : nullptr;
            if (slot && slot->Kind() != VALUE_UNSET) {
                Variable_SetObjectSlot(o, id, index, v);
                return true;
            }
        }
        return true;
    case -13: {
        const int32_t up = (id >> 8) & 0xFF, n = id & 0xFF;
        if (up == 0 && n < g_ArgumentCount && g_Arguments) {
            RValue_Free(&g_Arguments[n]);
            RValue_Copy(&g_Arguments[n], v);
            return true;
        }
        VM_Error("Unable to find any instance for argument scope '%d / %d'", up, n);
        return true;
    }
    default:
        if (op.instance < -13) {
            VM_Error("Pop :: Execution Error - Variable references invalid object (%d).%s", op.instance,
                     VariableName(exec, op.instance, id));
            return true;
        }
        return VM_WorldHooks().setOnTarget && VM_WorldHooks().setOnTarget(op.instance, id, index, v);
    }
}

// Reads the value to store from the stack by the pop's second type.
bool TakeStoreValue(uint32_t t1, uint32_t t2, uint8_t*& sp, RValue* v)
{
    switch (t2) {
    case VM_TYPE_DOUBLE: memcpy(&v->val, sp, 8); v->kind = VALUE_REAL; v->flags = 0; sp += 8; return true;
    case VM_TYPE_INT: v->val = PopInt(sp); v->kind = VALUE_REAL; v->flags = 0; return true;
    case VM_TYPE_LONG: {
        int64_t l;
        memcpy(&l, sp, 8);
        sp += 8;
        v->flags = 0;
        if (t1 == VM_TYPE_INT) {
            v->val = (double)l;
            v->kind = VALUE_REAL;
        } else {
            v->v64 = l;
            v->kind = VALUE_INT64;
        }
        return true;
    }
    case VM_TYPE_BOOL: v->val = PopInt(sp) ? 1.0 : 0.0; v->kind = VALUE_BOOL; v->flags = 0; return true;
    case VM_TYPE_VARIABLE: memcpy(v, sp, 16); sp += 16; return true;
    case VM_TYPE_STRING: {
        StringRef* s;
        memcpy(&s, sp, 8);
        sp += 8;
        v->v64 = 0;
        v->pStr = s;
        v->flags = 0;
        v->kind = VALUE_STRING;
        return true;
    }
    case VM_TYPE_UNSET: RValue_SetUndefined(v); return true;
    default: return false;
    }
}

uint8_t* Reorder(uint32_t word, uint8_t* sp)
{
    const int item = VM_StackItemSize(VM_SecondType(word));
    const int distance = (int)(word & 0xFF) * 4;
    if (item <= 0 || distance <= 0 || item > 16) return sp;
    uint8_t held[16];
    memcpy(held, sp, (size_t)item);
    memmove(sp, sp + item, (size_t)distance);
    memcpy(sp + distance, held, (size_t)item);
    return sp;
}

uint8_t* DeleteVariable(VMExec* exec, VarOperands& op, uint8_t* sp)
{
    bool answer = false;
    switch (op.instance) {
    case -7: {
        RValue* slot = exec->locals ? exec->locals->PeekSlot(op.id - kVariableSlotBase) : nullptr;
        answer = slot && slot->Kind() == VALUE_UNDEFINED;
        break;
    }
    case -9:
    case -10: {
        if (op.target.Kind() == VALUE_UNSET || !(op.target.Kind() == VALUE_OBJECT && op.target.pObj)) {
            JS_ThrowReferenceError("Cannot find variable to delete");
            break;
        }
        TRObjectBase* o = op.target.pObj;
        const char* name = nullptr;
        RValue keyText;
        RValue_InitUnset(&keyText);
        if (op.instance == -10 && JS_ToString(&keyText, &op.key) == 0) name = RValue_GetStringText(&keyText);
        if (op.instance == -9) name = Variable_GetName(exec->name, -9, op.id);
        RValue r;
        RValue_SetUndefined(&r);
        if (o->m_deleteProperty && name) o->m_deleteProperty(o, &r, name, false);
        answer = r.Kind() == VALUE_BOOL || r.Kind() == VALUE_REAL ? r.val != 0 : false;
        RValue_Free(&keyText);
        break;
    }
    case -11:
    case -12: {
        TRObjectBase* o = op.instance == -12 ? exec->locals : ObjectBase_GlobalScope();
        for (; o; o = o->m_scopeLink) {
            RValue* slot = o->PeekSlot(op.id - kVariableSlotBase);
            if (slot && slot->Kind() != VALUE_UNSET) {
                answer = (slot->flags & 2) != 0;
                RValue_Release(slot);
                break;
            }
        }
        break;
    }
    default: break;
    }
    RValue_Free(&op.target);
    RValue_Free(&op.key);
    RValue r;
    r.val = answer ? 1.0 : 0.0;
    r.flags = 0;
    r.kind = VALUE_BOOL;
    return PushValue(sp, r);
}

uint8_t* Pop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    const uint32_t t1 = VM_FirstType(word), t2 = VM_SecondType(word);
    if (t1 == VM_TYPE_SHORT) return Reorder(word, sp);
    if (t1 != VM_TYPE_INT && t1 != VM_TYPE_VARIABLE) {
        VM_Error("Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    VarOperands op;
    RValue v;
    RValue_InitUnset(&v);
    if (t1 == VM_TYPE_INT) {
        if (!TakeStoreValue(t1, t2, sp, &v)) {
            VM_Error("Pop :: Execution Engine");
            return sp;
        }
        sp = TakeOperands(word, operand, sp, op, false);
    } else {
        sp = TakeOperands(word, operand, sp, op);
        if (t2 == VM_TYPE_DELETE) return DeleteVariable(exec, op, sp);
        if (!TakeStoreValue(t1, t2, sp, &v)) {
            VM_Error("Pop :: Execution Engine");
            return sp;
        }
    }
    uint32_t ref = 0;
    if (word & kInstructionHasOperand) memcpy(&ref, operand, 4);
    if (ref & kVarRefClearFlag) v.flags &= ~2u;
    if (GC_IsEnabled() && v.Kind() == VALUE_UNSET) {
        char text[256];
        snprintf(text, sizeof text, "Attempting to set variable %s to an invalid value",
                 VariableName(exec, op.instance, op.id));
        JS_ThrowReferenceError(text);
    } else {
        g_ArrayIndexError.flag = false;
        if (!WriteVariable(exec, op, &v)) {
            if (g_ArrayIndexError.flag)
                VM_Error("Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                         g_ArrayIndexError.i, g_ArrayIndexError.j, g_ArrayIndexError.rowCount,
                         g_ArrayIndexError.rowLength, op.instance, VariableName(exec, op.instance, op.id), op.id,
                         op.index);
            else
                VM_Error("Pop :: Execution Error - Variable set failed %s - read only variable?",
                         VariableName(exec, op.instance, op.id));
        }
    }
    RValue_Free(&op.target);
    RValue_Free(&op.key);
    RValue_Release(&v);
    return sp;
}

uint8_t* PopLocalFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    uint32_t ref;
    memcpy(&ref, operand, 4);
    int32_t index = ARRAY_INDEX_NONE;
    if (!(ref & kVarRefNoIndex)) index = PopInt(sp);
    if (!(ref & kVarRefImmediate)) sp += 4;
    (void)word;
    RValue v = ValueAt(sp);
    if (exec->locals) Variable_SetObjectSlot(exec->locals, (int32_t)(ref & kVarRefIdMask), index, &v);
    RValue_Free(&v);
    return sp + 16;
}

uint8_t* ConvIntToVar(uint32_t, uint8_t* sp, const uint8_t*, VMExec*)
{
    const int32_t i = PopInt(sp);
    RValue v;
    RValue_InitReal(&v, i);
    return PushValue(sp, v);
}

// ---------------------------------------------------------------- dup, popz, break

uint8_t* DoDup(uint32_t word, uint8_t* sp, const uint8_t*, VMExec*)
{
    const uint32_t t = (word >> 16) & 0xFF;
    if (t >= 7) return sp;
    if ((word >> 8) & 0xFF) {
        if (t != VM_TYPE_VARIABLE) {
            Script_Error("Argument type %d currently unhandled by DoDup swap mode", (int)t);
            return sp;
        }
        const int e = (int)(word & 0xF), f = (int)((word >> 4) & 0xF);
        if (e == 0 || f == 0) return sp;
        uint8_t held[16 * 15];
        memcpy(held, sp, 16 * (size_t)f);
        memmove(sp, sp + 16 * f, 16 * (size_t)e);
        memcpy(sp + 16 * e, held, 16 * (size_t)f);
        return sp;
    }
    const int count = (int)(word & 0xFF) + 1;
    const int item = VM_StackItemSize(t);
    const size_t bytes = (size_t)item * (size_t)count;
    uint8_t* from = sp;
    sp -= bytes;
    for (int i = 0; i < count; ++i) {
        uint8_t* src = from + (size_t)item * i;
        uint8_t* dst = sp + (size_t)item * i;
        if (t == VM_TYPE_VARIABLE) {
            const RValue held = ValueAt(src);
            RValue copy;
            RValue_Copy(&copy, &held);
            memcpy(dst, &copy, sizeof copy);
        } else if (t == VM_TYPE_STRING) {
            StringRef* s;
            memcpy(&s, src, 8);
            StringRef* c = StringRef_CreateCopy(s && s->m_text ? s->m_text : "");
            memcpy(dst, &c, 8);
        } else {
            memcpy(dst, src, (size_t)item);
        }
    }
    return sp;
}

uint8_t* DoPopNull(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    if (word >= 0xFF000000u) {
        const int32_t kind = VM_Immediate(word);
        if (kind == -1) {
            int32_t i;
            memcpy(&i, sp, 4);
            if (i < 0) VM_Error("Array index must be positive");
            else if (i > 31999) VM_Error("Array index must be < %d", 32000);
        } else if (kind == 0) {
            sp = VM_Break(sp, exec);
        }
        return sp;
    }
    switch (VM_FirstType(word)) {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_LONG: return sp + 8;
    case VM_TYPE_VARIABLE: {
        RValue v = ValueAt(sp);
        if (v.Kind() == VALUE_UNSET) {
            JS_ThrowReferenceError("DoPopNull : Could not find variable");
            return sp + 16;
        }
        RValue_Free(&v);
        return sp + 16;
    }
    case VM_TYPE_STRING: {
        StringRef* s;
        memcpy(&s, sp, 8);
        if (s) s->Release();
        return sp + 8;
    }
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT:
    case VM_TYPE_BOOL: return sp + 4;
    default: return sp;
    }
}

// ---------------------------------------------------------------- branches

uint8_t* DoBranch(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    CountBranch();
    return Jump(exec, exec->current + 4 * VM_BranchWords(word), sp);
}

uint8_t* DoBranchTrue(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    CountBranch();
    const int32_t b = PopInt(sp);
    return b ? Jump(exec, exec->current + 4 * VM_BranchWords(word), sp) : sp;
}

uint8_t* DoBranchFalse(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    CountBranch();
    const int32_t b = PopInt(sp);
    return b ? sp : Jump(exec, exec->current + 4 * VM_BranchWords(word), sp);
}

// ---------------------------------------------------------------- calls

uint8_t* CallBuiltin(int32_t k, int32_t n, uint8_t* sp, VMExec* exec)
{
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    Function_GetInfo(k, &entry, &routine, nullptr, nullptr);
    if (!routine) {
        VM_Error("%s: call of unknown built-in function %d", exec->name, k);
        return sp;
    }
    ProfileScope marker(kProfileBuiltin, k);
    ScriptFrame frame;
    ScriptFrame_Push(&frame, entry->name);
    frame.line = -1;
    RValue result;
    RValue_SetUndefined(&result);
    RValue* args = AlignedArguments(sp, n);
    const char* previous = Builtin_SetCurrent(entry->name);
    GC_PushContext(nullptr);
    routine(result, AsInstance(exec->self), AsInstance(exec->other), n, args);
    GC_PopContext();
    Builtin_SetCurrent(previous);
    g_VMCurrent = exec;
    ScratchArena_Reset();
    ScriptFrame_Pop(&frame);
    if (JS_Unwinding()) {
        RValue_Free(&result);
        return sp;
    }
    for (int32_t i = 0; i < n; ++i) RValue_Free(&args[i]);
    sp += 16 * (size_t)n;
    return PushValue(sp, result);
}

uint8_t* CallExtension(int32_t index, int32_t n, uint8_t* sp)
{
    RValue result;
    result.val = 0;
    result.flags = 0;
    result.kind = VALUE_REAL;
    RValue* args = AlignedArguments(sp, n);
    if (ExtensionCaller call = Code_ExtensionCaller()) call(index, n, args, &result);
    for (int32_t i = 0; i < n; ++i) RValue_Free(&args[i]);
    sp += 16 * (size_t)n;
    return PushValue(sp, result);
}

// A callv target that is no method object: an error, or with bad
// references tolerated the call is dropped (undefined in the arguments'
// place).
uint8_t* InvalidCallee(const RValue& callee, const RValue& selfValue, int32_t n, uint8_t* sp)
{
    if (!g_VMSwitches.badRefsIgnore) {
        if (callee.Kind() == VALUE_UNSET) JS_ThrowReferenceError("Invalid callv target");
        else JS_ThrowTypeError("Invalid callv target #2");
        return sp;
    }
    RValue c = callee, s = selfValue;
    RValue_Free(&c);
    RValue_Free(&s);
    sp += 32;
    for (int32_t i = 0; i < n; ++i) {
        RValue v = ValueAt(sp + 16 * (size_t)i);
        RValue_Free(&v);
    }
    RValue undefined;
    RValue_SetUndefined(&undefined);
    return PushValue(sp + 16 * (size_t)n, undefined);
}

// The self of a method call: its bound self, else the popped self value
// (an object as it is, anything else converted); null after the error.
TRObjectBase* CallSelf(CScriptRef* f, const RValue& selfValue)
{
    if (f->m_value2.Kind() == VALUE_OBJECT && f->m_value2.pObj) return f->m_value2.pObj;
    if ((selfValue.Kind() == VALUE_OBJECT || selfValue.Kind() == VALUE_PTR) && selfValue.pObj) return selfValue.pObj;
    RValue converted;
    RValue_InitUnset(&converted);
    if (JS_ToObject(&converted, &selfValue) != 0 || converted.Kind() != VALUE_OBJECT) {
        VM_Error("could not convert rvalue of kind=%d to object", (int)selfValue.Kind());
        return nullptr;
    }
    return converted.pObj;
}

// The holder of a bound method's bound arguments (in its slots), or null.
TRObjectBase* BoundArguments(CScriptRef* f)
{
    if (f->m_value2.Kind() != VALUE_OBJECT || !f->m_value2.pObj) return nullptr;
    RValue* bound = f->FindSlotByName("[[BoundArgs]]");
    if (!bound || bound->Kind() != VALUE_OBJECT || !bound->pObj) return nullptr;
    RValue* holder = bound->pObj->SlotByIndex(1);
    return holder && holder->Kind() == VALUE_OBJECT ? holder->pObj : nullptr;
}

// Counted copies of the bound arguments go in front of the given ones, over
// the callee and self items and below them.
uint8_t* PushBoundArguments(CScriptRef* f, int32_t& n, uint8_t* sp, VMExec* exec)
{
    TRObjectBase* holder = BoundArguments(f);
    const int32_t count = holder ? holder->m_slotCount : 0;
    if (count <= 0) return sp + 32;
    const size_t below = count > 2 ? 16 * (size_t)(count - 2) : 0;
    sp = VM_ReserveStack(sp, exec, below) + 32 - 16 * (size_t)count;
    for (int32_t i = 0; i < count; ++i) {
        RValue to;
        const RValue* from = holder->SlotByIndex(i);
        if (from) RValue_Copy(&to, from);
        else RValue_SetUndefined(&to);
        memcpy(sp + 16 * (size_t)i, &to, sizeof to);
    }
    n += count;
    return sp;
}

// Pads the arguments with undefined up to the declared count: the given
// ones move down, the missing ones go above them.
uint8_t* PadArguments(int32_t declared, int32_t& n, uint8_t* sp, VMExec* exec)
{
    if (declared <= n) return sp;
    const size_t extra = 16 * (size_t)(declared - n);
    sp = VM_ReserveStack(sp, exec, extra);
    memmove(sp - extra, sp, 16 * (size_t)n);
    sp -= extra;
    RValue undefined;
    RValue_SetUndefined(&undefined);
    for (int32_t i = n; i < declared; ++i) memcpy(sp + 16 * (size_t)i, &undefined, sizeof undefined);
    n = declared;
    return sp;
}

// A method with byte code runs in this loop: a locals object linked to its
// captured scope (handed over to the call unless the code keeps it), the
// arguments padded to "length", the arguments object when asked for.
uint8_t* CallMethodScript(CScriptRef* f, CCode* unit, TRObjectBase* self, int32_t n, uint8_t* sp, VMExec* exec)
{
    const int32_t flags = unit->m_argumentFlags;
    TRObjectBase* locals = (flags & kNoLocalsFlag) ? nullptr : JS_NewCallLocals(f, unit);
    sp = PadArguments(JS_FunctionLength(f), n, sp, exec);
    RValue arguments;
    RValue_SetUndefined(&arguments);
    if (flags & kArgumentsObjectFlag) {
        // The object copies the arguments it is given: from an aligned
        // picture of them, as they stay where the call expects them.
        std::vector<RValue> given((size_t)n);
        if (n > 0) memcpy(given.data(), sp, 16 * (size_t)n);
        JS_CreateArgumentsObject(&arguments, f, n, given.data(), false);
    }
    const int32_t depth = exec->depth;
    sp = VM_ScriptCall(f->m_scriptIndex, n, sp, exec, locals,
                       arguments.Kind() == VALUE_OBJECT ? arguments.pObj : nullptr);
    if (exec->depth == depth) {
        JS_FreeCallLocals(locals);   // nothing runs: no call took the object
        return sp;
    }
    if (locals && !(flags & kKeepLocalsFlag)) exec->localsGiven = 0;
    exec->self = self;
    return sp;
}

// A native method, or a compiled script's function, runs at once; its
// result takes the arguments' place.
uint8_t* CallMethodAtOnce(CScriptRef* f, TRObjectBase* self, int32_t n, uint8_t* sp, VMExec* exec)
{
    RValue* args = AlignedArguments(sp, n);
    RValue result;
    RValue_SetUndefined(&result);
    if (f->m_scriptIndex >= 0) {
        JS_CallFunctionObject(self, &result, f, n, args);
    } else {
        GC_PushContext(nullptr);
        reinterpret_cast<PFUNC_BUILTIN>(f->m_callRoutine)(result, AsInstance(self), AsInstance(exec->other), n, args);
        GC_PopContext();
    }
    g_VMCurrent = exec;
    if (JS_Unwinding()) {
        RValue_Free(&result);
        return sp;
    }
    for (int32_t i = 0; i < n; ++i) RValue_Free(&args[i]);
    return PushValue(sp + 16 * (size_t)n, result);
}

uint8_t* CallValue(int32_t n, uint8_t* sp, VMExec* exec)
{
    RValue callee, selfValue;
    memcpy(&callee, sp, 16);
    memcpy(&selfValue, sp + 16, 16);
    TRObjectBase* fn = callee.Kind() == VALUE_OBJECT ? callee.pObj : nullptr;
    if (!fn || fn->m_kind != OBJECT_KIND_METHOD) return InvalidCallee(callee, selfValue, n, sp);
    auto* f = static_cast<CScriptRef*>(fn);
    CCode* unit = JS_ScriptByteCode(f->m_scriptIndex);
    if (!unit && f->m_scriptIndex < 0 && !f->m_callRoutine) {
        JS_ThrowTypeError("Invalid callv target #1");
        return sp;
    }
    TRObjectBase* self = CallSelf(f, selfValue);
    if (!self) return sp + 32;
    // The stack's references go; the function object lives on in the value
    // that held it.
    RValue_Free(&callee);
    RValue_Free(&selfValue);
    sp = PushBoundArguments(f, n, sp, exec);
    if (unit) return CallMethodScript(f, unit, self, n, sp, exec);
    return CallMethodAtOnce(f, self, n, sp, exec);
}

uint8_t* DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    int32_t n = (int32_t)(word & 0xFFFF);
    const uint32_t t = VM_FirstType(word);
    if (t == VM_TYPE_VARIABLE) return CallValue(n, sp, exec);
    if (t != VM_TYPE_INT || !(word & kInstructionHasOperand)) {
        VM_Error("DoCall :: Execution Engine type error");
        return sp;
    }
    int32_t k;
    memcpy(&k, operand, 4);
    if (k < kFunctionIdScriptBase) return CallBuiltin(k, n, sp, exec);
    if (k == kFunctionIdScriptExecute) {
        if (n < 1) {
            VM_Error("call to non-existent script\n");
            return sp;
        }
        RValue first = ValueAt(sp);
        const int32_t script = Arg_GetInt32(&first, 0);
        RValue_Free(&first);
        sp += 16;
        --n;
        return VM_ScriptCall(script, n, sp, exec, nullptr, nullptr);
    }
    if (k > kFunctionIdExtensionBase) return CallExtension(k - kFunctionIdExtensionBase, n, sp);
    return VM_ScriptCall(k - kFunctionIdScriptBase, n, sp, exec, nullptr, nullptr);
}

uint8_t* CallBuiltinDecoded(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    int32_t k;
    memcpy(&k, operand, 4);
    return CallBuiltin(k, (int32_t)(word & 0xFFFF), sp, exec);
}

uint8_t* CallScriptDecoded(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    // The running record is the call's own.
    return VM_CallScriptAt<true>(exec->nextIndex - 1, (int32_t)(word & 0xFFFF), sp, exec);
}

uint8_t* DoRet(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    const uint32_t t = VM_FirstType(word);
    if (exec->depth == 0) {
        ++g_VMCounters.returns;
        exec->pc = exec->size;
        exec->nextIndex = exec->indexMap[exec->size / 4];
        return sp;
    }
    RValue value;
    if (t == VM_TYPE_VARIABLE) {
        // The common return of a whole value: fixed-size moves.
        memcpy(&value, sp, 16);
        return VM_ReturnValue(sp, exec, value);
    }
    memset(&value, 0, sizeof value);
    int bytes = 0;
    switch (t) {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_LONG: bytes = 8; break;
    case VM_TYPE_VARIABLE: bytes = 16; break;
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT:
    case VM_TYPE_BOOL: bytes = 4; break;
    case VM_TYPE_STRING: bytes = 8; break;
    case VM_TYPE_SHORT: RValue_SetUndefined(&value); bytes = 16; break;
    default: bytes = 0; break;
    }
    if (t != VM_TYPE_SHORT) memcpy(&value, sp, (size_t)bytes);
    // The returned value moves: the callee's stack is dropped without
    // releasing it.
    sp = VM_PopFrame(sp, exec);
    sp -= 16;
    memcpy(sp, &value, (size_t)bytes);
    return sp;
}

uint8_t* DoExit(uint32_t, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    if (exec->depth == 0) {
        exec->pc = exec->size;
        exec->nextIndex = exec->indexMap[exec->size / 4];
        return sp;
    }
    sp = VM_PopFrame(sp, exec);
    RValue v;
    RValue_InitReal(&v, 0.0);
    return PushValue(sp, v);
}

// ---------------------------------------------------------------- with-blocks

// Record shapes on the stack (64-bit words, from the stack pointer up):
// single {0, other, self}; pair {second, 0, other, self};
// list {-1, end, base, other, self}.
uint8_t* PushWords(uint8_t* sp, std::initializer_list<uintptr_t> words)
{
    sp -= 8 * words.size();
    size_t i = 0;
    for (uintptr_t w : words) memcpy(sp + 8 * i++, &w, 8);
    return sp;
}

uintptr_t WordAt(const uint8_t* sp, int i)
{
    uintptr_t w;
    memcpy(&w, sp + 8 * i, 8);
    return w;
}

uintptr_t P(const void* p) { return reinterpret_cast<uintptr_t>(p); }

uint8_t* SkipBody(uint32_t word, uint8_t* sp, VMExec* exec)
{
    // Past the matching popenv, which sits at the end of the body.
    return Jump(exec, exec->current + 4 * VM_BranchWords(word) + 4, sp);
}

uint8_t* DoPushEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    TRObjectBase* savedSelf = exec->self;
    TRObjectBase* savedOther = exec->other;
    if (word & 0x800000u) {
        RValue v;
        memcpy(&v, sp, 16);
        sp += 16;
        if (v.Kind() != VALUE_OBJECT || !v.pObj) {
            RValue_Free(&v);
            VM_Error("FOo");
            return sp;
        }
        exec->self = v.pObj;
        exec->other = savedSelf;
        RValue_Free(&v);
        return PushWords(sp, {0, P(savedOther), P(savedSelf)});
    }
    const int32_t target = PopInt(sp);
    switch (target) {
    case -7: VM_Error("Cannot use local in with statement"); return sp;
    case -5: VM_Error("Cannot use global in with statement"); return sp;
    case -1:
    case -6:
        exec->other = savedSelf;
        return PushWords(sp, {0, P(savedOther), P(savedSelf)});
    case -2:
        exec->self = savedOther;
        exec->other = savedSelf;
        return PushWords(sp, {0, P(savedOther), P(savedSelf)});
    case -4: return SkipBody(word, sp, exec);
    default: break;
    }
    int32_t count = 0;
    TRObjectBase** list = nullptr;
    if ((target == -3 || target >= 0) && VM_WorldHooks().collectWith) list = VM_WorldHooks().collectWith(target, &count);
    if (count <= 0 || !list) {
        LX_FREE(list);
        return SkipBody(word, sp, exec);
    }
    exec->other = savedSelf;
    if (count == 1) {
        exec->self = list[0];
        LX_FREE(list);
        return PushWords(sp, {0, P(savedOther), P(savedSelf)});
    }
    if (count == 2) {
        exec->self = list[0];
        TRObjectBase* second = list[1];
        LX_FREE(list);
        return PushWords(sp, {P(second), 0, P(savedOther), P(savedSelf)});
    }
    // Three or more: {0, all but the last}, read from the end backward; the
    // last is visited first.
    MemoryManager::PushTag("Files\\Code\\VM_Exec");
    auto* visit = static_cast<TRObjectBase**>(LX_ALLOC(sizeof(TRObjectBase*) * (size_t)count));
    MemoryManager::PopTag();
    visit[0] = nullptr;
    memcpy(visit + 1, list, sizeof(TRObjectBase*) * (size_t)(count - 1));
    exec->self = list[count - 1];
    LX_FREE(list);
    return PushWords(sp, {(uintptr_t)-1, P(visit + count), P(visit), P(savedOther), P(savedSelf)});
}

uint8_t* DoPopEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    const bool list = WordAt(sp, 0) == (uintptr_t)-1;
    const int restoreAt = list ? 3 : (WordAt(sp, 0) != 0 && WordAt(sp, 1) == 0 ? 2 : 1);
    auto restore = [&](int at, int words) {
        exec->other = reinterpret_cast<TRObjectBase*>(WordAt(sp, at));
        exec->self = reinterpret_cast<TRObjectBase*>(WordAt(sp, at + 1));
        return sp + 8 * words;
    };
    if (((word >> 16) & 0xFF) == 0xF0) {
        if (list) {
            LX_FREE(reinterpret_cast<void*>(WordAt(sp, 2)));
            return restore(3, 5);
        }
        return restore(restoreAt, restoreAt + 2);
    }
    if (list) {
        auto** end = reinterpret_cast<TRObjectBase**>(WordAt(sp, 1));
        --end;
        TRObjectBase* next = *end;
        if (next) {
            const uintptr_t e = P(end);
            memcpy(sp + 8, &e, 8);
            exec->self = next;
            return Jump(exec, exec->current + 4 * VM_BranchWords(word), sp);
        }
        LX_FREE(reinterpret_cast<void*>(WordAt(sp, 2)));
        return restore(3, 5);
    }
    const uintptr_t first = WordAt(sp, 0);
    sp += 8;
    if (first) {
        exec->self = reinterpret_cast<TRObjectBase*>(first);
        return Jump(exec, exec->current + 4 * VM_BranchWords(word), sp);
    }
    exec->other = reinterpret_cast<TRObjectBase*>(WordAt(sp, 0));
    exec->self = reinterpret_cast<TRObjectBase*>(WordAt(sp, 1));
    return sp + 16;
}

}  // namespace

namespace {

// ret.v in the decoded loop: the common return made here runs the caller's
// next record at once; any other return is ret's own.
uint8_t* RetValueDecoded(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    if (exec->depth == 0 || !VM_ReturnIsCommon(exec)) return DoRet(word, sp, operand, exec);
    RValue value;
    memcpy(&value, sp, 16);
    uint64_t position;
    sp = VM_ReturnCommonAt(exec, &position);
    memcpy(sp, &value, 16);
    return VM_RunReturned(sp, exec, position);
}

}  // namespace

const VMHandler VM_Handlers[32] = {
    Push,   DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushImmediate, Pop,    DoDup,    DoConv,
    DoMul,  DoDiv,       DoRem,        DoMod,         DoAdd,           DoSub,  DoAnd,    DoOr,
    DoXor,  DoNeg,       DoNot,        DoShl,         DoShr,           DoSet,  DoBranch, DoBranchTrue,
    DoBranchFalse, DoCall, DoPushEnv,  DoPopEnv,      DoRet,           DoExit, DoPopNull, DoPopNull,
};

const VMDecodedHandlers VM_DecodedHandlers = {PopLocalFast,      ConvIntToVar, CallBuiltinDecoded, CallScriptDecoded,
                                               PushArgument,      DoPushLocal,  RetValueDecoded};

bool VM_IsArgumentPush(uint32_t word, const uint8_t* operand)
{
    if (VM_FirstType(word) != VM_TYPE_VARIABLE || !(word & kInstructionHasOperand) || VM_Immediate(word) != -13)
        return false;
    uint32_t ref;
    memcpy(&ref, operand, 4);
    const uint32_t needed = kVarRefNoIndex | kVarRefImmediate;
    // Arguments of enclosing calls (bits 8-15 of the id) live in objects.
    return (ref & (needed | kVarRefInstanceId)) == needed && (ref & kVarRefIdMask) < 256;
}
