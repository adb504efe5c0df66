#include "runtime/object/JS_Call.h"

#include <cstring>

#include <vector>

#include "runtime/Code_Builtin.h"
#include "runtime/Code_Unit.h"
#include "runtime/Function_Registry.h"
#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/Profiler.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Names.h"
#include "runtime/Variable_Table.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Object.h"
#include "runtime/vm/VM_Exec.h"

namespace {

CInstance* AsInstance(TRObjectBase* object) { return reinterpret_cast<CInstance*>(object); }
TRObjectBase* AsObject(CInstance* self) { return reinterpret_cast<TRObjectBase*>(self); }

// The slot number of "length", looked up once: every call reads it. It is
// looked up again only when the name tables were made anew since.
int32_t LengthSlot(TRObjectBase* function)
{
    static int32_t slot = -1;
    const VariableNameTable& t = g_InstanceNames;
    if (slot < 0 || slot >= t.used || !t.names[slot] || strcmp(t.names[slot], "length") != 0)
        slot = Variable_SlotForName(function, "length");
    return slot;
}

}  // namespace

int32_t JS_FunctionLength(TRObjectBase* function)
{
    const int32_t slot = LengthSlot(function);
    if (slot < 0) return 0;
    const RValue* v = function->SlotByIndex(slot);
    if (!v) return 0;
    switch (v->Kind()) {
    case VALUE_REAL: return v->val > 0 ? static_cast<int32_t>(v->val) : 0;
    case VALUE_INT32: return v->v32 > 0 ? v->v32 : 0;
    case VALUE_INT64: return v->v64 > 0 ? static_cast<int32_t>(v->v64) : 0;
    default: return 0;
    }
}

CCode* JS_ScriptByteCode(int32_t scriptIndex)
{
    CScript* script = scriptIndex >= 0 ? Script_GetByIndex(scriptIndex) : nullptr;
    CCode* unit = script ? script->m_code : nullptr;
    if (!unit || unit->m_compiled || !unit->m_code || unit->m_code->m_size <= 0) return nullptr;
    return unit;
}

TRObjectBase* JS_NewCallLocals(CScriptRef* function, const CCode* unit)
{
    TRObjectBase* locals = VM_NewLocalsObject(unit->m_localsCount);
    if (function->m_value1.Kind() == VALUE_OBJECT && function->m_value1.pObj)
        locals->m_scopeLink = function->m_value1.pObj;
    return locals;
}

void JS_FreeCallLocals(TRObjectBase* locals)
{
    // A function made inside the call keeps the locals as its scope.
    if (!locals || (locals->m_flags & OBJECT_FLAG_CAPTURED)) return;
    if (GC_IsEnabled()) GC_ForgetObject(locals);
    TRObjectBase_Free(locals, false);
}

