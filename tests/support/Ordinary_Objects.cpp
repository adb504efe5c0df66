#include "support/Ordinary_Objects.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "js/JS_Library_Load.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Global.h"
#include "runtime/MemoryManager.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Descriptor.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Object.h"
#include "runtime/object/JS_Runtime_Builtins.h"

namespace ordinary {

RValue ObjectValue(TRObjectBase* o)
{
    RValue v;
    JS_SetObjectValue(&v, o);
    return v;
}

namespace {

std::string s_lastThrown;

bool IsUnset(const RValue& v) { return v.Kind() == VALUE_UNSET; }
bool IsAbsent(const RValue& v) { return v.Kind() == VALUE_UNSET || v.Kind() == VALUE_UNDEFINED; }
bool IsAccessor(const RValue& v)
{
    return v.Kind() == VALUE_OBJECT && v.pObj && v.pObj->m_kind == OBJECT_KIND_ACCESSOR;
}
bool IsData(const RValue& v) { return !IsUnset(v) && !IsAccessor(v); }
int Refuse(bool throwFlag) { return throwFlag ? kDefineRefusedThrow : kDefineRefused; }

bool ClassIs(TRObjectBase* o, const char* name) { return o->m_className && strcmp(o->m_className, name) == 0; }

// A name of decimal digits (the empty name too) and its index.
bool IndexName(const char* name, int32_t* index)
{
    int64_t v = 0;
    for (const char* p = name; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        if (v > INT32_MAX) v = INT32_MAX;
    }
    *index = static_cast<int32_t>(v);
    return true;
}

template <typename Hook>
Hook FindHook(TRObjectBase* o, Hook TRObjectBase::*field)
{
    for (TRObjectBase* p = o; p; p = p->m_prototype)
        if (p->*field) return p->*field;
    return nullptr;
}

void StoreInto(TRObjectBase* o, RValue* cell, const RValue* d, uint32_t flags)
{
    Object_ReleaseSlotValue(cell);
    GC_PushContext(o);
    RValue_Copy(cell, d);
    GC_PopContext();
    cell->flags = flags;
}

void ArrayGetOwn(TRObjectBase* o, RValue* out, const char* name)
{
    int32_t index;
    if (!IndexName(name, &index)) return OrdinaryGetOwnProperty(o, out, name);
    TRObjectBase* store = JS_ArrayStore(o);
    RValue_SetUndefined(out);
    if (store && index >= 0 && index < store->m_slotCount) *out = store->m_slots[index];
}

void ElementStoreWrite(TRObjectBase* store, int32_t i, const RValue* value)
{
    if (i >= store->m_capacity) {
        const int32_t grown = store->m_capacity * 3 / 2;
        const int32_t capacity = grown > i ? grown : i + 1;
        auto* slots = static_cast<RValue*>(LX_REALLOC(store->m_slots, sizeof(RValue) * size_t(capacity)));
        if (!slots) return;
        for (int32_t k = store->m_capacity; k < capacity; ++k) RValue_InitUnset(&slots[k]);
        store->m_slots = slots;
        store->m_capacity = capacity;
    }
    if (i >= store->m_slotCount) {
        for (int32_t k = store->m_slotCount; k < i; ++k)
            if (IsUnset(store->m_slots[k])) RValue_SetUndefined(&store->m_slots[k]);
        store->m_slotCount = i + 1;
    }
    StoreInto(store, &store->m_slots[i], value, 6);
}

int ArrayDefine(TRObjectBase* o, const char* name, RValue* d, bool throwFlag)
{
    int32_t index;
    if (!IndexName(name, &index)) return DefineOwnProperty(o, name, d, throwFlag);
    if (TRObjectBase* store = JS_ArrayStore(o)) ElementStoreWrite(store, index, d);
    return kDefineDone;
}

void ArgumentsGetOwn(TRObjectBase* o, RValue* out, const char* name)
{
    int32_t index;
    const RValue* storeSlot = o->SlotByIndex(1);
    TRObjectBase* store = storeSlot && storeSlot->Kind() == VALUE_OBJECT ? storeSlot->pObj : nullptr;
    if (!IndexName(name, &index) || !store || index >= store->m_slotCount)
        return OrdinaryGetOwnProperty(o, out, name);
    *out = store->m_slots[index];
}

bool IteratorNext(CPropertyIterator* it, RValue* outName)
{
    // Own names of the slot map in slot order, then the prototype's walk.
    while (it->m_object) {
        TRObjectBase* o = it->m_object;
        std::vector<int32_t> slots;
        if (o->m_slotMap) {
            for (int32_t k = 0; k <= o->m_slotMap->m_mask; ++k) {
                const auto& e = o->m_slotMap->m_entries[k];
                if (e.hash != 0) slots.push_back(e.key);
            }
        }
        std::sort(slots.begin(), slots.end());
        while (it->m_position < int32_t(slots.size())) {
            const int32_t slot = slots[size_t(it->m_position++)];
            const RValue* cell = o->SlotByIndex(slot);
            if (IsUnset(*cell) || slot >= g_InstanceNames.used || !g_InstanceNames.names[slot]) continue;
            const char* name = g_InstanceNames.names[slot];
            if (strncmp(name, "[[", 2) == 0) continue;
            if ((it->m_flags & 1) && !(cell->flags & PROP_ENUMERABLE)) continue;
            RValue_InitString(outName, name);
            outName->flags = 0;
            return true;
        }
        if (!it->m_followChain || !o->m_prototype) return false;
        it->m_object = o->m_prototype;
        it->m_position = 0;
    }
    return false;
}

bool ToBoolean(const RValue* v)
{
    switch (v->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: return v->val != 0.0 && !std::isnan(v->val);
    case VALUE_INT32: return v->v32 != 0;
    case VALUE_INT64: return v->v64 != 0;
    case VALUE_STRING: return v->pStr && v->pStr->m_length > 0;
    case VALUE_OBJECT: return true;
    default: return false;
    }
}

void Throw(const char* kind, const char* message)
{
    s_lastThrown = message;
    TRObjectBase* e = JS_NewOrdinaryObject();
    // The error prototypes give thrown errors their text ("Kind: message").
    if (g_JSLibraryObjects.errorPrototypes[0]) e->m_prototype = g_JSLibraryObjects.errorPrototypes[0];
    e->m_className = "Error";
    e->AddStringProperty("name", kind, 6);
    e->AddStringProperty("message", message, 6);
    RValue v;
    JS_SetObjectValue(&v, e);
    JS_Throw(&v);
}
void ThrowType(const char* m) { Throw("TypeError", m); }

void ErrorText(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    auto* e = reinterpret_cast<TRObjectBase*>(self);
    const RValue* name = e ? e->FindSlotByName("name") : nullptr;
    const RValue* message = e ? e->FindSlotByName("message") : nullptr;
    const char* n = name ? RValue_GetStringText(name) : nullptr;
    const char* m = message ? RValue_GetStringText(message) : nullptr;
    const std::string text = std::string(n ? n : "") + ": " + (m ? m : "");
    RValue_Free(&result);
    RValue_InitString(&result, text.c_str());
}
void ThrowReference(const char* m) { Throw("ReferenceError", m); }
void ThrowRange(const char* m) { Throw("RangeError", m); }

}  // namespace

TRObjectBase* NativeFunction(PFUNC_BUILTIN routine)
{
    auto* f = new CScriptRef(0, VALUE_UNSET);
    f->m_className = "Function";
    f->m_prototype = g_JSLibraryObjects.functionPrototype;
    f->m_getOwnProperty = OrdinaryGetOwnProperty;
    f->m_defineOwnProperty = DefineOwnProperty;
    f->m_deleteProperty = DeleteProperty;
    f->m_callRoutine = reinterpret_cast<void*>(routine);
    return f;
}

namespace {

TRObjectBase* NativeAccessor(PFUNC_BUILTIN getter, PFUNC_BUILTIN setter)
{
    TRObjectBase* pair = JS_NewAccessorPair();
    const PFUNC_BUILTIN routines[2] = {getter, setter};
    for (int32_t side = 0; side < 2; ++side) {
        if (!routines[side]) continue;
        RValue* slot = pair->SlotByIndex(side);
        JS_SetObjectValue(slot, NativeFunction(routines[side]));
        slot->kind = VALUE_ACCESSOR;
    }
    return pair;
}

void PrimitiveObject(RValue* result, const RValue* value, const char* className)
{
    TRObjectBase* o = JS_NewOrdinaryObject();
    o->m_className = className;
    o->AddValueProperty("[[PrimitiveValue]]", value, 0);
    JS_SetObjectValue(result, o);
}
void NumberObject(RValue* r, const RValue* v) { PrimitiveObject(r, v, "Number"); }
void StringObject(RValue* r, const RValue* v) { PrimitiveObject(r, v, "String"); }

double YearFromTime(double t)
{
    const time_t seconds = static_cast<time_t>(std::floor(t / 1000.0));
    struct tm parts;
    gmtime_r(&seconds, &parts);
    return parts.tm_year + 1900;
}
int MonthFromTime(double t)
{
    const time_t seconds = static_cast<time_t>(std::floor(t / 1000.0));
    struct tm parts;
    gmtime_r(&seconds, &parts);
    return parts.tm_mon;
}

}  // namespace

void OrdinaryGetOwnProperty(TRObjectBase* o, RValue* out, const char* name)
{
    RValue_InitUnset(out);
    if (!o->m_slotMap) return;
    const int32_t slot = Variable_SlotForName(o, name);
    if (slot < 0) return;
    RValue** cell = o->m_slotMap->FindValue(slot);
    if (cell) *out = **cell;
}

void GetOwnProperty(TRObjectBase* o, RValue* out, const char* name)
{
    RValue_InitUnset(out);
    if (PFUNC_GetOwnProperty hook = FindHook(o, &TRObjectBase::m_getOwnProperty)) hook(o, out, name);
}

void GetProperty(TRObjectBase* o, RValue* out, const char* name)
{
    for (TRObjectBase* p = o; p; p = p->m_prototype) {
        GetOwnProperty(p, out, name);
        if (!IsUnset(*out)) return;
    }
    RValue_InitUnset(out);
}

bool CanPut(TRObjectBase* o, const char* name)
{
    RValue own;
    GetOwnProperty(o, &own, name);
    if (IsAbsent(own)) {
        if (!o->m_prototype) return o->IsExtensible();
        RValue inherited;
        GetProperty(o, &inherited, name);
        if (IsAbsent(inherited) || IsAccessor(inherited)) return o->IsExtensible();
        return (inherited.flags & PROP_WRITABLE) != 0;
    }
    if (IsAccessor(own)) {
        const RValue* setter = own.pObj->SlotByIndex(1);
        return setter && !IsAbsent(*setter);
    }
    return (own.flags & PROP_WRITABLE) != 0;
}

static int DefineDispatch(TRObjectBase* o, const char* name, RValue* d, bool throwFlag)
{
    if (PFUNC_DefineOwnProperty hook = FindHook(o, &TRObjectBase::m_defineOwnProperty))
        return hook(o, name, d, throwFlag);
    return DefineOwnProperty(o, name, d, throwFlag);
}

int Put(TRObjectBase* o, RValue* value, const char* name, bool throwFlag)
{
    if (!CanPut(o, name)) {
        if (!throwFlag) return 0;
        ThrowType("NoMessage");
        return 2;
    }
    RValue own;
    GetOwnProperty(o, &own, name);
    RValue d = *value;
    if (IsUnset(own) || IsAccessor(own)) {
        RValue desc;
        GetProperty(o, &desc, name);
        if (IsAccessor(desc)) {
            JS_CallSetter(o, value, &desc);
            return JS_Unwinding() ? 2 : 1;
        }
        d.flags = 7;
        return DefineDispatch(o, name, &d, throwFlag);
    }
    d.flags = own.flags;
    int32_t index;
    if (ClassIs(o, "Array") && IndexName(name, &index)) {
        if (TRObjectBase* store = JS_ArrayStore(o)) ElementStoreWrite(store, index, &d);
        return 1;
    }
    return DefineDispatch(o, name, &d, throwFlag);
}

bool SameValue(const RValue* a, const RValue* b)
{
    if (a->Kind() != b->Kind() || a->Kind() > VALUE_NULL) return false;
    switch (a->Kind()) {
    case VALUE_REAL: return a->val == b->val;
    case VALUE_INT32: return a->v32 == b->v32;
    case VALUE_INT64: return a->v64 == b->v64;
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

int DefineOwnProperty(TRObjectBase* o, const char* name, RValue* d, bool throwFlag)
{
    RValue current;
    GetOwnProperty(o, &current, name);
    if (IsAbsent(current)) {
        if (!o->IsExtensible()) return Refuse(throwFlag);
        const int32_t slot = Variable_SlotForName(o, name);
        if (slot < 0) return kDefineDone;
        StoreInto(o, o->SlotByIndex(slot), d, d->flags);
        return kDefineDone;
    }
    if (IsUnset(*d)) return kDefineDone;
    if (SameValue(&current, d) && current.flags == d->flags) return kDefineDone;
    if (!(current.flags & PROP_CONFIGURABLE)) {
        if (d->flags & PROP_CONFIGURABLE) return Refuse(throwFlag);
        if ((d->flags & PROP_ENUMERABLE) && !(current.flags & PROP_ENUMERABLE)) return Refuse(throwFlag);
    }
    uint32_t flags = d->flags;
    if (IsData(current) != IsData(*d)) {
        if (!(current.flags & PROP_CONFIGURABLE)) return Refuse(throwFlag);
        flags = d->flags & (current.flags | ~3u);
    } else if (IsData(current) && !(current.flags & PROP_CONFIGURABLE) && !(current.flags & PROP_WRITABLE)) {
        if ((d->flags & PROP_WRITABLE) || !SameValue(&current, d)) return Refuse(throwFlag);
    }
    const int32_t slot = Variable_SlotByName(o, name);
    if (slot < 0) {
        o->AddValueProperty(name, d, flags);
        return kDefineDone;
    }
    StoreInto(o, o->SlotByIndex(slot), d, flags);
    return kDefineDone;
}

void DeleteProperty(TRObjectBase* o, RValue* out, const char* name, bool throwFlag)
{
    RValue_InitBool(out, true);
    const int32_t slot = Variable_SlotByName(o, name);
    if (slot < 0 || !o->m_slotMap) return;
    RValue** cell = o->m_slotMap->FindValue(slot);
    if (!cell || IsUnset(**cell)) return;
    if (!((*cell)->flags & PROP_CONFIGURABLE)) {
        if (throwFlag) ThrowType("Trying to delete a non-configurable variable in a strict mode script.");
        RValue_InitBool(out, false);
        return;
    }
    Object_ReleaseSlotValue(*cell);
    RValue_InitUnset(*cell);
}

bool s_overLibrary = false;

const char* LastThrown()
{
    if (s_overLibrary) {
        // The message of the error the library threw last.
        s_lastThrown.clear();
        const RValue& e = g_JSException.pending;
        if (g_JSException.pendingFlag && e.Kind() == VALUE_OBJECT && e.pObj) {
            RValue m;
            RValue_InitUnset(&m);
            JS_GetPropertyValue(e.pObj, &m, "message");
            const char* t = RValue_GetStringText(&m);
            s_lastThrown = t ? t : "";
            RValue_Free(&m);
        }
    }
    return s_lastThrown.c_str();
}

}  // namespace ordinary

namespace {
TRObjectBase* Prototype(const char* className)
{
    TRObjectBase* p = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    p->m_className = className;
    p->m_flags = OBJECT_FLAG_EXTENSIBLE;
    p->m_getOwnProperty = ordinary::OrdinaryGetOwnProperty;
    p->m_defineOwnProperty = ordinary::DefineOwnProperty;
    p->m_deleteProperty = ordinary::DeleteProperty;
    return p;
}
}  // namespace

OrdinaryObjects::OrdinaryObjects()
{
    Variable_InitTables(8, 8);
    // The internal slots 0 and 1 share the slot map's numbering with named
    // properties; a game's first instance variables take those numbers, and
    // two names stand in for them here.
    Variable_SlotForName(nullptr, "instance_variable_0");
    Variable_SlotForName(nullptr, "instance_variable_1");
    ordinary::s_lastThrown.clear();
    ordinary::s_overLibrary = getenv("LX_OBJECT_TESTS_OVER_LIBRARY") != nullptr;
    if (ordinary::s_overLibrary) {
        InstallLibrary();
        return;
    }
    JSLibraryHooks h;
    h.getOwnProperty = ordinary::GetOwnProperty;
    h.getProperty = ordinary::GetProperty;
    h.canPut = ordinary::CanPut;
    h.put = ordinary::Put;
    h.defineOwnPropertyByHook = ordinary::DefineDispatch;
    h.propertyIteratorNext = ordinary::IteratorNext;
    h.toBoolean = ordinary::ToBoolean;
    h.ordinaryGetOwn = ordinary::OrdinaryGetOwnProperty;
    h.ordinaryDelete = ordinary::DeleteProperty;
    h.ordinaryDefine = ordinary::DefineOwnProperty;
    h.argumentsGetOwn = ordinary::ArgumentsGetOwn;
    h.arrayGetOwn = ordinary::ArrayGetOwn;
    h.arrayDefine = ordinary::ArrayDefine;
    h.createNumberObject = ordinary::NumberObject;
    h.createStringObject = ordinary::StringObject;
    h.createNativeAccessor = ordinary::NativeAccessor;
    h.throwTypeError = ordinary::ThrowType;
    h.throwReferenceError = ordinary::ThrowReference;
    h.throwRangeError = ordinary::ThrowRange;
    h.yearFromTime = ordinary::YearFromTime;
    h.monthFromTime = ordinary::MonthFromTime;
    JS_SetLibraryHooks(&h);
    JSLibraryObjects& lib = g_JSLibraryObjects;
    lib.objectPrototype = Prototype("Object");
    lib.functionPrototype = Prototype("Function");
    lib.functionPrototype->m_prototype = lib.objectPrototype;
    lib.arrayPrototype = Prototype("[[Array]]");
    lib.arrayPrototype->m_prototype = lib.objectPrototype;
    lib.booleanPrototype = Prototype("Boolean");
    lib.booleanPrototype->m_prototype = lib.objectPrototype;
    for (TRObjectBase*& p : lib.errorPrototypes) {
        p = Prototype("Error");
        p->m_prototype = lib.objectPrototype;
        p->AddObjectProperty("toString", ordinary::NativeFunction(ordinary::ErrorText), 6);
    }
    ordinary::s_lastThrown.clear();
}

// The real library over a global object of its own; what later parts of it
// will make (Number and String objects, the date fields) stays the stand-in's.
void OrdinaryObjects::InstallLibrary()
{
    Object_CreateGlobal(8);
    JS_InitLibrary();
    JSLibraryHooks h = JS_LibraryHooks();
    if (!h.createNumberObject) h.createNumberObject = ordinary::NumberObject;
    if (!h.createStringObject) h.createStringObject = ordinary::StringObject;
    if (!h.yearFromTime) h.yearFromTime = ordinary::YearFromTime;
    if (!h.monthFromTime) h.monthFromTime = ordinary::MonthFromTime;
    JS_SetLibraryHooks(&h);
}

OrdinaryObjects::~OrdinaryObjects()
{
    if (ordinary::s_overLibrary) Object_FreeGlobal();
    JS_ForInReset();
    JS_ExceptionReset();
    JS_SetLibraryHooks(nullptr);
    g_JSLibraryObjects = JSLibraryObjects{};
    VariableNames_FreeAll();
}
