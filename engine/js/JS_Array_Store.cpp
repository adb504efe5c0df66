// The store methods of the Array prototype: they work on the element store
// of this directly, with the length fixed when they start, and skip unset
// slots.
#include <cstring>
#include <vector>

#include "js/JS_Array_Access.h"
#include "js/JS_Array_Proto.h"
#include "js/JS_Enumerate.h"
#include "js/JS_Property.h"
#include "runtime/Args.h"
#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Compare.h"
#include "runtime/object/JS_Object.h"

using namespace jsarray;

namespace {

int32_t StoreLength(TRObjectBase* store) { return store && store->m_slots ? store->m_slotCount : 0; }

struct CallbackMethod {
    const char* notCallable;
    const char* callFailed;
};
const CallbackMethod kEvery = {"Could not call comparison function from Array.prototype.every",
                               "Type error occurred in function called by Array.prototype.every"};
const CallbackMethod kSome = {"Could not call comparison function from Array.prototype.some",
                              "Type error occurred in function called by Array.prototype.some"};
const CallbackMethod kForEach = {"Could not call comparison function from Array.prototype.forEach",
                                 "Type error occurred in function called by Array.prototype.forEach"};
const CallbackMethod kMap = {"Could not call comparison function from Array.prototype.map",
                             "Type error occurred in function called by Array.prototype.map"};
const CallbackMethod kFilter = {"Could not call comparison function from Array.prototype.filter",
                                "Type error occurred in function called by Array.prototype.filter"};
const CallbackMethod kReduce = {"Could not call comparison function from Array.prototype.reduce",
                                "Type error occurred in function called by Array.prototype.reduce"};
const CallbackMethod kReduceRight = {"Could not call comparison function from Array.prototype.reduceRight",
                                     "Type error occurred in function called by Array.prototype.reduceRight"};

// Visits each present element of this with the callback; `visit` gets the
// index and the call's result and answers false to stop. False when the
// method is to end (nothing to do, or an exception thrown or pending).
template <typename Visit>
bool ForEachElement(CInstance* self, int argc, RValue* args, const CallbackMethod& m, Visit visit)
{
    if (argc < 1 || !JS_IsCallable(&args[0])) {
        JS_ThrowTypeError(m.notCallable);
        return false;
    }
    TRObjectBase* thisArg = argc >= 2 && args[1].Kind() == VALUE_OBJECT ? args[1].pObj : nullptr;
    TRObjectBase* store = Store(self);
    const int32_t length = StoreLength(store);
    for (int32_t i = 0; i < length; ++i) {
        if (i >= StoreLength(store) || store->m_slots[i].Kind() == VALUE_UNSET) continue;
        // A counted copy of the element: the callback may overwrite the
        // element (and free its text) while it still reads its argument.
        RValue argv[3];
        RValue_Copy(&argv[0], &store->m_slots[i]);
        RValue_InitReal(&argv[1], i);
        JS_SetObjectValue(&argv[2], This(self));
        RValue out;
        RValue_SetUndefined(&out);
        const int status = JS_CallFunctionObject(thisArg, &out, args[0].pObj, 3, argv);
        RValue_Free(&argv[0]);
        if (status == 2) {
            RValue_Free(&out);
            return false;
        }
        const bool goOn = visit(i, &out);
        RValue_Free(&out);
        if (!goOn) return false;
    }
    return true;
}

// Strict-equality search from `from` in steps of `step`; -1 when absent.
double Search(TRObjectBase* store, const RValue* search, int32_t from, int32_t step)
{
    const int32_t length = StoreLength(store);
    for (int32_t i = from; i >= 0 && i < length; i += step)
        if (JS_StrictEquality(search, &store->m_slots[i])) return i;
    return -1;
}

void Reduce(RValue& result, CInstance* self, int argc, RValue* args, bool fromEnd)
{
    const CallbackMethod& m = fromEnd ? kReduceRight : kReduce;
    if (argc < 1 || !JS_IsCallable(&args[0])) return JS_ThrowTypeError(m.notCallable);
    TRObjectBase* store = Store(self);
    const int32_t length = StoreLength(store), step = fromEnd ? -1 : 1;
    int32_t k = fromEnd ? length - 1 : 0;
    RValue accumulator;
    RValue_InitUnset(&accumulator);
    if (argc >= 2) {
        RValue_Copy(&accumulator, &args[1]);
    } else if (length > 0) {
        RValue_Copy(&accumulator, &store->m_slots[k]);
        k += step;
    }
    for (; k >= 0 && k < StoreLength(store); k += step) {
        if (store->m_slots[k].Kind() == VALUE_UNSET) continue;
        RValue argv[3] = {accumulator, {}, {}};
        RValue_Copy(&argv[1], &store->m_slots[k]);  // counted, as in the other callbacks
        RValue_InitReal(&argv[2], k);
        RValue out;
        RValue_SetUndefined(&out);
        const int status = JS_CallFunctionObject(nullptr, &out, args[0].pObj, 3, argv);
        RValue_Free(&argv[1]);
        RValue_Free(&accumulator);
        accumulator = out;
        if (status == 2) break;
    }
    RValue_Free(&result);
    result = accumulator;
}

}  // namespace

