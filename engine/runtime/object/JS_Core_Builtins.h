#pragma once
// Routines of the built-in objects that belong to the runtime core: the
// Object constructor and its functions, the Object prototype methods, the
// Array, Boolean, String and error constructors' entries, isNaN and
// isFinite, and the thrower of bound functions. The library registers them
// on its constructors and prototypes; `self` is this.
#include "runtime/Function_Registry.h"

LX_BUILTIN(F_JS_Object_Call);
LX_BUILTIN(F_JS_Object_Construct);
LX_BUILTIN(F_JS_Object_GetPrototypeOf);
LX_BUILTIN(F_JS_Object_GetOwnPropertyDescriptor);
LX_BUILTIN(F_JS_Object_GetOwnPropertyNames);
LX_BUILTIN(F_JS_Object_Create);
LX_BUILTIN(F_JS_Object_DefineProperty);
LX_BUILTIN(F_JS_Object_DefineProperties);
LX_BUILTIN(F_JS_Object_Seal);
LX_BUILTIN(F_JS_Object_Freeze);
LX_BUILTIN(F_JS_Object_PreventExtensions);
LX_BUILTIN(F_JS_Object_IsSealed);
LX_BUILTIN(F_JS_Object_IsFrozen);
LX_BUILTIN(F_JS_Object_IsExtensible);
LX_BUILTIN(F_JS_Object_Keys);
LX_BUILTIN(F_JS_ObjectProto_ToString);
LX_BUILTIN(F_JS_ObjectProto_ToLocaleString);
LX_BUILTIN(F_JS_ObjectProto_ValueOf);
LX_BUILTIN(F_JS_ObjectProto_HasOwnProperty);
LX_BUILTIN(F_JS_ObjectProto_IsPrototypeOf);
LX_BUILTIN(F_JS_ObjectProto_PropertyIsEnumerable);
LX_BUILTIN(F_JS_IsNaN);
LX_BUILTIN(F_JS_IsFinite);
LX_BUILTIN(F_JS_Array_IsArray);
LX_BUILTIN(F_JS_Array_Construct);
LX_BUILTIN(F_JS_Boolean_Call);
LX_BUILTIN(F_JS_Boolean_Construct);
LX_BUILTIN(F_JS_String_Call);
LX_BUILTIN(F_JS_Error);
LX_BUILTIN(F_JS_EvalError);
LX_BUILTIN(F_JS_RangeError);
LX_BUILTIN(F_JS_ReferenceError);
LX_BUILTIN(F_JS_SyntaxError);
LX_BUILTIN(F_JS_TypeError);
LX_BUILTIN(F_JS_URIError);
LX_BUILTIN(F_JS_RegExp_Call);
LX_BUILTIN(F_JS_BoundFunctionThrower);
LX_BUILTIN(F_JS_Function_Construct);
