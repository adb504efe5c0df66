#include "runtime/object/JS_Object.h"

#include "runtime/GC_Main.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Call.h"

JSLibraryObjects g_JSLibraryObjects;

namespace {

// Before the library installs its operations (a game without the collected
// object model, or the runtime on its own) no object has properties, nothing
// is put or defined and nothing is thrown.
void NoOwnProperty(TRObjectBase*, RValue* out, const char*) { RValue_InitUnset(out); }
bool NoPut(TRObjectBase*, const char*) { return false; }
int NoPutValue(TRObjectBase*, RValue*, const char*, bool) { return 0; }
int NoDefine(TRObjectBase*, const char*, RValue*, bool) { return kDefineRefused; }
bool NoNextName(CPropertyIterator*, RValue*) { return false; }
// A library without a slot-aware walk answers by name.
void GetPropertyByName(TRObjectBase* object, RValue* out, const char* name, int32_t);
void NoThrow(const char*) {}
bool NotSurelyAbsent(TRObjectBase*, int32_t) { return false; }

// Without the library a value is true by its kind's plain reading.
bool PlainTruth(const RValue* v)
{
    switch (v->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: return v->val != 0.0 && v->val == v->val;
    case VALUE_INT32: return v->v32 != 0;
    case VALUE_INT64: return v->v64 != 0;
    case VALUE_STRING: return v->pStr && v->pStr->m_length > 0;
    case VALUE_OBJECT: case VALUE_ARRAY: case VALUE_PTR: return true;
    default: return false;
    }
}

JSLibraryHooks Defaults()
{
    JSLibraryHooks h;
    h.getOwnProperty = NoOwnProperty;
    h.getProperty = NoOwnProperty;
    h.getPropertyAtSlot = GetPropertyByName;
    h.slotSurelyAbsent = NotSurelyAbsent;
    h.canPut = NoPut;
    h.put = NoPutValue;
    h.defineOwnPropertyByHook = NoDefine;
    h.propertyIteratorNext = NoNextName;
    h.toBoolean = PlainTruth;
    h.throwTypeError = NoThrow;
    h.throwReferenceError = NoThrow;
    h.throwRangeError = NoThrow;
    return h;
}

JSLibraryHooks s_hooks = Defaults();

void GetPropertyByName(TRObjectBase* object, RValue* out, const char* name, int32_t)
{
    s_hooks.getProperty(object, out, name);
}

}  // namespace

void JS_SetLibraryHooks(const JSLibraryHooks* hooks)
{
    s_hooks = Defaults();
    if (!hooks) return;
    // A hook the library leaves empty keeps its default.
    const JSLibraryHooks d = s_hooks;
    s_hooks = *hooks;
    if (!s_hooks.getOwnProperty) s_hooks.getOwnProperty = d.getOwnProperty;
    if (!s_hooks.getProperty) s_hooks.getProperty = d.getProperty;
    // The quick answer speaks for the library's own slot walk only.
    if (!s_hooks.getPropertyAtSlot || !s_hooks.slotSurelyAbsent) s_hooks.slotSurelyAbsent = d.slotSurelyAbsent;
    if (!s_hooks.getPropertyAtSlot) s_hooks.getPropertyAtSlot = GetPropertyByName;
    if (!s_hooks.canPut) s_hooks.canPut = d.canPut;
    if (!s_hooks.put) s_hooks.put = d.put;
    if (!s_hooks.defineOwnPropertyByHook) s_hooks.defineOwnPropertyByHook = d.defineOwnPropertyByHook;
    if (!s_hooks.propertyIteratorNext) s_hooks.propertyIteratorNext = d.propertyIteratorNext;
    if (!s_hooks.toBoolean) s_hooks.toBoolean = d.toBoolean;
    if (!s_hooks.throwTypeError) s_hooks.throwTypeError = d.throwTypeError;
    if (!s_hooks.throwReferenceError) s_hooks.throwReferenceError = d.throwReferenceError;
    if (!s_hooks.throwRangeError) s_hooks.throwRangeError = d.throwRangeError;
}

const JSLibraryHooks& JS_LibraryHooks() { return s_hooks; }