namespace {

// Runs a compiled script function: the arguments are copied (the script
// consumes its arguments, the caller keeps its own) and padded with
// undefined up to the function's "length".
void RunCompiled(CScriptRef* f, TRObjectBase* self, RValue* result, int argc, RValue* args)
{
    const int32_t length = JS_FunctionLength(f);
    const int32_t passed = length > argc ? length : argc;
    std::vector<RValue> copies(static_cast<size_t>(passed));
    for (int32_t i = 0; i < passed; ++i) {
        if (i < argc) RValue_Copy(&copies[size_t(i)], &args[i]);
        else RValue_SetUndefined(&copies[size_t(i)]);
    }
    Script_Execute(f->m_scriptIndex, AsInstance(self), AsInstance(self), passed, result,
                   passed ? copies.data() : nullptr);
    for (RValue& v : copies) RValue_Free(&v);
}

// Runs a byte-code script function through the interpreter: a locals object
// linked to the captured scope, the arguments padded to "length" (the
// interpreter copies them), the arguments object when the code asks for it.
void RunByteCode(CScriptRef* f, CCode* unit, TRObjectBase* self, RValue* result, int argc, RValue* args)
{
    TRObjectBase* locals = JS_NewCallLocals(f, unit);
    const int32_t length = JS_FunctionLength(f);
    const int32_t passed = length > argc ? length : argc;
    std::vector<RValue> padded;
    RValue* given = args;
    if (passed > argc) {
        padded.resize(static_cast<size_t>(passed));
        if (argc > 0) memcpy(padded.data(), args, sizeof(RValue) * static_cast<size_t>(argc));
        for (int32_t i = argc; i < passed; ++i) RValue_SetUndefined(&padded[size_t(i)]);
        given = padded.data();
    }
    RValue arguments;
    RValue_SetUndefined(&arguments);
    if (unit->m_argumentFlags & kArgumentsObjectFlag) JS_CreateArgumentsObject(&arguments, f, passed, given, false);
    ProfileScope marker(kProfileCode, unit->m_index);
    VM_Execute(unit, AsInstance(self), AsInstance(self), result, locals, passed, given,
               arguments.Kind() == VALUE_OBJECT ? arguments.pObj : nullptr);
    if (!(unit->m_argumentFlags & (kArgumentsObjectFlag | kKeepLocalsFlag))) JS_FreeCallLocals(locals);
}

int CallStatus() { return JS_Unwinding() ? 2 : 0; }

int CallUnbound(TRObjectBase* self, RValue* result, CScriptRef* f, int argc, RValue* args);

// Runs one side of an accessor pair: a function object's script or native
// routine, or the built-in variable routine a wrapped built-in keeps in
// "[[Call_Cpp_Builtin]]".
void RunAccessor(TRObjectBase* self, RValue* result, RValue* argument, const RValue* side, bool isGetter)
{
    if (side->Kind() == VALUE_UNSET || side->Kind() == VALUE_UNDEFINED || !side->pObj) return;
    TRObjectBase* fn = side->pObj;
    if (fn->m_kind == OBJECT_KIND_METHOD) {
        auto* f = static_cast<CScriptRef*>(fn);
        if (f->m_scriptIndex >= 0 || f->m_callRoutine) {
            RValue ignored;
            RValue_SetUndefined(&ignored);
            JS_CallFunctionObject(self, isGetter ? result : &ignored, fn, isGetter ? 0 : 1, argument);
            RValue_Free(&ignored);
            return;
        }
    }
    // A wrapped routine has no hooks: its own slot is read directly.
    const int32_t slot = Variable_SlotByName(fn, "[[Call_Cpp_Builtin]]");
    const RValue* builtin = slot < 0 ? nullptr : fn->PeekSlot(slot);
    if (!builtin || builtin->Kind() != VALUE_PTR || !builtin->ptr) return;
    if (isGetter) reinterpret_cast<PFUNC_BUILTIN_GET>(builtin->ptr)(AsInstance(self), 0, result);
    else reinterpret_cast<PFUNC_BUILTIN_SET>(builtin->ptr)(AsInstance(self), 0, argument);
}

bool IsAccessorPair(const RValue* v)
{
    return v->Kind() == VALUE_OBJECT && v->pObj && v->pObj->m_kind == OBJECT_KIND_ACCESSOR;
}

// The captured scope of a function made by interpreted code: the locals
// object of the running call, which that call then leaves alive; compiled
// code has none (null).
void CaptureScope(CScriptRef* f)
{
    TRObjectBase* locals = g_VMCurrent ? g_VMCurrent->locals : nullptr;
    if (!locals) {
        f->m_value1.v64 = 0;
        f->m_value1.flags = 0;
        f->m_value1.kind = VALUE_NULL;
        return;
    }
    JS_SetObjectValue(&f->m_value1, locals);
    locals->m_flags |= OBJECT_FLAG_CAPTURED;
    ++g_VMCurrent->localsGiven;
}

}  // namespace

int JS_Call(TRObjectBase* self, RValue* result, RValue* function, int argc, RValue* args)
{
    if (function->Kind() != VALUE_OBJECT || !Object_IsMethod(function->pObj)) return 1;
    return JS_CallFunctionObject(self, result, function->pObj, argc, args);
}

