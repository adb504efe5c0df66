#pragma once
// Function objects over native routines: the built-in function objects that
// every constructor and method of the library is made of, the wrapped
// routines of the holder object (the routine kept in "[[Call_Cpp_Builtin]]"),
// and the accessor pairs over a built-in variable's getter and setter or over
// two native routines (the "length" of arrays, the throwers of bound
// functions).
#include <cstdint>

#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"

class TRObjectBase;
class CScriptRef;

// A function object of class "Function" with the Function prototype, the
// ordinary hooks, the routine as its call routine, [[HasInstance]] and a
// "length" (flags 0). No construct routine.
CScriptRef* JS_NewBuiltinFunction(PFUNC_BUILTIN routine, int32_t length);
// Adds a new built-in function object to the holder under the name.
CScriptRef* JS_AddMethod(TRObjectBase* holder, const char* name, PFUNC_BUILTIN routine, int32_t length,
                         uint32_t flags);
// The wrapped routine: no class, prototype or hooks; the routine in the
// pointer property "[[Call_Cpp_Builtin]]"; constructs plain objects.
CScriptRef* JS_CreateBuiltinFunction(void* routine, int32_t length);
// Slot 0 the getter (length 0), slot 1 the setter (length 1), each wrapped
// only when given, stored with the value kind accessor.
TRObjectBase* JS_CreateBuiltinAccessor(void* getter, void* setter);
// Each side a built-in function object running the native routine.
TRObjectBase* JS_CreateNativeAccessor(PFUNC_BUILTIN getter, PFUNC_BUILTIN setter);
// The construct routine of wrapped routines: a new plain object.
void JS_ConstructPlainObject(RValue& result, CInstance* function, CInstance* other, int argc, RValue* args);
// Gives the object the ordinary hooks.
void JS_SetOrdinaryHooks(TRObjectBase* object);
// A constructor's prototype link: slot 0 of the constructor holds the
// prototype (flags 6) and the prototype's "constructor" is the constructor.
void JS_LinkConstructor(TRObjectBase* constructor, TRObjectBase* prototype, uint32_t constructorFlags);
// A plain object: class "Object", the ordinary hooks, extensible, the given
// prototype.
TRObjectBase* JS_NewPlainObject(TRObjectBase* prototype);
// Stores an object value under the name with the flags (a define through
// the object's hook).
void JS_PutObjectProperty(TRObjectBase* holder, const char* name, TRObjectBase* value, uint32_t flags);
