#include "js/JS_Property.h"

#include <cstring>

#include "runtime/Args.h"
#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/Script_Error.h"
#include "runtime/Variable_Main.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Object.h"

namespace {

constexpr uint32_t kElementFlags = PROP_CONFIGURABLE | PROP_WRITABLE;

bool Absent(const RValue& v) { return v.Kind() == VALUE_UNSET || v.Kind() == VALUE_UNDEFINED; }

PFUNC_GetOwnProperty OwnHook(TRObjectBase* o)
{
    for (; o; o = o->m_prototype)
        if (o->m_getOwnProperty) return o->m_getOwnProperty;
    return nullptr;
}

PFUNC_DefineOwnProperty DefineHook(TRObjectBase* o)
{
    for (; o; o = o->m_prototype)
        if (o->m_defineOwnProperty) return o->m_defineOwnProperty;
    return nullptr;
}

int Refuse(bool throwFlag) { return throwFlag ? kDefineRefusedThrow : kDefineRefused; }

// Releases what the cell holds and stores a counted copy of the value with
// the flags word; an accessor-kind value keeps its function pointer.
void StoreInto(RValue* cell, const RValue* value, uint32_t flags)
{
    Object_ReleaseSlotValue(cell);
    if (value->Kind() == VALUE_ACCESSOR) {
        *cell = *value;
        if (value->pObj) GC_WriteBarrier(GC_ContextTop(), value->pObj);
    } else {
        RValue_Copy(cell, value);
    }
    cell->flags = flags;
}

bool NotConfigurable(const RValue& v) { return !(v.flags & PROP_CONFIGURABLE); }

// Steps 5 to 9 of the ordinary define: whether the change is allowed, and the
// attributes to write.
bool DefineAllowed(const RValue& current, const RValue* d, uint32_t* flags)
{
    if (NotConfigurable(current)) {
        if (d->flags & PROP_CONFIGURABLE) return false;
        if ((d->flags & PROP_ENUMERABLE) && !(current.flags & PROP_ENUMERABLE)) return false;
    }
    *flags = d->flags;
    const bool currentData = JS_IsDataDescriptor(&current), newData = JS_IsDataDescriptor(d);
    if (currentData != newData) {
        if (NotConfigurable(current)) return false;
        *flags = d->flags & (current.flags | ~(PROP_ENUMERABLE | PROP_CONFIGURABLE));
    } else if (currentData) {
        if (NotConfigurable(current) && !(current.flags & PROP_WRITABLE)) {
            if (d->flags & PROP_WRITABLE) return false;
            if (!JS_SameValue(&current, d)) return false;
        }
    } else {
        Script_Error("these are both accessors i guess??");
    }
    return true;
}

int DefineOrdinary(TRObjectBase* o, const char* name, RValue* d, bool throwFlag)
{
    RValue current;
    JS_GetOwnPropertyImpl(o, &current, name);
    if (Absent(current)) {
        if (!o->IsExtensible()) return Refuse(throwFlag);
        const int32_t n = Variable_SlotForName(o, name);
        if (n < 0) return kDefineDone;
        if (RValue* cell = o->SlotByIndex(n)) StoreInto(cell, d, d->flags);
        return kDefineDone;
    }
    if (d->Kind() == VALUE_UNSET) return kDefineDone;
    if (JS_SameValue(&current, d) && current.flags == d->flags) return kDefineDone;
    uint32_t flags = 0;
    if (!DefineAllowed(current, d, &flags)) return Refuse(throwFlag);
    const int32_t n = Variable_SlotByName(o, name);
    if (n == -1) {
        o->AddValueProperty(name, d, flags);
    } else if (RValue* cell = o->SlotByIndex(n)) {
        StoreInto(cell, d, flags);
    }
    return kDefineDone;
}

// Counted copy of `from` into `out`, whose old content is released first.
void CopyOut(RValue* out, const RValue* from)
{
    RValue_Free(out);
    if (from->Kind() == VALUE_ACCESSOR) *out = *from;
    else RValue_Copy(out, from);
}

int32_t KeyIndex(const RValue* key)
{
    if (key->Kind() == VALUE_REAL) {
        const double d = key->val;
        // Truncated toward zero; out of range reads as the first invalid index.
        if (!(d > -2147483649.0 && d < 2147483648.0)) return -1;
        return static_cast<int32_t>(d);
    }
    return Arg_GetInt32(key, 0);
}

// The element count of an Arguments store (its slot count), or of an Array's.
int32_t StoreLength(TRObjectBase* store) { return store ? store->m_slotCount : 0; }

}  // namespace

bool JS_IsClass(const TRObjectBase* object, const char* className)
{
    return object && object->m_className && strcmp(object->m_className, className) == 0;
}

