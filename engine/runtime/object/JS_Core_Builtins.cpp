#include "runtime/GC_Main.h"
#include "runtime/object/JS_Core_Builtins.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/Args.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Descriptor.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Object.h"

namespace {

constexpr uint32_t kAllAttributes = PROP_ENUMERABLE | PROP_CONFIGURABLE | PROP_WRITABLE;

TRObjectBase* AsObject(CInstance* instance) { return reinterpret_cast<TRObjectBase*>(instance); }

bool IsObject(int argc, RValue* args, int i) { return i < argc && args[i].Kind() == VALUE_OBJECT && args[i].pObj; }

void SetObject(RValue& result, TRObjectBase* object)
{
    RValue_Free(&result);
    JS_SetObjectValue(&result, object);
}

// The own property names of the object (enumerable ones only when asked).
std::vector<std::string> OwnNames(TRObjectBase* object, bool enumerableOnly)
{
    std::vector<std::string> names;
    CPropertyIterator it;
    it.Init(object, enumerableOnly ? 1 : 0);
    RValue name;
    RValue_InitUnset(&name);
    while (JS_PropertyIterator_Next(&it, &name)) {
        const char* text = RValue_GetStringText(&name);
        names.emplace_back(text ? text : "");
        RValue_Free(&name);
        RValue_InitUnset(&name);
    }
    return names;
}

void NamesArray(RValue& result, const std::vector<std::string>& names)
{
    RValue_Free(&result);
    TRObjectBase* a = JS_NewArrayObject(&result, static_cast<int32_t>(names.size()));
    for (const std::string& n : names) {
        RValue v;
        v.flags = 0;
        RValue_InitString(&v, n.c_str());
        JS_ArrayAppendNew(a, &v, kAllAttributes);
        RValue_Free(&v);
    }
}

// The name argument through ToString; false when it threw or failed (a
// failure throws the TypeError).
bool NameOf(int argc, RValue* args, int i, RValue* name)
{
    RValue undefined;
    RValue_SetUndefined(&undefined);
    const int status = JS_ToString(name, i < argc ? &args[i] : &undefined);
    if (status == kConvertDone) return true;
    if (status == kConvertFailed) JS_ThrowTypeError("Could not convert property name to a string");
    return false;
}

bool IsAccessor(const RValue& property)
{
    return property.Kind() == VALUE_OBJECT && property.pObj && property.pObj->m_kind == OBJECT_KIND_ACCESSOR;
}

// Redefines every own property without the configurable bit (and, for data
// properties, without the writable bit when asked), then closes the object
// to new properties. False when a redefinition threw.
bool Restrict(TRObjectBase* object, bool clearWritable)
{
    for (const std::string& name : OwnNames(object, false)) {
        RValue own;
        JS_GetOwnProperty(object, &own, name.c_str());
        if (own.Kind() == VALUE_UNSET) continue;
        uint32_t clear = PROP_CONFIGURABLE;
        if (clearWritable && !IsAccessor(own)) clear |= PROP_WRITABLE;
        own.flags &= ~clear;
        // The read copy holds no reference; the definition stores its own.
        if (JS_DefineOwnPropertyByHook(object, name.c_str(), &own, true) == kDefineRefusedThrow) {
            JS_ThrowTypeError("NoMessage");
            return false;
        }
    }
    object->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    return true;
}

// True when every own property has its configurable bit clear (and, when
// asked, every own data property its writable bit) and the object is closed.
bool IsRestricted(TRObjectBase* object, bool writableToo)
{
    for (const std::string& name : OwnNames(object, false)) {
        RValue own;
        JS_GetOwnProperty(object, &own, name.c_str());
        if (own.Kind() == VALUE_UNSET) continue;
        if (own.flags & PROP_CONFIGURABLE) return false;
        if (writableToo && !IsAccessor(own) && (own.flags & PROP_WRITABLE)) return false;
    }
    return !object->IsExtensible();
}

// defineProperties on the target: the descriptors of the properties
// object's own enumerable properties, all converted first, then defined in
// order. False when something threw.
bool DefineAll(TRObjectBase* target, const RValue* properties)
{
    RValue source;
    RValue_InitUnset(&source);
    if (JS_ToObjectLegacy(&source, properties) != kConvertDone) {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    TRObjectBase* from = source.pObj;
    DescriptorList list;
    bool ok = true;
    for (const std::string& name : OwnNames(from, true)) {
        RValue value;
        RValue_InitUnset(&value);
        JS_GetPropertyValue(from, &value, name.c_str());
        if (JS_Unwinding()) {
            RValue_Free(&value);
            ok = false;
            break;
        }
        if (value.Kind() == VALUE_UNSET) continue;
        RValue descriptor;
        const int invalid = JS_ToPropertyDescriptor(&descriptor, &value);
        RValue_Free(&value);
        if (invalid) {
            JS_ThrowTypeError("NoMessage");
            ok = false;
            break;
        }
        RValue nameValue;
        nameValue.flags = 0;
        RValue_InitString(&nameValue, name.c_str());
        DescriptorList_Append(&list, &nameValue, &descriptor);
        RValue_Free(&nameValue);
        RValue_Free(&descriptor);
    }
    for (DescriptorNode* n = list.head; ok && n; n = n->next) {
        const char* name = RValue_GetStringText(&n->name);
        if (JS_DefineOwnPropertyByHook(target, name ? name : "", &n->descriptor, true) == kDefineRefusedThrow) {
            JS_ThrowTypeError("NoMessage");
            ok = false;
        }
    }
    DescriptorList_Clear(&list, 1);
    RValue_Free(&source);
    return ok;
}

void ErrorEntry(int kind, const char* name, RValue& result, int argc, RValue* args)
{
    const JSLibraryHooks& lib = JS_LibraryHooks();
    // The error objects are the library's to make; without it nothing is made.
    if (!lib.createErrorObject) return;
    lib.createErrorObject(name, g_JSLibraryObjects.errorPrototypes[kind], result, argc, args);
}

}  // namespace

void F_JS_Object_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc >= 1 && args[0].Kind() != VALUE_UNDEFINED && args[0].Kind() != VALUE_NULL) {
        RValue out;
        RValue_InitUnset(&out);
        const int status = JS_ToObjectForCall(&out, &args[0]);
        if (status == kConvertFailed) JS_ThrowTypeError("NoMessage");
        if (status != kConvertDone) return;
        RValue_Free(&result);
        result = out;
        return;
    }
    SetObject(result, JS_NewOrdinaryObject());
}

