#include "js/JS_Function.h"

#include <cstdio>
#include <vector>

#include "js/JS_Builtin_Objects.h"
#include "js/JS_Property.h"
#include "runtime/Args.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/Value_Convert.h"
#include "runtime/Script_Main.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Core_Builtins.h"
#include "runtime/object/JS_Object.h"

namespace {

constexpr uint32_t kMethod = PROP_CONFIGURABLE | PROP_WRITABLE;

TRObjectBase* AsObject(CInstance* i) { return reinterpret_cast<TRObjectBase*>(i); }

CScriptRef* FunctionThis(CInstance* self)
{
    TRObjectBase* o = AsObject(self);
    return Object_IsMethod(o) ? static_cast<CScriptRef*>(o) : nullptr;
}

// The call of apply and call: the pending exception's status is left to it.
void CallWith(CScriptRef* f, TRObjectBase* self, RValue& result, int argc, RValue* args)
{
    JS_CallFunctionObject(self, &result, f, argc, args);
}

// The elements 0 .. length - 1 of an array-like object read through their
// getters.
std::vector<RValue> ListFrom(TRObjectBase* source)
{
    RValue length;
    RValue_InitUnset(&length);
    JS_GetPropertyValue(source, &length, "length");
    const double n = RValue_GetReal(&length);
    RValue_Free(&length);
    std::vector<RValue> list(n > 0 && n < 1e8 ? size_t(n) : 0);
    char name[32];
    for (size_t i = 0; i < list.size(); ++i) {
        RValue_InitUnset(&list[i]);
        snprintf(name, sizeof name, "%d", int(i));
        JS_GetPropertyValue(source, &list[i], name);
        if (list[i].Kind() == VALUE_UNSET) RValue_SetUndefined(&list[i]);
    }
    return list;
}

// The Boolean object's "[[PrimitiveValue]]", null when it has none.
RValue* PrimitiveValue(TRObjectBase* o) { return o->FindSlotByName("[[PrimitiveValue]]"); }

void StoreOnGlobal(const char* name, TRObjectBase* value)
{
    if (TRObjectBase* global = g_JSLibraryObjects.globalObject) JS_PutObjectProperty(global, name, value, 0);
}

}  // namespace

TRObjectBase* JS_ResolveThisArgument(int argc, RValue* args, RValue* wrapper)
{
    RValue_SetUndefined(wrapper);
    if (argc >= 1) {
        const uint32_t kind = args[0].Kind();
        if (kind == VALUE_OBJECT && args[0].pObj) return args[0].pObj;
        if (kind == VALUE_REAL || kind == VALUE_STRING || kind == VALUE_BOOL) {
            RValue_InitUnset(wrapper);
            if (JS_ToObject(wrapper, &args[0]) == kConvertDone && wrapper->Kind() == VALUE_OBJECT)
                return wrapper->pObj;
            RValue_Release(wrapper);
        }
    }
    return g_JSLibraryObjects.globalObject;
}

void JS_Function_apply(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    CScriptRef* f = FunctionThis(self);
    if (!f) return JS_ThrowTypeError("Using Function.prototype.apply on a non-callable object");
    const uint32_t kind = argc >= 2 ? args[1].Kind() : VALUE_UNDEFINED;
    if (kind != VALUE_UNDEFINED && kind != VALUE_NULL && kind != VALUE_OBJECT)
        return JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
    RValue wrapper;
    TRObjectBase* thisArg = JS_ResolveThisArgument(argc, args, &wrapper);
    std::vector<RValue> list;
    if (kind == VALUE_OBJECT && args[1].pObj) list = ListFrom(args[1].pObj);
    CallWith(f, thisArg, result, int(list.size()), list.empty() ? nullptr : list.data());
    for (RValue& v : list) RValue_Free(&v);
    RValue_Free(&wrapper);
}

void JS_Function_call(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    CScriptRef* f = FunctionThis(self);
    if (!f) return JS_ThrowTypeError("Using Function.prototype.call on a non-callable object");
    RValue wrapper;
    TRObjectBase* thisArg = JS_ResolveThisArgument(argc, args, &wrapper);
    CallWith(f, thisArg, result, argc >= 2 ? argc - 1 : 0, argc >= 2 ? args + 1 : nullptr);
    RValue_Free(&wrapper);
}

