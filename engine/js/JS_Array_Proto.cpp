#include "js/JS_Array_Proto.h"

#include <string>

#include "js/JS_Array_Access.h"
#include "js/JS_Builtin_Objects.h"
#include "js/JS_Library_Prototypes.h"
#include "js/JS_Property.h"
#include "runtime/Args.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Core_Builtins.h"
#include "runtime/object/JS_Object.h"

using namespace jsarray;

namespace {

constexpr uint32_t kAll = PROP_ENUMERABLE | PROP_CONFIGURABLE | PROP_WRITABLE;

// The text of a value through ToString; false (and the message thrown when
// the conversion failed) when the method is to stop.
bool AppendText(std::string& out, const RValue* value, const char* failure)
{
    RValue text;
    RValue_InitUnset(&text);
    const int status = JS_ToString(&text, value);
    if (status == kConvertFailed) JS_ThrowTypeError(failure);
    if (status == kConvertDone) {
        const char* t = RValue_GetStringText(&text);
        out += t ? t : "";
    }
    RValue_Free(&text);
    return status == kConvertDone;
}

// toLocaleString of one element: the wrapper object's own "toLocaleString".
bool AppendLocale(std::string& out, const RValue* value)
{
    RValue object, f, text;
    RValue_InitUnset(&object);
    if (JS_ToObject(&object, value) != kConvertDone) {
        RValue_Free(&object);
        JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
        return false;
    }
    RValue_InitUnset(&f);
    JS_GetPropertyValue(object.pObj, &f, "toLocaleString");
    int status = 0;
    if (JS_IsCallable(&f)) {
        RValue_SetUndefined(&text);
        status = JS_CallFunctionObject(object.pObj, &text, f.pObj, 0, nullptr);
        const char* t = status == 0 ? Arg_GetString(&text, 0) : nullptr;
        out += t ? t : "";
        RValue_Free(&text);
    }
    RValue_Free(&f);
    RValue_Free(&object);
    return status != 2;
}

// join and toLocaleString: an unset element adds nothing and drops the
// separator after it; undefined and null add nothing.
void JoinElements(RValue& result, TRObjectBase* o, const std::string& separator, bool locale)
{
    const uint32_t length = Length(o);
    std::string text;
    bool previousUnset = false;
    for (uint32_t k = 0; k < length; ++k) {
        if (k > 0 && !previousUnset) text += separator;
        RValue v;
        Get(o, ElementName(k).text, &v);
        previousUnset = v.Kind() == VALUE_UNSET;
        bool ok = true;
        if (locale && !previousUnset) ok = AppendLocale(text, &v);
        else if (!previousUnset && v.Kind() != VALUE_UNDEFINED && v.Kind() != VALUE_NULL)
            ok = AppendText(text, &v, "Array.join : toString on element caused exception");
        RValue_Free(&v);
        if (!ok) return;
    }
    Result_SetString(result, text.c_str());
}

// Copies of the names k (from first while k < end) defined on the result
// under k - first with all attributes.
void CopyRange(TRObjectBase* o, TRObjectBase* into, uint32_t first, uint32_t end)
{
    for (uint32_t k = first; k < end; ++k) {
        const ElementName name(k);
        if (!Exists(o, name.text)) continue;
        RValue v;
        Get(o, name.text, &v);
        v.flags = kAll;
        JS_DefineOwnPropertyDispatch(into, ElementName(k - first).text, &v, false);
        RValue_Free(&v);
    }
}

// A relative position: negative counts from the end (at least 0), past the
// end is the length.
uint32_t RelativeIndex(RValue* args, int index, uint32_t length)
{
    const int64_t v = Arg_GetInt32(args, index);
    if (v < 0) return v + int64_t(length) < 0 ? 0 : uint32_t(v + int64_t(length));
    return v > int64_t(length) ? length : uint32_t(v);
}

// A piece of concat: an Array's present elements, or anything else's text.
bool AppendPiece(TRObjectBase* store, const RValue* piece)
{
    TRObjectBase* source = piece->Kind() == VALUE_OBJECT && JS_IsClass(piece->pObj, "Array")
                               ? JS_ElementStore(piece->pObj) : nullptr;
    if (source) {
        for (int32_t i = 0; i < source->m_capacity && source->m_slots; ++i)
            if (source->m_slots[i].Kind() != VALUE_UNSET)
                JS_ElementStoreWrite(store, uint32_t(store->m_slotCount), &source->m_slots[i]);
        return true;
    }
    RValue text;
    RValue_InitUnset(&text);
    const int status = JS_ToString(&text, piece);
    if (status == kConvertDone) JS_ElementStoreWrite(store, uint32_t(store->m_slotCount), &text);
    else if (status == kConvertFailed) JS_ThrowTypeError("Array.concat : toString on element caused exception");
    RValue_Free(&text);
    return status == kConvertDone;
}

}  // namespace