void F_JS_Object_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc >= 1) {
        switch (args[0].Kind()) {
        case VALUE_REAL: case VALUE_STRING: case VALUE_INT32: case VALUE_INT64: case VALUE_BOOL: {
            RValue out;
            RValue_InitUnset(&out);
            if (JS_ToObject(&out, &args[0]) != kConvertDone) {
                JS_ThrowTypeError("Could not convert argument to new Object");
                return;
            }
            RValue_Free(&result);
            result = out;
            return;
        }
        case VALUE_OBJECT:
            Result_SetCopy(result, &args[0]);
            return;
        default:
            break;
        }
    }
    SetObject(result, JS_NewOrdinaryObject());
}

void F_JS_Object_GetPrototypeOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!IsObject(argc, args, 0)) return JS_ThrowTypeError("NoMessage");
    SetObject(result, args[0].pObj->m_prototype);
}

void F_JS_Object_GetOwnPropertyDescriptor(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!IsObject(argc, args, 0)) return JS_ThrowTypeError("NoMessage");
    RValue name;
    if (!NameOf(argc, args, 1, &name)) return;
    RValue own;
    JS_GetOwnProperty(args[0].pObj, &own, RValue_GetStringText(&name) ? RValue_GetStringText(&name) : "");
    RValue_Free(&name);
    RValue_Free(&result);
    JS_FromPropertyDescriptor(&result, &own);
}

void F_JS_Object_GetOwnPropertyNames(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!IsObject(argc, args, 0)) return JS_ThrowTypeError("NoMessage");
    NamesArray(result, OwnNames(args[0].pObj, false));
}

void F_JS_Object_Keys(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!IsObject(argc, args, 0)) return JS_ThrowTypeError("NoMessage");
    NamesArray(result, OwnNames(args[0].pObj, true));
}

void F_JS_Object_DefineProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!IsObject(argc, args, 0)) return JS_ThrowTypeError("NoMessage");
    RValue name;
    if (!NameOf(argc, args, 1, &name)) return;
    RValue descriptor;
    RValue undefined;
    RValue_SetUndefined(&undefined);
    if (JS_ToPropertyDescriptor(&descriptor, argc > 2 ? &args[2] : &undefined) != 0) {
        RValue_Free(&name);
        return JS_ThrowTypeError("NoMessage");
    }
    const char* text = RValue_GetStringText(&name);
    const int done = JS_DefineOwnPropertyByHook(args[0].pObj, text ? text : "", &descriptor, true);
    RValue_Free(&descriptor);
    RValue_Free(&name);
    if (done == kDefineRefusedThrow) return JS_ThrowTypeError("NoMessage");
    Result_SetCopy(result, &args[0]);
}