namespace {

// The elements of a bound function's "[[BoundArgs]]" Array; null when it has
// none.
TRObjectBase* BoundArguments(CScriptRef* f)
{
    const int32_t slot = Variable_SlotByName(f, "[[BoundArgs]]");
    const RValue* bound = slot < 0 ? nullptr : f->PeekSlot(slot);
    if (!bound || bound->Kind() != VALUE_OBJECT || !bound->pObj) return nullptr;
    TRObjectBase* store = JS_ArrayStore(bound->pObj);
    return store && store->m_slots && store->m_slotCount > 0 ? store : nullptr;
}

}  // namespace

int JS_CallFunctionObject(TRObjectBase* self, RValue* result, TRObjectBase* function, int argc, RValue* args)
{
    if (!Object_IsMethod(function)) return CallStatus();
    auto* f = static_cast<CScriptRef*>(function);
    if (f->m_value2.Kind() == VALUE_OBJECT && f->m_value2.pObj) {
        self = f->m_value2.pObj;
        // A bound function passes its bound arguments before the given ones.
        if (TRObjectBase* bound = BoundArguments(f)) {
            std::vector<RValue> all(bound->m_slots, bound->m_slots + bound->m_slotCount);
            if (argc > 0) all.insert(all.end(), args, args + argc);
            return CallUnbound(self, result, f, int(all.size()), all.data());
        }
    }
    return CallUnbound(self, result, f, argc, args);
}

namespace {

int CallUnbound(TRObjectBase* self, RValue* result, CScriptRef* f, int argc, RValue* args)
{
    if (CCode* unit = JS_ScriptByteCode(f->m_scriptIndex)) {
        RunByteCode(f, unit, self, result, argc, args);
    } else if (f->m_scriptIndex >= 0) {
        RunCompiled(f, self, result, argc, args);
    } else if (f->m_callRoutine) {
        GC_PushContext(self);
        reinterpret_cast<PFUNC_BUILTIN>(f->m_callRoutine)(*result, AsInstance(self), AsInstance(self), argc, args);
        GC_PopContext();
    }
    return CallStatus();
}

}  // namespace

void JS_CallGetter(TRObjectBase* self, RValue* result, const RValue* pair)
{
    if (!IsAccessorPair(pair)) return;
    RValue* getter = pair->pObj->SlotByIndex(0);
    RValue_Release(result);
    if (!getter) return;
    RunAccessor(self, result, nullptr, getter, true);
}

void JS_CallSetter(TRObjectBase* self, RValue* value, const RValue* pair)
{
    if (!IsAccessorPair(pair)) return;
    RValue* setter = pair->pObj->SlotByIndex(1);
    if (!setter) return;
    RunAccessor(self, nullptr, value, setter, false);
}

void JS_CreateArgumentsObject(RValue* result, TRObjectBase* function, int argc, RValue* args, bool strict)
{
    TRObjectBase* a = JS_NewOrdinaryObject();
    a->m_className = "Arguments";
    a->m_getOwnProperty = JS_LibraryHooks().argumentsGetOwn;
    GC_PushContext(a);
    a->AddRealProperty("length", argc, PROP_CONFIGURABLE | PROP_WRITABLE);
    int32_t length = 0;
    if (function) {
        RValue l;
        RValue_InitUnset(&l);
        JS_GetProperty(function, &l, "length");
        if (l.Kind() == VALUE_REAL && l.val > 0) length = static_cast<int32_t>(l.val);
    }
    const int32_t slots = length > argc ? length : argc;
    TRObjectBase* store = TRObjectBase_Allocate(slots, VALUE_UNDEFINED, true);
    // Every slot undefined, whatever a recycled or fresh slot array held.
    for (int32_t i = 0; i < slots; ++i) RValue_SetUndefined(&store->m_slots[i]);
    RValue* storeSlot = a->AllocSlot(1);
    Object_ReleaseSlotValue(storeSlot);
    JS_SetObjectValue(storeSlot, store);
    GC_PushContext(store);
    for (int i = argc - 1; i >= 0; --i) {
        RValue* slot = store->SlotByIndex(i);
        Object_ReleaseSlotValue(slot);
        RValue_Copy(slot, &args[i]);
        slot->flags = PROP_ENUMERABLE | PROP_CONFIGURABLE | PROP_WRITABLE;
    }
    GC_PopContext();
    if (!strict && function) {
        RValue callee;
        JS_SetObjectValue(&callee, function);
        callee.flags = PROP_CONFIGURABLE | PROP_WRITABLE;
        JS_DefineOwnPropertyByHook(a, "callee", &callee, false);
    }
    GC_PopContext();
    JS_SetObjectValue(result, a);
}

