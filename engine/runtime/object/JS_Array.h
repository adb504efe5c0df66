#pragma once
// Array objects of the script object runtime: an ordinary object of class
// "Array" whose elements live in an element store (slot 1, one direct slot
// per element, its slot count the length) and whose "length" is an accessor
// over that store.
#include <cstdint>

#include "runtime/Function_Registry.h"

struct RValue;
class TRObjectBase;

// Makes `result` (holding nothing) an Array object of length 0 whose store
// has `capacity` unset slots.
TRObjectBase* JS_NewArrayObject(RValue* result, int32_t capacity);
// The same, handing back the new array's element store as well.
TRObjectBase* JS_NewArrayObjectWithStore(RValue* result, int32_t capacity, TRObjectBase** store);
// The element store of an Array object (null for any other object).
TRObjectBase* JS_ArrayStore(TRObjectBase* array);
// Appends a counted copy of the value with the attributes as the next
// element of a freshly made Array object (within its capacity).
void JS_ArrayAppendNew(TRObjectBase* array, const RValue* value, uint32_t attributes);

// The "length" getter and setter.
LX_BUILTIN(F_JS_ArrayLengthGet);
LX_BUILTIN(F_JS_ArrayLengthSet);
