#pragma once
// What the value layer uses of the ECMAScript-style library's object support.
struct RValue;
class TRObjectBase;

// Copies the named property (own, else along the prototype chain) into the
// result; the result is unset when the property is absent.
void JS_GetProperty(TRObjectBase* object, RValue* result, const char* name);
// True when the value can be called as a function (a function object).
bool JS_IsCallable(const RValue* value);
// True when the object is a method object (object kind 3).
bool Object_IsMethod(TRObjectBase* object);