bool JS_IndexName(const char* name, bool needDigit, int32_t* index)
{
    if (!name || (needDigit && !*name)) return false;
    int64_t value = 0;
    for (const char* p = name; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        if (value <= INT32_MAX) value = value * 10 + (*p - '0');
    }
    *index = value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
    return true;
}

TRObjectBase* JS_ElementStore(TRObjectBase* object)
{
    if (!object) return nullptr;
    RValue* slot = object->PeekSlot(1);
    return slot && slot->Kind() == VALUE_OBJECT ? slot->pObj : nullptr;
}

bool JS_IsAccessorValue(const RValue* v)
{
    return v->Kind() == VALUE_OBJECT && v->pObj && v->pObj->m_kind == OBJECT_KIND_ACCESSOR;
}

void JS_GetOwnPropertyImpl(TRObjectBase* object, RValue* out, const char* name)
{
    RValue_InitUnset(out);
    if (PFUNC_GetOwnProperty hook = OwnHook(object)) hook(object, out, name);
}

void JS_OrdinaryGetOwnProperty(TRObjectBase* object, RValue* out, const char* name)
{
    RValue_InitUnset(out);
    if (!object->m_slotMap) return;
    const int32_t n = Variable_SlotForName(object, name);
    if (n < 0) return;
    if (RValue** cell = object->m_slotMap->FindValue(n)) *out = **cell;
}

void JS_GetPropertyImpl(TRObjectBase* object, RValue* out, const char* name)
{
    RValue_InitUnset(out);
    for (TRObjectBase* o = object; o; o = o->m_prototype) {
        JS_GetOwnPropertyImpl(o, out, name);
        if (out->Kind() != VALUE_UNSET) return;
    }
}

namespace {
// For a name that is not an index these hooks all answer the ordinary slot
// map cell of the name (the global object outside the collected model finds
// its names in another table).
bool HookReadsSlotMap(PFUNC_GetOwnProperty hook)
{
    return hook == JS_OrdinaryGetOwnProperty || hook == JS_Array_GetOwnProperty || hook == JS_Arguments_GetOwnProperty;
}
bool ReadsNamesFromSlotMap(TRObjectBase* o, PFUNC_GetOwnProperty hook)
{
    if (o == g_pGlobal && !g_VariableCollectorOn) return false;
    return HookReadsSlotMap(hook);
}
}  // namespace

void JS_GetPropertyAtSlotImpl(TRObjectBase* object, RValue* out, const char* name, int32_t slot)
{
    RValue_InitUnset(out);
    if (slot < 0) return JS_GetPropertyImpl(object, out, name);
    for (TRObjectBase* o = object; o; o = o->m_prototype) {
        PFUNC_GetOwnProperty hook = o->m_getOwnProperty ? o->m_getOwnProperty : OwnHook(o);
        if (!ReadsNamesFromSlotMap(o, hook)) {
            JS_GetOwnPropertyImpl(o, out, name);
        } else if (o->m_slotMap) {
            if (RValue** cell = o->m_slotMap->FindValue(slot)) *out = **cell;
        }
        if (out->Kind() != VALUE_UNSET) return;
    }
}

bool JS_SlotSurelyAbsentImpl(TRObjectBase* object, int32_t slot)
{
    if (slot < 0 || !ObjectBase_SlotNeverHeld(slot)) return false;
    // The collector asks this of nearly every dead object: the global
    // object's exception (see ReadsNamesFromSlotMap) is read once.
    const TRObjectBase* byName = g_VariableCollectorOn ? nullptr : g_pGlobal;
    for (TRObjectBase* o = object; o; o = o->m_prototype) {
        PFUNC_GetOwnProperty hook = o->m_getOwnProperty ? o->m_getOwnProperty : OwnHook(o);
        if (o == byName || !HookReadsSlotMap(hook)) return false;
    }
    return true;
}

bool JS_CanPutImpl(TRObjectBase* object, const char* name)
{
    RValue own;
    JS_GetOwnPropertyImpl(object, &own, name);
    if (Absent(own)) {
        if (!object->m_prototype) return object->IsExtensible();
        RValue inherited;
        JS_GetPropertyImpl(object, &inherited, name);
        if (Absent(inherited) || JS_IsAccessorValue(&inherited)) return object->IsExtensible();
        return (inherited.flags & PROP_WRITABLE) != 0;
    }
    if (JS_IsAccessorValue(&own)) {
        const RValue* setter = own.pObj->SlotByIndex(1);
        return setter && !Absent(*setter);
    }
    return (own.flags & PROP_WRITABLE) != 0;
}

