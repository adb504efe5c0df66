#pragma once
// What the Array methods share: the generic reads and writes by decimal
// element name, the element store of this, and the result values.
#include <cstdint>

#include "runtime/RValue.h"

class CInstance;
class TRObjectBase;

namespace jsarray {

struct ElementName {
    char text[32];
    explicit ElementName(uint32_t index);
};

inline TRObjectBase* This(CInstance* self) { return reinterpret_cast<TRObjectBase*>(self); }
// "length" read through its getter as an unsigned 32-bit number.
uint32_t Length(TRObjectBase* o);
// The element through its getter (unset when absent); the caller releases it.
void Get(TRObjectBase* o, const char* name, RValue* out);
bool Exists(TRObjectBase* o, const char* name);
void Put(TRObjectBase* o, const char* name, const RValue* value);
void PutLength(TRObjectBase* o, double length);
// Through the object's delete hook, with the throw flag.
void Delete(TRObjectBase* o, const char* name);
// Moves element `from` to `to` (a put when it exists, else a delete).
void Move(TRObjectBase* o, uint32_t from, uint32_t to);
// A new Array of capacity 0 as the result.
TRObjectBase* NewArrayResult(RValue& result);
// The element store of an Array this (null for anything else).
TRObjectBase* Store(CInstance* self);
// The result becomes a counted copy of the value.
void SetResult(RValue& result, const RValue* value);

}  // namespace jsarray