namespace {

// The bound function runs what the target runs.
void CopyRoutines(CScriptRef* to, const CScriptRef* from)
{
    to->m_code = from->m_code;
    to->m_callRoutine = from->m_callRoutine;
    to->m_constructRoutine = from->m_constructRoutine;
    to->m_hasInstanceRoutine = from->m_hasInstanceRoutine;
    to->m_scriptIndex = from->m_scriptIndex;
    if (from->m_value1.Kind() == VALUE_OBJECT) JS_SetObjectValue(&to->m_value1, from->m_value1.pObj);
}

void PutThrowers(TRObjectBase* f, const char* name)
{
    TRObjectBase* pair = JS_CreateNativeAccessor(F_JS_BoundFunctionThrower, F_JS_BoundFunctionThrower);
    RValue* slot = f->GetOrCreateSlotByName(name);
    if (!slot) return;
    Object_ReleaseSlotValue(slot);
    JS_SetObjectValue(slot, pair);
}

// The bound arguments as a new Array of exactly those values (a single
// number among them stays an element, not a length).
TRObjectBase* BoundArguments(int count, RValue* values)
{
    RValue array;
    TRObjectBase* a = JS_NewArrayObject(&array, count);
    for (int i = 0; i < count; ++i) JS_ArrayAppendNew(a, &values[i], PROP_ENUMERABLE | kMethod);
    return a;
}

}  // namespace

void JS_Function_bind(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    CScriptRef* target = FunctionThis(self);
    if (!target) return JS_ThrowTypeError("Using Function.prototype.bind on a non-callable object");
    RValue fv;
    RValue_NewMethod(&fv);
    auto* f = static_cast<CScriptRef*>(fv.pObj);
    f->m_className = "Function";
    f->m_prototype = g_JSLibraryObjects.functionPrototype;
    GC_WriteBarrier(f, f->m_prototype);
    f->m_flags = OBJECT_FLAG_EXTENSIBLE;
    JS_SetOrdinaryHooks(f);
    GC_PushContext(f);
    f->CopySlotMap(target);
    CopyRoutines(f, target);
    PutThrowers(f, "caller");
    PutThrowers(f, "arguments");
    const int bound = argc > 0 ? argc - 1 : 0;
    const int32_t length = JS_FunctionLength(target) - bound;
    f->AddRealProperty("length", length > 0 ? length : 0, 0);
    RValue wrapper;
    JS_SetObjectValue(&f->m_value2, JS_ResolveThisArgument(argc, args, &wrapper));
    f->AddObjectProperty("[[BoundArgs]]", BoundArguments(bound, argc > 1 ? args + 1 : nullptr), 0);
    GC_PopContext();
    RValue_Free(&wrapper);
    RValue_Free(&result);
    result = fv;
}

void JS_Function_toString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    CScriptRef* f = FunctionThis(self);
    if (!f || !JS_IsClass(f, "Function")) return JS_ThrowTypeError("NoMessage");
    char text[1024];
    const char* script = f->m_scriptIndex >= 0 ? Script_GetName(f->m_scriptIndex) : nullptr;
    if (script) snprintf(text, sizeof text, "function %s() {}", script);
    else snprintf(text, sizeof text, "function %p() {}", f->m_callRoutine);
    Result_SetString(result, text);
}

void JS_Function_Empty(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetUndefined(result); }

void JS_Boolean_toString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    TRObjectBase* o = AsObject(self);
    if (!JS_IsClass(o, "Boolean")) return JS_ThrowTypeError("Boolean.toString : object is not a Boolean");
    const RValue* v = PrimitiveValue(o);
    Result_SetString(result, !v ? "unknown-bool" : v->val != 0.0 ? "true" : "false");
}

void JS_Boolean_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    TRObjectBase* o = AsObject(self);
    if (!JS_IsClass(o, "Boolean")) return JS_ThrowTypeError("Boolean.valueOf : object is not a Boolean");
    if (const RValue* v = PrimitiveValue(o)) Result_SetBool(result, v->val != 0.0);
}

