#pragma once
// The property operations of script objects, after the internal methods of
// ECMAScript 5.1 ([[GetOwnProperty]], [[GetProperty]], [[CanPut]], [[Put]],
// [[DefineOwnProperty]], [[Delete]]) with this runtime's own deviations; the
// class hooks through which Array and Arguments objects keep their elements
// in an element store (slot 1) apart from their named properties; and the
// member accessors that read and write an element or a named member.
// Every built-in of the library goes through these; none of them touches a
// named property's slot directly.
#include <cstdint>

#include "runtime/RValue.h"

class TRObjectBase;

// Own property through the first own-property hook up the chain (unset when
// none); the copy holds no reference of its own.
void JS_GetOwnPropertyImpl(TRObjectBase* object, RValue* out, const char* name);
// The ordinary own-property hook: the slot map cell of the name, never the
// direct slot array.
void JS_OrdinaryGetOwnProperty(TRObjectBase* object, RValue* out, const char* name);
// Own, else up the prototype chain; unset at the end.
void JS_GetPropertyImpl(TRObjectBase* object, RValue* out, const char* name);
// The same walk for a name that is not an index and whose slot number is
// known: ordinary, Array and Arguments objects are read by the number.
void JS_GetPropertyAtSlotImpl(TRObjectBase* object, RValue* out, const char* name, int32_t slot);
// True only when that walk surely finds nothing: every object on the way is
// read by the number, and no slot map has ever held it.
bool JS_SlotSurelyAbsentImpl(TRObjectBase* object, int32_t slot);
bool JS_CanPutImpl(TRObjectBase* object, const char* name);
// 0 when refused by [[CanPut]]; else the define result or the setter's status.
int JS_PutImpl(TRObjectBase* object, RValue* value, const char* name, bool throwFlag);
// The define hook found up the chain (the ordinary one when none).
int JS_DefineOwnPropertyDispatch(TRObjectBase* object, const char* name, RValue* descriptor, bool throwFlag);
int JS_DefineOwnPropertyByValue(TRObjectBase* object, const RValue* name, RValue* descriptor, bool throwFlag);
// The ordinary define hook: 1 done, 0 refused, 2 refused with the throw flag.
int JS_DefineOwnProperty(TRObjectBase* object, const char* name, RValue* descriptor, bool throwFlag);
// The ordinary delete hook: a bool in `out`.
void JS_DeleteProperty(TRObjectBase* object, RValue* out, const char* name, bool throwFlag);

bool JS_SameValue(const RValue* a, const RValue* b);
bool JS_IsDataDescriptor(const RValue* descriptor);
bool JS_IsGenericDescriptor(const RValue* descriptor);
bool JS_IsAccessorValue(const RValue* value);

// The hooks of Array and Arguments objects.
void JS_Array_GetOwnProperty(TRObjectBase* object, RValue* out, const char* name);
int JS_Array_DefineOwnProperty(TRObjectBase* object, const char* name, RValue* descriptor, bool throwFlag);
void JS_Arguments_GetOwnProperty(TRObjectBase* object, RValue* out, const char* name);
void JS_Array_Put(TRObjectBase* object, RValue* value, const char* name);
void JS_Arguments_Put(TRObjectBase* object, RValue* value, const char* name);

// Element or named member of an object value into `out` (its old content
// released first); false when there is none.
bool JS_GetMemberValue(const RValue* object, const RValue* key, RValue* out);
// Element `index` (a whole, non-negative number) of an Array object value;
// anything else writes nothing and answers false.
bool JS_SetMemberValue(const RValue* object, const RValue* index, const RValue* value);
// Writes a counted copy with flags 6 at the index, growing the store by half
// its capacity (or to the index) and filling the gap with undefined.
bool JS_ElementStoreWrite(TRObjectBase* store, uint32_t index, const RValue* value);

// An index name: digits only (the empty name too unless `needDigit`); the
// value capped at 2147483647.
bool JS_IndexName(const char* name, bool needDigit, int32_t* index);
// The element store in slot 1 of an Array or Arguments object, else null.
TRObjectBase* JS_ElementStore(TRObjectBase* object);
// True when the object's class name is exactly the text.
bool JS_IsClass(const TRObjectBase* object, const char* className);
