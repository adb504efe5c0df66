#pragma once
// The three most basic constructors of the script object runtime: Function
// with the Function prototype ("toString", "apply", "call", "bind"), Object
// with the Object prototype and the Object functions, and Boolean with its
// prototype. Every function object and plain object the library makes links
// to these prototypes.
#include "runtime/Function_Registry.h"

class TRObjectBase;

void JS_InitFunction();
void JS_InitObject();
void JS_InitBoolean();

// this of "apply", "call" and "bind": an object as it is, a number, string or
// bool as its wrapper object, anything else the global object. `wrapper`
// receives a made wrapper (undefined otherwise) for the caller to release.
TRObjectBase* JS_ResolveThisArgument(int argc, RValue* args, RValue* wrapper);

LX_BUILTIN(JS_Function_toString);
LX_BUILTIN(JS_Function_apply);
LX_BUILTIN(JS_Function_call);
LX_BUILTIN(JS_Function_bind);
LX_BUILTIN(JS_Function_Empty);
LX_BUILTIN(JS_Boolean_toString);
LX_BUILTIN(JS_Boolean_valueOf);