void F_JS_Object_PreventExtensions(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!IsObject(argc, args, 0)) return JS_ThrowTypeError("NoMessage");
    args[0].pObj->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    Result_SetCopy(result, &args[0]);
}

void F_JS_Object_IsExtensible(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!IsObject(argc, args, 0)) return JS_ThrowTypeError("NoMessage");
    Result_SetBool(result, args[0].pObj->IsExtensible());
}

void F_JS_Object_Create(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const bool isNull = argc >= 1 && args[0].Kind() == VALUE_NULL;
    if (!isNull && !IsObject(argc, args, 0)) return JS_ThrowTypeError("NoMessage");
    TRObjectBase* o = JS_NewOrdinaryObject();
    o->m_prototype = isNull ? nullptr : args[0].pObj;
    GC_WriteBarrier(o, o->m_prototype);
    // The new object is reachable only through the result: root it there
    // before the definitions can run getters.
    SetObject(result, o);
    if (argc >= 2 && args[1].Kind() != VALUE_UNDEFINED) DefineAll(o, &args[1]);
}

void F_JS_Object_DefineProperties(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!IsObject(argc, args, 0)) return JS_ThrowTypeError("NoMessage");
    RValue undefined;
    RValue_SetUndefined(&undefined);
    if (!DefineAll(args[0].pObj, argc >= 2 ? &args[1] : &undefined)) return;
    Result_SetCopy(result, &args[0]);
}

void F_JS_Object_Seal(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!IsObject(argc, args, 0)) return JS_ThrowTypeError("NoMessage");
    if (Restrict(args[0].pObj, false)) Result_SetCopy(result, &args[0]);
}

void F_JS_Object_Freeze(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!IsObject(argc, args, 0)) return JS_ThrowTypeError("NoMessage");
    if (Restrict(args[0].pObj, true)) Result_SetCopy(result, &args[0]);
}

void F_JS_Object_IsSealed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!IsObject(argc, args, 0)) return JS_ThrowTypeError("NoMessage");
    Result_SetBool(result, IsRestricted(args[0].pObj, false));
}

void F_JS_Object_IsFrozen(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!IsObject(argc, args, 0)) return JS_ThrowTypeError("NoMessage");
    Result_SetBool(result, IsRestricted(args[0].pObj, true));
}

void F_JS_ObjectProto_ToString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    TRObjectBase* o = AsObject(self);
    const std::string text = std::string("[object ") + (o && o->m_className ? o->m_className : "") + "]";
    Result_SetString(result, text.c_str());
}

void F_JS_ObjectProto_ToLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    TRObjectBase* o = AsObject(self);
    RValue toString;
    RValue_InitUnset(&toString);
    if (o) JS_GetPropertyValue(o, &toString, "toString");
    if (!JS_IsCallable(&toString)) {
        RValue_Free(&toString);
        return JS_ThrowTypeError("NoMessage");
    }
    RValue out;
    RValue_SetUndefined(&out);
    const int status = JS_CallFunctionObject(o, &out, toString.pObj, 0, nullptr);
    RValue_Free(&toString);
    if (status != 0) {
        RValue_Free(&out);
        return;
    }
    RValue_Free(&result);
    result = out;
}

void F_JS_ObjectProto_ValueOf(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    SetObject(result, AsObject(self));
}

void F_JS_ObjectProto_HasOwnProperty(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    RValue name;
    if (!NameOf(argc, args, 0, &name)) return;
    RValue own;
    JS_GetOwnProperty(AsObject(self), &own, RValue_GetStringText(&name) ? RValue_GetStringText(&name) : "");
    RValue_Free(&name);
    Result_SetBool(result, own.Kind() != VALUE_UNSET);
}

void F_JS_ObjectProto_IsPrototypeOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    if (argc < 1 || args[0].kind != VALUE_OBJECT || !args[0].pObj) {
        Result_SetReal(result, 0);
        return;
    }
    bool found = false;
    for (TRObjectBase* p = args[0].pObj->m_prototype; p && !found; p = p->m_prototype) found = p == AsObject(self);
    Result_SetBool(result, found);
}

void F_JS_ObjectProto_PropertyIsEnumerable(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    RValue name;
    if (!NameOf(argc, args, 0, &name)) return;
    RValue own;
    JS_GetOwnProperty(AsObject(self), &own, RValue_GetStringText(&name) ? RValue_GetStringText(&name) : "");
    RValue_Free(&name);
    const bool yes = own.Kind() != VALUE_UNSET && own.Kind() != VALUE_UNDEFINED && (own.flags & PROP_ENUMERABLE);
    Result_SetReal(result, yes ? 1 : 0);
}