int JS_PutImpl(TRObjectBase* object, RValue* value, const char* name, bool throwFlag)
{
    if (!JS_CanPutImpl(object, name)) {
        if (throwFlag) JS_ThrowTypeError("NoMessage");
        return 0;
    }
    RValue own;
    JS_GetOwnPropertyImpl(object, &own, name);
    RValue d = *value;
    if (own.Kind() == VALUE_UNSET || JS_IsAccessorValue(&own)) {
        RValue found;
        JS_GetPropertyImpl(object, &found, name);
        if (JS_IsAccessorValue(&found)) {
            JS_CallSetter(object, value, &found);
            return JS_Unwinding() ? 2 : 0;
        }
        d.flags = PROP_ENUMERABLE | PROP_CONFIGURABLE | PROP_WRITABLE;
        return JS_DefineOwnPropertyDispatch(object, name, &d, throwFlag);
    }
    d.flags = own.flags;
    if (JS_IsClass(object, "Array")) {
        JS_Array_Put(object, &d, name);
        return kDefineDone;
    }
    if (JS_IsClass(object, "Arguments")) {
        JS_Arguments_Put(object, &d, name);
        return kDefineDone;
    }
    return JS_DefineOwnPropertyDispatch(object, name, &d, throwFlag);
}

int JS_DefineOwnPropertyDispatch(TRObjectBase* object, const char* name, RValue* descriptor, bool throwFlag)
{
    PFUNC_DefineOwnProperty hook = DefineHook(object);
    if (!hook) hook = JS_DefineOwnProperty;
    return hook(object, name, descriptor, throwFlag);
}

int JS_DefineOwnPropertyByValue(TRObjectBase* object, const RValue* name, RValue* descriptor, bool throwFlag)
{
    const char* text = RValue_GetStringText(name);
    return JS_DefineOwnPropertyDispatch(object, text ? text : "", descriptor, throwFlag);
}

int JS_DefineOwnProperty(TRObjectBase* object, const char* name, RValue* descriptor, bool throwFlag)
{
    GC_PushContext(object);
    const int result = DefineOrdinary(object, name, descriptor, throwFlag);
    GC_PopContext();
    return result;
}

void JS_DeleteProperty(TRObjectBase* object, RValue* out, const char* name, bool throwFlag)
{
    RValue_InitBool(out, false);
    int32_t index = 0;
    if ((JS_IsClass(object, "Array") || JS_IsClass(object, "Arguments")) && JS_IndexName(name, true, &index)) {
        TRObjectBase* store = JS_ElementStore(object);
        if (!store || index >= StoreLength(store)) return;
        RValue* slot = store->SlotByIndex(index);
        Object_ReleaseSlotValue(slot);
        RValue_InitBool(out, true);
        return;
    }
    const int32_t n = Variable_SlotByName(object, name);
    RValue* cell = n < 0 || !object->m_slotMap ? nullptr : object->PeekSlot(n);
    if (!cell || cell->Kind() == VALUE_UNSET) {
        RValue_InitBool(out, true);
        return;
    }
    if (NotConfigurable(*cell)) {
        if (throwFlag) JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
        return;
    }
    Object_ReleaseSlotValue(cell);
    RValue_InitUnset(cell);
    RValue_InitBool(out, true);
}

bool JS_SameValue(const RValue* a, const RValue* b)
{
    const uint32_t k = a->Kind();
    if (k != b->Kind() || k > VALUE_NULL) return false;
    switch (k) {
    case VALUE_REAL: case VALUE_INT32: case VALUE_INT64: return a->val == b->val;
    case VALUE_STRING: {
        const char* x = RValue_GetStringText(a);
        const char* y = RValue_GetStringText(b);
        return strcmp(x ? x : "", y ? y : "") == 0;
    }
    case VALUE_UNDEFINED: case VALUE_NULL: return true;
    case VALUE_OBJECT: return a->pObj == b->pObj;
    default: return false;
    }
}

bool JS_IsDataDescriptor(const RValue* d) { return d->Kind() != VALUE_UNSET && !JS_IsAccessorValue(d); }
bool JS_IsGenericDescriptor(const RValue* d) { return d->Kind() == VALUE_UNSET; }

void JS_Array_GetOwnProperty(TRObjectBase* object, RValue* out, const char* name)
{
    int32_t index = 0;
    if (!JS_IndexName(name, false, &index)) return JS_OrdinaryGetOwnProperty(object, out, name);
    // Past the end an element reads as undefined, never from the prototypes.
    // Like every own-property answer the copy holds no reference of its own.
    TRObjectBase* store = JS_ElementStore(object);
    RValue_SetUndefined(out);
    if (store && index < store->m_slotCount) *out = store->m_slots[index];
}