TRObjectBase* JS_MakeScriptFunction(int32_t id)
{
    const int32_t index = id - kFunctionIdScriptBase;
    if (!Script_Exists(index)) return nullptr;
    CScript* script = Script_GetByIndex(index);
    auto* f = new CScriptRef(0, VALUE_UNSET);
    f->m_prototype = g_JSLibraryObjects.functionPrototype;
    GC_WriteBarrier(f, f->m_prototype);
    f->m_flags = OBJECT_FLAG_EXTENSIBLE;
    f->m_className = "Function";
    const JSLibraryHooks& lib = JS_LibraryHooks();
    f->m_getOwnProperty = lib.ordinaryGetOwn;
    f->m_deleteProperty = lib.ordinaryDelete;
    f->m_defineOwnProperty = lib.ordinaryDefine;
    f->m_hasInstanceRoutine = reinterpret_cast<void*>(&JS_FunctionHasInstance);
    f->m_constructRoutine = reinterpret_cast<void*>(&JS_FunctionConstruct);
    f->m_scriptIndex = index;
    f->m_code = script ? script->m_code : nullptr;
    GC_PushContext(f);
    CaptureScope(f);
    const int32_t argumentCount = script && script->m_code ? script->m_code->m_argumentCount : 0;
    f->AddRealProperty("length", argumentCount, 0);
    TRObjectBase* proto = JS_NewOrdinaryObject();
    proto->m_className = "FunctionPrototype";
    proto->AddObjectProperty("constructor", f, PROP_CONFIGURABLE | PROP_WRITABLE);
    RValue* slot0 = f->AllocSlot(0);
    Object_ReleaseSlotValue(slot0);
    JS_SetObjectValue(slot0, proto);
    slot0->flags = PROP_CONFIGURABLE | PROP_WRITABLE;
    GC_PopContext();
    return f;
}

int JS_FunctionHasInstance(TRObjectBase* function, const RValue* value)
{
    if (value->Kind() != VALUE_OBJECT || !value->pObj) return 0;
    const RValue* proto = function ? function->SlotByIndex(0) : nullptr;
    if (!proto || proto->Kind() != VALUE_OBJECT || !proto->pObj) return 2;
    for (TRObjectBase* o = value->pObj->m_prototype; o; o = o->m_prototype)
        if (o == proto->pObj) return 1;
    return 0;
}

void JS_FunctionConstruct(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    TRObjectBase* function = AsObject(self);
    TRObjectBase* o = JS_NewOrdinaryObject();
    RValue_Free(&result);
    JS_SetObjectValue(&result, o);
    if (!Object_IsMethod(function)) return;
    const RValue* proto = function->SlotByIndex(0);
    o->m_prototype = (proto && proto->Kind() == VALUE_OBJECT) ? proto->pObj : nullptr;
    GC_WriteBarrier(o, o->m_prototype);
    auto* f = static_cast<CScriptRef*>(function);
    if (f->m_scriptIndex < 0) return;
    RValue own;
    RValue_SetUndefined(&own);
    JS_CallFunctionObject(o, &own, function, argc, args);
    RValue_Free(&own);
}
