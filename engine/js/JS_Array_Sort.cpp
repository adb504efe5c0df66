// "sort" of the Array prototype: a quicksort over a private copy of the
// elements, so that a comparator which changes the array (pushing reallocates
// its store) frees nothing under the sort.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "js/JS_Array_Access.h"
#include "js/JS_Array_Proto.h"
#include "js/JS_Property.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/Value_Convert.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Object.h"

using namespace jsarray;

namespace {

constexpr int kPending = -4;
constexpr int kFailed = -5;

// An element that holds nothing sorts as undefined does: to the end.
bool Missing(const RValue* v) { return v->Kind() == VALUE_UNDEFINED || v->Kind() == VALUE_UNSET; }

int TextOf(const RValue* v, RValue* text)
{
    RValue_InitUnset(text);
    const int status = JS_ToString(text, v);
    if (status == kConvertFailed) return kFailed;
    if (status == kConvertThrew) return kPending;
    return status == kConvertDone ? 1 : 0;
}

int Partition(RValue* slots, int32_t first, int32_t last, const RValue* comparator, JSSortCompare compare,
              int32_t* pivotAt)
{
    std::swap(slots[first], slots[first + (last - first) / 2]);
    int32_t i = first;
    for (int32_t j = first + 1; j <= last; ++j) {
        const int rc = compare(comparator, &slots[j], &slots[first]);
        if (rc == kPending || rc == kFailed) return rc;
        if (rc < 0) std::swap(slots[++i], slots[j]);
    }
    std::swap(slots[first], slots[i]);
    *pivotAt = i;
    return 0;
}

// The sorted copy goes back into slots 0..n-1 of the store as it is now.
void WriteBack(TRObjectBase* array, std::vector<RValue>& copy)
{
    TRObjectBase* store = JS_ElementStore(array);
    for (size_t i = 0; i < copy.size(); ++i) {
        if (store && i < size_t(store->m_slotCount)) {
            GC_PushContext(store);
            Object_ReleaseSlotValue(&store->m_slots[i]);
            store->m_slots[i] = copy[i];
            if (copy[i].Kind() == VALUE_OBJECT && copy[i].pObj) GC_WriteBarrier(store, copy[i].pObj);
            GC_PopContext();
        } else {
            if (store) JS_ElementStoreWrite(store, uint32_t(i), &copy[i]);
            RValue_Free(&copy[i]);
        }
    }
}

}  // namespace

int JS_SortCompareDefault(const RValue*, const RValue* x, const RValue* y)
{
    if (Missing(x)) return 1;
    if (Missing(y)) return -1;
    RValue a, b;
    int rc = TextOf(x, &a);
    if (rc == 1) rc = TextOf(y, &b);
    else RValue_InitUnset(&b);
    if (rc == 1) {
        const char* ta = RValue_GetStringText(&a);
        const char* tb = RValue_GetStringText(&b);
        const int c = strcmp(ta ? ta : "", tb ? tb : "");
        rc = c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    RValue_Free(&a);
    RValue_Free(&b);
    return rc;
}

int JS_SortCompareWith(const RValue* comparator, const RValue* x, const RValue* y)
{
    if (comparator->Kind() != VALUE_OBJECT || !Object_IsMethod(comparator->pObj)) return kFailed;
    RValue argv[2] = {*x, *y};
    RValue out;
    RValue_SetUndefined(&out);
    const int status = JS_CallFunctionObject(nullptr, &out, comparator->pObj, 2, argv);
    const double d = RValue_GetReal(&out);
    RValue_Free(&out);
    if (status == 2) return kPending;
    if (status != 0) return kFailed;
    const double t = std::trunc(d);
    return t < 0 ? -1 : t > 0 ? 1 : 0;
}

int JS_ArraySortRange(RValue* slots, int32_t first, int32_t last, const RValue* comparator, JSSortCompare compare)
{
    // Ranges in the order recursion would visit them: the left part first.
    std::vector<std::pair<int32_t, int32_t>> ranges = {{first, last}};
    while (!ranges.empty()) {
        const auto [a, b] = ranges.back();
        ranges.pop_back();
        if (a >= b) continue;
        int32_t pivot = a;
        const int rc = Partition(slots, a, b, comparator, compare, &pivot);
        if (rc != 0) return rc;
        ranges.push_back({pivot + 1, b});
        ranges.push_back({a, pivot - 1});
    }
    return 0;
}

void JS_Array_sort(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    const bool withComparator = argc >= 1;
    if (withComparator && !JS_IsCallable(&args[0]))
        return JS_ThrowTypeError("Could not call comparison function from Array.prototype.sort");
    TRObjectBase* array = This(self);
    TRObjectBase* store = Store(self);
    const int32_t n = store && store->m_slots ? store->m_slotCount : 0;
    std::vector<RValue> copy(size_t(n > 0 ? n : 0));
    for (int32_t i = 0; i < n; ++i) {
        if (store->m_slots[i].Kind() == VALUE_ACCESSOR) copy[size_t(i)] = store->m_slots[i];
        else RValue_Copy(&copy[size_t(i)], &store->m_slots[i]);
    }
    RValue undefined;
    RValue_SetUndefined(&undefined);
    const int rc = n > 1 ? JS_ArraySortRange(copy.data(), 0, n - 1, withComparator ? &args[0] : &undefined,
                                             withComparator ? JS_SortCompareWith : JS_SortCompareDefault)
                         : 0;
    WriteBack(array, copy);
    if (rc == kFailed) return JS_ThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
    if (rc == kPending) return;
    RValue thisValue;
    JS_SetObjectValue(&thisValue, array);
    SetResult(result, &thisValue);
}