void JS_Array_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    TRObjectBase* o = This(self);
    RValue f;
    RValue_InitUnset(&f);
    if (o) JS_GetPropertyValue(o, &f, "join");
    if (!o || !JS_IsCallable(&f)) F_JS_ObjectProto_ToString(result, self, other, argc, args);
    else JS_CallFunctionObject(o, &result, f.pObj, 0, nullptr);
    RValue_Free(&f);
}

void JS_Array_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    if (TRObjectBase* o = This(self)) JoinElements(result, o, ",", true);
}

void JS_Array_join(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    TRObjectBase* o = This(self);
    if (!o) return;
    std::string separator = ",";
    if (argc >= 1) {
        separator.clear();
        if (!AppendText(separator, &args[0], "Array.join : toString on seperator caused exception")) return;
    }
    JoinElements(result, o, separator, false);
}

void JS_Array_concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    if (!This(self)) return;
    RValue thisValue;
    JS_SetObjectValue(&thisValue, This(self));
    TRObjectBase* store = JS_ElementStore(NewArrayResult(result));
    if (!store || !AppendPiece(store, &thisValue)) return;
    for (int i = 0; i < argc; ++i)
        if (!AppendPiece(store, &args[i])) return;
}

void JS_Array_pop(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    TRObjectBase* o = This(self);
    const uint32_t length = o ? Length(o) : 0;
    if (length == 0) return;
    const ElementName last(length - 1);
    RValue v;
    Get(o, last.text, &v);
    SetResult(result, &v);
    RValue_Free(&v);
    Delete(o, last.text);
    PutLength(o, length - 1);
}

void JS_Array_push(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    TRObjectBase* o = This(self);
    if (!o) return;
    if (TRObjectBase* store = Store(self); store && argc == 1) {
        JS_ElementStoreWrite(store, uint32_t(store->m_slotCount), &args[0]);
        return Result_SetReal(result, store->m_slotCount);
    }
    const uint32_t n = Length(o);
    for (int i = 0; i < argc; ++i) Put(o, ElementName(n + uint32_t(i)).text, &args[i]);
    Result_SetReal(result, double(n) + argc);
    PutLength(o, double(n) + argc);
}

void JS_Array_reverse(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    TRObjectBase* o = This(self);
    if (!o) return;
    const uint32_t length = Length(o);
    for (uint32_t lower = 0; lower < length / 2; ++lower) {
        const ElementName low(lower), high(length - lower - 1);
        RValue lv, hv;
        Get(o, low.text, &lv);
        Get(o, high.text, &hv);
        const bool hasLow = Exists(o, low.text), hasHigh = Exists(o, high.text);
        if (hasLow) Put(o, high.text, &lv);
        if (hasHigh) Put(o, low.text, &hv);
        if (hasLow && !hasHigh) Delete(o, low.text);
        if (hasHigh && !hasLow) Delete(o, high.text);
        RValue_Free(&lv);
        RValue_Free(&hv);
    }
    RValue thisValue;
    JS_SetObjectValue(&thisValue, o);
    SetResult(result, &thisValue);
}

void JS_Array_shift(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    TRObjectBase* o = This(self);
    if (!o) return;
    const uint32_t length = Length(o);
    if (length == 0) return PutLength(o, 0);
    RValue first;
    Get(o, "0", &first);
    SetResult(result, &first);
    RValue_Free(&first);
    for (uint32_t k = 1; k < length; ++k) Move(o, k, k - 1);
    Delete(o, ElementName(length - 1).text);
    PutLength(o, length - 1);
}