void JS_InitFunction()
{
    RValue pv;
    RValue_NewMethod(&pv);
    auto* proto = static_cast<CScriptRef*>(pv.pObj);
    proto->m_prototype = g_JSLibraryObjects.functionPrototype;
    GC_WriteBarrier(proto, proto->m_prototype);
    g_JSLibraryObjects.functionPrototype = proto;
    proto->m_className = "[[Function]]";
    proto->m_flags = OBJECT_FLAG_EXTENSIBLE;
    JS_SetOrdinaryHooks(proto);
    JS_AddMethod(proto, "toString", JS_Function_toString, 0, kMethod);
    JS_AddMethod(proto, "apply", JS_Function_apply, 1, kMethod);
    JS_AddMethod(proto, "call", JS_Function_call, 1, kMethod);
    JS_AddMethod(proto, "bind", JS_Function_bind, 1, kMethod);
    proto->m_callRoutine = reinterpret_cast<void*>(&JS_Function_Empty);
    proto->AddRealProperty("length", 0, 0);
    CScriptRef* ctor = JS_NewBuiltinFunction(F_JS_Function_Construct, 0);
    ctor->m_constructRoutine = reinterpret_cast<void*>(&F_JS_Function_Construct);
    JS_LinkConstructor(ctor, proto, 0);
    StoreOnGlobal("Function", ctor);
}

void JS_InitObject()
{
    TRObjectBase* proto = JS_NewPlainObject(nullptr);
    proto->m_className = "[[Object]]";
    CScriptRef* ctor = JS_NewBuiltinFunction(F_JS_Object_Call, 0);
    JS_PutObjectProperty(proto, "constructor", ctor, kMethod);
    static const BuiltinTableRow kProto[] = {
        {"toString", F_JS_ObjectProto_ToString, 0},       {"toLocaleString", F_JS_ObjectProto_ToLocaleString, 0},
        {"valueOf", F_JS_ObjectProto_ValueOf, 0},         {"hasOwnProperty", F_JS_ObjectProto_HasOwnProperty, 0},
        {"isPrototypeOf", F_JS_ObjectProto_IsPrototypeOf, 0},
        {"propertyIsEnumerable", F_JS_ObjectProto_PropertyIsEnumerable, 0},
    };
    for (const BuiltinTableRow& r : kProto) JS_AddMethod(proto, r.name, r.routine, r.argumentCount, kMethod);
    g_JSLibraryObjects.objectPrototype = proto;
    if (TRObjectBase* fp = g_JSLibraryObjects.functionPrototype) {
        fp->m_prototype = proto;
        GC_WriteBarrier(fp, proto);
    }
    ctor->AddRealProperty("length", 1, 0);
    static const BuiltinTableRow kFunctions[] = {
        {"getPrototypeOf", F_JS_Object_GetPrototypeOf, 1},
        {"getOwnPropertyDescriptor", F_JS_Object_GetOwnPropertyDescriptor, 2},
        {"getOwnPropertyNames", F_JS_Object_GetOwnPropertyNames, 1}, {"create", F_JS_Object_Create, 2},
        {"defineProperty", F_JS_Object_DefineProperty, 3}, {"defineProperties", F_JS_Object_DefineProperties, 2},
        {"seal", F_JS_Object_Seal, 1}, {"freeze", F_JS_Object_Freeze, 1},
        {"preventExtensions", F_JS_Object_PreventExtensions, 1}, {"isSealed", F_JS_Object_IsSealed, 1},
        {"isFrozen", F_JS_Object_IsFrozen, 1}, {"isExtensible", F_JS_Object_IsExtensible, 1},
        {"keys", F_JS_Object_Keys, 1},
    };
    for (const BuiltinTableRow& r : kFunctions) JS_AddMethod(ctor, r.name, r.routine, r.argumentCount, kMethod);
    ctor->m_constructRoutine = reinterpret_cast<void*>(&F_JS_Object_Construct);
    RValue* slot0 = ctor->SlotByIndex(0);
    Object_ReleaseSlotValue(slot0);
    JS_SetObjectValue(slot0, proto);
    slot0->flags = kMethod;
    StoreOnGlobal("Object", ctor);
}

void JS_InitBoolean()
{
    TRObjectBase* proto = JS_NewPlainObject(g_JSLibraryObjects.objectPrototype);
    proto->m_className = "Boolean";
    proto->AddBoolProperty("[[PrimitiveValue]]", false, 0);
    JS_AddMethod(proto, "toString", JS_Boolean_toString, 0, 0);
    JS_AddMethod(proto, "valueOf", JS_Boolean_valueOf, 0, 0);
    g_JSLibraryObjects.booleanPrototype = proto;
    CScriptRef* ctor = JS_NewBuiltinFunction(F_JS_Boolean_Call, 0);
    ctor->m_constructRoutine = reinterpret_cast<void*>(&F_JS_Boolean_Construct);
    JS_LinkConstructor(ctor, proto, 0);
    StoreOnGlobal("Boolean", ctor);
}