void JS_Array_unshift(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    TRObjectBase* store = Store(self);
    const int32_t n = store ? store->m_slotCount : 0;
    Result_SetReal(result, double(n) + argc);
    if (!store || argc <= 0) return;
    const int32_t total = n + argc;
    auto* slots = static_cast<RValue*>(LX_REALLOC(store->m_slots, sizeof(RValue) * size_t(total)));
    if (!slots) return;
    memmove(slots + argc, slots, sizeof(RValue) * size_t(n));
    store->m_slots = slots;
    store->m_capacity = total;
    store->m_slotCount = total;
    // New elements get the attributes of every element write (an argument's
    // own flags word is 0, which would leave them read-only to later puts).
    GC_PushContext(store);
    for (int i = 0; i < argc; ++i) {
        RValue_Copy(&slots[i], &args[i]);
        slots[i].flags = PROP_CONFIGURABLE | PROP_WRITABLE;
    }
    GC_PopContext();
}

void JS_Array_indexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    TRObjectBase* store = Store(self);
    if (StoreLength(store) == 0) return;
    RValue undefined;
    RValue_SetUndefined(&undefined);
    const int32_t from = argc >= 2 ? Arg_GetInt32(args, 1) : 0;
    if (from < 0) return;
    Result_SetReal(result, Search(store, argc >= 1 ? &args[0] : &undefined, from, 1));
}

void JS_Array_lastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    TRObjectBase* store = Store(self);
    const int32_t length = StoreLength(store);
    if (length == 0) return;
    RValue undefined;
    RValue_SetUndefined(&undefined);
    int32_t from = argc >= 2 ? Arg_GetInt32(args, 1) : length - 1;
    if (from > length - 1) from = length - 1;
    if (from < 0) return;
    Result_SetReal(result, Search(store, argc >= 1 ? &args[0] : &undefined, from, -1));
}

void JS_Array_every(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Result_SetBool(result, false);
    if (ForEachElement(self, argc, args, kEvery, [](int32_t, RValue* r) { return JS_ToBooleanImpl(r); }))
        Result_SetBool(result, true);
}

void JS_Array_some(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Result_SetBool(result, true);
    if (ForEachElement(self, argc, args, kSome, [](int32_t, RValue* r) { return !JS_ToBooleanImpl(r); }))
        Result_SetBool(result, false);
}

void JS_Array_forEach(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    ForEachElement(self, argc, args, kForEach, [](int32_t, RValue*) { return true; });
}

void JS_Array_map(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    if (argc < 1 || !JS_IsCallable(&args[0])) return JS_ThrowTypeError(kMap.notCallable);
    TRObjectBase* into = NewArrayResult(result);
    // Unset slots are carried over as they are, without a call.
    TRObjectBase* store = Store(self);
    for (int32_t i = 0; i < StoreLength(store); ++i) {
        if (store->m_slots[i].Kind() != VALUE_UNSET) continue;
        RValue unset = store->m_slots[i];
        JS_Array_Put(into, &unset, ElementName(uint32_t(i)).text);
    }
    ForEachElement(self, argc, args, kMap, [into](int32_t i, RValue* r) {
        JS_Array_Put(into, r, ElementName(uint32_t(i)).text);
        return true;
    });
}

void JS_Array_filter(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    if (argc < 1 || !JS_IsCallable(&args[0])) return JS_ThrowTypeError(kFilter.notCallable);
    TRObjectBase* into = NewArrayResult(result);
    TRObjectBase* self0 = This(self);
    ForEachElement(self, argc, args, kFilter, [into, self0](int32_t i, RValue* r) {
        if (!JS_ToBooleanImpl(r)) return true;
        TRObjectBase* source = JS_ElementStore(self0);
        TRObjectBase* target = JS_ElementStore(into);
        if (source && target && i < source->m_slotCount)
            JS_Array_Put(into, &source->m_slots[i], ElementName(uint32_t(target->m_slotCount)).text);
        return true;
    });
}

void JS_Array_reduce(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Reduce(result, self, argc, args, false);
}

void JS_Array_reduceRight(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Reduce(result, self, argc, args, true);
}