int JS_Array_DefineOwnProperty(TRObjectBase* object, const char* name, RValue* descriptor, bool throwFlag)
{
    int32_t index = 0;
    if (!JS_IndexName(name, false, &index)) return JS_DefineOwnProperty(object, name, descriptor, throwFlag);
    RValue array, key;
    JS_SetObjectValue(&array, object);
    RValue_InitReal(&key, index);
    JS_SetMemberValue(&array, &key, descriptor);
    return kDefineDone;
}

void JS_Arguments_GetOwnProperty(TRObjectBase* object, RValue* out, const char* name)
{
    int32_t index = 0;
    TRObjectBase* store = JS_ElementStore(object);
    if (!JS_IndexName(name, false, &index) || !store || index >= StoreLength(store))
        return JS_OrdinaryGetOwnProperty(object, out, name);
    *out = *store->SlotByIndex(index);
}

void JS_Array_Put(TRObjectBase* object, RValue* value, const char* name)
{
    int32_t index = 0;
    if (!JS_IndexName(name, false, &index)) {
        JS_DefineOwnPropertyDispatch(object, name, value, false);
        return;
    }
    RValue array, key;
    JS_SetObjectValue(&array, object);
    RValue_InitReal(&key, index);
    JS_SetMemberValue(&array, &key, value);
}

void JS_Arguments_Put(TRObjectBase* object, RValue* value, const char* name)
{
    int32_t index = 0;
    TRObjectBase* store = JS_ElementStore(object);
    if (!JS_IndexName(name, false, &index)) {
        JS_DefineOwnPropertyDispatch(object, name, value, false);
        return;
    }
    if (!store || index >= StoreLength(store)) return;
    GC_PushContext(store);
    StoreInto(store->SlotByIndex(index), value, value->flags);
    GC_PopContext();
}

bool JS_GetMemberValue(const RValue* object, const RValue* key, RValue* out)
{
    if (!object || object->Kind() != VALUE_OBJECT || !object->pObj) return false;
    TRObjectBase* o = object->pObj;
    if (JS_IsClass(o, "Array")) {
        TRObjectBase* store = JS_ElementStore(o);
        const int32_t index = key->Kind() == VALUE_UNDEFINED ? -1 : KeyIndex(key);
        if (key->Kind() == VALUE_UNDEFINED || !store || static_cast<uint32_t>(index) >= uint32_t(store->m_slotCount)) {
            RValue_Release(out);
            return true;
        }
        CopyOut(out, &store->m_slots[index]);
        return true;
    }
    const char* text = RValue_GetStringText(key);
    RValue* slot = text ? o->FindSlotByName(text) : nullptr;
    if (!slot) return false;
    CopyOut(out, slot);
    return true;
}

bool JS_SetMemberValue(const RValue* object, const RValue* index, const RValue* value)
{
    if (!object || object->Kind() != VALUE_OBJECT || !JS_IsClass(object->pObj, "Array")) return false;
    if (index->Kind() != VALUE_REAL) return false;
    const double d = index->val;
    if (!(d >= 0 && d <= 2147483647.0) || d != static_cast<double>(static_cast<int64_t>(d))) return false;
    TRObjectBase* store = JS_ElementStore(object->pObj);
    if (!store) return false;
    return JS_ElementStoreWrite(store, static_cast<uint32_t>(d), value);
}

namespace {

bool GrowStore(TRObjectBase* store, uint32_t index)
{
    const uint32_t capacity = static_cast<uint32_t>(store->m_capacity);
    const uint32_t half = capacity * 3 / 2;
    const uint32_t wanted = half > index ? half : index + 1;
    auto* slots = static_cast<RValue*>(LX_REALLOC(store->m_slots, sizeof(RValue) * size_t(wanted)));
    if (!slots) return false;
    for (uint32_t i = capacity; i < wanted; ++i) RValue_InitUnset(&slots[i]);
    store->m_slots = slots;
    store->m_capacity = static_cast<int32_t>(wanted);
    return true;
}

}  // namespace

bool JS_ElementStoreWrite(TRObjectBase* store, uint32_t index, const RValue* value)
{
    if (index > INT32_MAX - 1) return true;
    GC_PushContext(store);
    bool room = index < static_cast<uint32_t>(store->m_capacity) || GrowStore(store, index);
    if (room) {
        if (index >= static_cast<uint32_t>(store->m_slotCount)) {
            for (uint32_t i = uint32_t(store->m_slotCount); i < index; ++i)
                if (store->m_slots[i].Kind() == VALUE_UNSET) RValue_SetUndefined(&store->m_slots[i]);
            store->m_slotCount = static_cast<int32_t>(index + 1);
        }
        StoreInto(&store->m_slots[index], value, kElementFlags);
    }
    GC_PopContext();
    return true;
}