static double NumberArgument(int argc, RValue* args)
{
    RValue undefined, n;
    RValue_SetUndefined(&undefined);
    RValue_InitUnset(&n);
    JS_ToNumber(&n, argc >= 1 ? &args[0] : &undefined);
    return n.Kind() == VALUE_REAL ? n.val : std::nan("");
}

void F_JS_IsNaN(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetBool(result, std::isnan(NumberArgument(argc, args)));
}

void F_JS_IsFinite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetBool(result, std::isfinite(NumberArgument(argc, args)));
}

void F_JS_Array_IsArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const bool yes = argc >= 1 && args[0].kind == VALUE_OBJECT && args[0].pObj && args[0].pObj->m_className &&
                     strcmp(args[0].pObj->m_className, "Array") == 0;
    Result_SetBool(result, yes);
}

void F_JS_Array_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const uint32_t kind = argc == 1 ? args[0].Kind() : VALUE_UNSET;
    if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64) {
        const double n = kind == VALUE_REAL ? args[0].val : kind == VALUE_INT32 ? args[0].v32 : double(args[0].v64);
        if (!(n >= 0 && n <= 4294967295.0 && n == std::floor(n))) return JS_ThrowRangeError("NoMessage");
        RValue_Free(&result);
        TRObjectBase* a = JS_NewArrayObject(&result, 0);
        RValue length;
        RValue_InitReal(&length, n);
        RValue ignored;
        RValue_SetUndefined(&ignored);
        F_JS_ArrayLengthSet(ignored, reinterpret_cast<CInstance*>(a), nullptr, 1, &length);
        // A new length leaves every slot without an element.
        if (TRObjectBase* store = JS_ArrayStore(a))
            for (int32_t i = 0; i < store->m_slotCount; ++i) RValue_InitUnset(&store->m_slots[i]);
        return;
    }
    RValue_Free(&result);
    TRObjectBase* a = JS_NewArrayObject(&result, argc);
    for (int i = 0; i < argc; ++i) JS_ArrayAppendNew(a, &args[i], kAllAttributes);
}

void F_JS_Boolean_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetBool(result, argc >= 1 && JS_ToBoolean(&args[0]));
}

void F_JS_Boolean_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue undefined;
    RValue_SetUndefined(&undefined);
    SetObject(result, JS_NewBooleanObject(argc >= 1 ? &args[0] : &undefined));
}

void F_JS_String_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1 || args[0].Kind() == VALUE_UNSET) {
        Result_SetString(result, "");
        return;
    }
    RValue out;
    RValue_InitUnset(&out);
    const int status = JS_ToString(&out, &args[0]);
    if (status == kConvertFailed) JS_ThrowTypeError("NoMessage");
    if (status != kConvertDone) return;
    RValue_Free(&result);
    result = out;
}

void F_JS_Error(RValue& r, CInstance*, CInstance*, int n, RValue* a) { ErrorEntry(0, "Error", r, n, a); }
void F_JS_EvalError(RValue& r, CInstance*, CInstance*, int n, RValue* a) { ErrorEntry(1, "EvalError", r, n, a); }
void F_JS_RangeError(RValue& r, CInstance*, CInstance*, int n, RValue* a) { ErrorEntry(2, "RangeError", r, n, a); }
void F_JS_ReferenceError(RValue& r, CInstance*, CInstance*, int n, RValue* a)
{
    ErrorEntry(3, "ReferenceError", r, n, a);
}
void F_JS_SyntaxError(RValue& r, CInstance*, CInstance*, int n, RValue* a) { ErrorEntry(4, "SyntaxError", r, n, a); }
void F_JS_TypeError(RValue& r, CInstance*, CInstance*, int n, RValue* a) { ErrorEntry(5, "TypeError", r, n, a); }
void F_JS_URIError(RValue& r, CInstance*, CInstance*, int n, RValue* a) { ErrorEntry(6, "URIError", r, n, a); }

void F_JS_RegExp_Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    // The constructor lives in the script library, which installs it at load.
    if (PFUNC_BUILTIN ctor = JS_LibraryHooks().regExpConstructor) ctor(result, self, other, argc, args);
}

void F_JS_BoundFunctionThrower(RValue&, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("NoMessage"); }

void F_JS_Function_Construct(RValue&, CInstance*, CInstance*, int, RValue*) {}