void JS_Array_slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    TRObjectBase* o = This(self);
    TRObjectBase* into = NewArrayResult(result);
    if (!o) return;
    const uint32_t length = Length(o);
    const uint32_t start = argc >= 1 ? RelativeIndex(args, 0, length) : 0;
    const uint32_t end = argc >= 2 ? RelativeIndex(args, 1, length) : length;
    CopyRange(o, into, start, end);
}

void JS_Array_splice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    TRObjectBase* o = This(self);
    TRObjectBase* into = NewArrayResult(result);
    if (!o) return;
    const uint32_t len = Length(o);
    const uint32_t start = argc >= 1 ? RelativeIndex(args, 0, len) : 0;
    int64_t deleteCount = argc >= 2 ? Arg_GetInt32(args, 1) : 0;
    if (deleteCount < 0) deleteCount = 0;
    if (deleteCount > int64_t(len - start)) deleteCount = len - start;
    const uint32_t dc = uint32_t(deleteCount), items = argc > 2 ? uint32_t(argc - 2) : 0;
    CopyRange(o, into, start, start + dc);
    // CopyRange names them from 0 already: k - start.
    if (items < dc) {
        for (uint32_t k = start; k < len - dc; ++k) Move(o, k + dc, k + items);
        for (uint32_t k = len; k > len - dc + items; --k) Delete(o, ElementName(k - 1).text);
    } else if (items > dc) {
        for (uint32_t k = len - dc; k > start; --k) Move(o, k + dc - 1, k + items - 1);
    }
    for (uint32_t i = 0; i < items; ++i) Put(o, ElementName(start + i).text, &args[2 + i]);
    PutLength(o, double(len) - dc + items);
}

void JS_InitArray()
{
    static const BuiltinTableRow kMethods[] = {
        {"toString", JS_Array_toString, 0},   {"toLocaleString", JS_Array_toLocaleString, 0},
        {"concat", JS_Array_concat, 1},       {"join", JS_Array_join, 0},
        {"pop", JS_Array_pop, 0},             {"push", JS_Array_push, 1},
        {"reverse", JS_Array_reverse, 0},     {"shift", JS_Array_shift, 0},
        {"slice", JS_Array_slice, 2},         {"sort", JS_Array_sort, 1},
        {"splice", JS_Array_splice, 2},       {"unshift", JS_Array_unshift, 1},
        {"indexOf", JS_Array_indexOf, 1},     {"lastIndexOf", JS_Array_lastIndexOf, 1},
        {"every", JS_Array_every, 1},         {"some", JS_Array_some, 1},
        {"forEach", JS_Array_forEach, 1},     {"map", JS_Array_map, 1},
        {"filter", JS_Array_filter, 1},       {"reduce", JS_Array_reduce, 1},
        {"reduceRight", JS_Array_reduceRight, 1},
    };
    TRObjectBase* proto = JS_NewPlainObject(g_JSLibraryObjects.objectPrototype);
    proto->m_className = "[[Array]]";
    for (const BuiltinTableRow& r : kMethods)
        JS_AddMethod(proto, r.name, r.routine, r.argumentCount, PROP_CONFIGURABLE | PROP_WRITABLE);
    g_JSLibraryObjects.arrayPrototype = proto;
    TRObjectBase* length = JS_CreateNativeAccessor(F_JS_ArrayLengthGet, F_JS_ArrayLengthSet);
    proto->AddObjectProperty("[[ArrayLength]]", length, 0);
    g_JSLibraryPrototypes.arrayLength = length;
    CScriptRef* ctor = JS_NewBuiltinFunction(F_JS_Array_Construct, 0);
    ctor->m_constructRoutine = reinterpret_cast<void*>(&F_JS_Array_Construct);
    JS_AddMethod(ctor, "isArray", F_JS_Array_IsArray, 0, 0);
    JS_LinkConstructor(ctor, proto, 0);
    if (TRObjectBase* global = g_JSLibraryObjects.globalObject) JS_PutObjectProperty(global, "Array", ctor, 0);
}
