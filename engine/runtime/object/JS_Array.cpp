#include "runtime/object/JS_Array.h"

#include <cstring>

#include "runtime/Args.h"
#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Object.h"

namespace {

TRObjectBase* AsObject(CInstance* instance) { return reinterpret_cast<TRObjectBase*>(instance); }

bool IsArray(TRObjectBase* o) { return o && o->m_className && strcmp(o->m_className, "Array") == 0; }

// Every array sets these two names: their slot numbers are kept.
JSNameSlot s_length{"length"};
JSNameSlot s_constructor{"constructor"};

// The property at a resolved slot of a new object holds the object value
// (the old value released), through the write barrier. Inline: every new
// Array makes four of these stores.
[[gnu::always_inline]] inline void SetObjectAt(TRObjectBase* owner, int32_t slot, TRObjectBase* value, uint32_t flags)
{
    RValue* cell = JS_SlotCellForStore(owner, slot);
    if (!cell) return;
    cell->v64 = 0;
    cell->pObj = value;
    cell->kind = VALUE_OBJECT;
    cell->flags = flags;
    GC_WriteBarrier(owner, value);
}

}  // namespace

TRObjectBase* JS_NewArrayObject(RValue* result, int32_t capacity)
{
    TRObjectBase* store = nullptr;
    return JS_NewArrayObjectWithStore(result, capacity, &store);
}

TRObjectBase* JS_NewArrayObjectWithStore(RValue* result, int32_t capacity, TRObjectBase** storeOut)
{
    if (capacity < 0) capacity = 0;
    TRObjectBase* a = JS_NewOrdinaryObject();
    const JSLibraryHooks& lib = JS_LibraryHooks();
    a->m_prototype = g_JSLibraryObjects.arrayPrototype;
    GC_WriteBarrier(a, a->m_prototype);
    a->m_className = "Array";
    a->m_getOwnProperty = lib.arrayGetOwn;
    a->m_defineOwnProperty = lib.arrayDefine;
    JS_SetObjectValue(result, a);
    GC_PushContext(a);
    // Without the library (the runtime on its own) an array has no "length"
    // property; its store still keeps the length.
    if (lib.createNativeAccessor) {
        TRObjectBase* length = lib.createNativeAccessor(F_JS_ArrayLengthGet, F_JS_ArrayLengthSet);
        SetObjectAt(a, JS_NameSlot(s_length), length, PROP_CONFIGURABLE | PROP_WRITABLE);
    }
    // The store is made between the two map-backed objects: freed objects
    // come back last-freed first, so a run of arrays made and collected
    // together hands each of the array and its link a kept slot map, and the
    // store an object that never had one.
    TRObjectBase* store = TRObjectBase_Allocate(capacity, VALUE_UNSET, true);
    store->m_slotCount = 0;
    SetObjectAt(a, 1, store, 0);
    TRObjectBase* link = JS_NewOrdinaryObject();
    SetObjectAt(link, JS_NameSlot(s_constructor), a, PROP_CONFIGURABLE | PROP_WRITABLE);
    SetObjectAt(a, 0, link, 0);
    GC_PopContext();
    *storeOut = store;
    return a;
}

TRObjectBase* JS_ArrayStore(TRObjectBase* array)
{
    if (!IsArray(array)) return nullptr;
    const RValue* slot = array->SlotByIndex(1);
    return slot && slot->Kind() == VALUE_OBJECT ? slot->pObj : nullptr;
}

void JS_ArrayAppendNew(TRObjectBase* array, const RValue* value, uint32_t attributes)
{
    TRObjectBase* store = JS_ArrayStore(array);
    if (!store || store->m_slotCount >= store->m_capacity) return;
    RValue* slot = &store->m_slots[store->m_slotCount++];
    GC_PushContext(store);
    RValue_Copy(slot, value);
    GC_PopContext();
    slot->flags = attributes;
}

void F_JS_ArrayLengthGet(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    TRObjectBase* store = JS_ArrayStore(AsObject(self));
    Result_SetReal(result, store ? store->m_slotCount : 0);
}

void F_JS_ArrayLengthSet(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    TRObjectBase* store = JS_ArrayStore(AsObject(self));
    if (!store || argc < 1) return;
    const int64_t wanted = Arg_GetUInt32(args, 0);
    // The store's slot array holds at most int32 slots.
    const int32_t n = wanted > INT32_MAX ? INT32_MAX : static_cast<int32_t>(wanted);
    const int32_t capacity = store->m_capacity;
    if (n < capacity) {
        for (int32_t i = n; i < capacity; ++i) {
            Object_ReleaseSlotValue(&store->m_slots[i]);
            RValue_InitUnset(&store->m_slots[i]);
        }
    }
    if (n != capacity) {
        auto* slots = static_cast<RValue*>(LX_REALLOC(store->m_slots, sizeof(RValue) * size_t(n > 0 ? n : 1)));
        if (!slots) return;
        store->m_slots = slots;
        for (int32_t i = capacity; i < n; ++i) RValue_SetUndefined(&slots[i]);
        store->m_capacity = n;
    }
    store->m_slotCount = n;
}
