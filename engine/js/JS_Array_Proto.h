#pragma once
// The Array prototype of the script object runtime with its 21 methods, the
// Array constructor's place on the global object, and the sort behind
// "sort". Generic methods reach the elements through property reads and
// writes by decimal name, so they work on any object with a "length"; store
// methods work on the element store of an Array directly.
#include <cstdint>

#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"

void JS_InitArray();

// Compare routines: negative, 0 or positive; -4 an exception is pending, -5
// a conversion or call failed.
typedef int (*JSSortCompare)(const RValue* comparator, const RValue* x, const RValue* y);
int JS_SortCompareDefault(const RValue* comparator, const RValue* x, const RValue* y);
int JS_SortCompareWith(const RValue* comparator, const RValue* x, const RValue* y);
// Quicksort of slots first..last in place (not stable; whole values are
// swapped, so no reference changes): 0, or the compare routine's -4 or -5.
// Ranges wait on an explicit stack, so no input can exhaust the native stack.
int JS_ArraySortRange(RValue* slots, int32_t first, int32_t last, const RValue* comparator,
                      JSSortCompare compare);

LX_BUILTIN(JS_Array_toString);
LX_BUILTIN(JS_Array_toLocaleString);
LX_BUILTIN(JS_Array_concat);
LX_BUILTIN(JS_Array_join);
LX_BUILTIN(JS_Array_pop);
LX_BUILTIN(JS_Array_push);
LX_BUILTIN(JS_Array_reverse);
LX_BUILTIN(JS_Array_shift);
LX_BUILTIN(JS_Array_slice);
LX_BUILTIN(JS_Array_sort);
LX_BUILTIN(JS_Array_splice);
LX_BUILTIN(JS_Array_unshift);
LX_BUILTIN(JS_Array_indexOf);
LX_BUILTIN(JS_Array_lastIndexOf);
LX_BUILTIN(JS_Array_every);
LX_BUILTIN(JS_Array_some);
LX_BUILTIN(JS_Array_forEach);
LX_BUILTIN(JS_Array_map);
LX_BUILTIN(JS_Array_filter);
LX_BUILTIN(JS_Array_reduce);
LX_BUILTIN(JS_Array_reduceRight);