void JS_GetOwnProperty(TRObjectBase* object, RValue* out, const char* name)
{
    s_hooks.getOwnProperty(object, out, name);
}
void JS_GetProperty(TRObjectBase* object, RValue* out, const char* name) { s_hooks.getProperty(object, out, name); }
void JS_GetPropertyAtSlot(TRObjectBase* object, RValue* out, const char* name, int32_t slot)
{
    s_hooks.getPropertyAtSlot(object, out, name, slot);
}
bool JS_SlotSurelyAbsent(TRObjectBase* object, int32_t slot) { return s_hooks.slotSurelyAbsent(object, slot); }
bool JS_CanPut(TRObjectBase* object, const char* name) { return s_hooks.canPut(object, name); }
int JS_Put(TRObjectBase* object, RValue* value, const char* name, bool throwFlag)
{
    return s_hooks.put(object, value, name, throwFlag);
}
int JS_DefineOwnPropertyByHook(TRObjectBase* object, const char* name, RValue* descriptor, bool throwFlag)
{
    return s_hooks.defineOwnPropertyByHook(object, name, descriptor, throwFlag);
}
bool JS_PropertyIterator_Next(CPropertyIterator* iterator, RValue* outName)
{
    return s_hooks.propertyIteratorNext(iterator, outName);
}
bool JS_ToBoolean(const RValue* value) { return s_hooks.toBoolean(value); }
void JS_ThrowTypeError(const char* message) { s_hooks.throwTypeError(message); }
void JS_ThrowReferenceError(const char* message) { s_hooks.throwReferenceError(message); }
void JS_ThrowRangeError(const char* message) { s_hooks.throwRangeError(message); }

int32_t JS_NameSlot(JSNameSlot& cache)
{
    if (cache.epoch == g_InstanceNameEpoch) return cache.slot;
    cache.slot = Variable_SlotForName(nullptr, cache.name);
    // The look-up may have mapped the name: the epoch is read after it.
    cache.epoch = cache.slot >= 0 ? g_InstanceNameEpoch : 0;
    return cache.slot;
}

bool Object_IsMethod(TRObjectBase* object) { return object && object->m_kind == OBJECT_KIND_METHOD; }

bool JS_IsCallable(const RValue* value)
{
    switch (value->Kind()) {
    case VALUE_OBJECT: return Object_IsMethod(value->pObj);
    case VALUE_REAL: case VALUE_STRING: case VALUE_UNDEFINED: case VALUE_INT32: case VALUE_INT64:
    case VALUE_NULL: case VALUE_BOOL: case VALUE_UNSET: return false;
    default:
        Script_Error("unhandled type for JS_IsCallable %d", int(value->Kind()));
        return false;
    }
}

void JS_GetPropertyValue(TRObjectBase* object, RValue* result, const char* name)
{
    RValue found;
    RValue_InitUnset(&found);
    JS_GetProperty(object, &found, name);
    if (found.Kind() != VALUE_OBJECT || !found.pObj || found.pObj->m_kind != OBJECT_KIND_ACCESSOR) {
        RValue_Copy(result, &found);  // the property read holds no reference of its own
        return;
    }
    RValue_SetUndefined(result);
    JS_CallGetter(object, result, &found);
}

namespace {

// The store cell of every other case: direct slots, no map yet, a map due
// to grow. Kept out of line, so that the common walk saves few registers.
[[gnu::noinline]] RValue* StoreCellGeneral(TRObjectBase* object, int32_t slot)
{
    CSlotMap* map = object->m_slotMap;
    if (RValue* cell = object->m_slots || (map && map->m_count > 0) ? object->PeekSlot(slot) : nullptr) {
        Object_ReleaseSlotValue(cell);
        return cell;
    }
    RValue* cell = nullptr;
    if (!map) {
        cell = object->GetSlot(slot);  // the first cell makes the map too
    } else if ((cell = ValueCell_Take())) {
        ObjectBase_NoteSlotHeld(slot);
        map->Insert(slot, cell);
    }
    if (cell) RValue_SetUndefined(cell);
    return cell;
}

}  // namespace

// The stores the inline path leaves: a negative slot, direct slots, no map
// yet, a map due to grow.
RValue* JS_SlotCellForStoreGeneral(TRObjectBase* object, int32_t slot)
{
    if (slot < 0) return nullptr;
    return StoreCellGeneral(object, slot);
}

TRObjectBase* JS_NewOrdinaryObject()
{
    // The default slot count of a struct, and never fewer than the two
    // internal slots (a constructor's prototype, an element store) whose
    // presence the property walk reads from it.
    const int32_t slots = g_InstanceNames.size > 2 ? g_InstanceNames.size : 2;
    TRObjectBase* o = TRObjectBase_Allocate(slots, VALUE_UNSET, false);
    o->m_prototype = g_JSLibraryObjects.objectPrototype;
    GC_WriteBarrier(o, o->m_prototype);
    o->m_className = "Object";
    o->m_flags = OBJECT_FLAG_EXTENSIBLE;
    const JSLibraryHooks& h = s_hooks;
    o->m_getOwnProperty = h.ordinaryGetOwn;
    o->m_deleteProperty = h.ordinaryDelete;
    o->m_defineOwnProperty = h.ordinaryDefine;
    return o;
}

void JS_SetObjectValue(RValue* value, TRObjectBase* object)
{
    value->v64 = 0;
    value->pObj = object;
    value->flags = 0;
    value->kind = VALUE_OBJECT;
    if (object) GC_WriteBarrier(GC_ContextTop(), object);
}
