#pragma once
// The built-ins that code using the script object runtime is compiled to:
// object, array and accessor makers, typeof, instanceof and new, the for-in
// iterator, the try/catch/finally protocol of script exceptions and the test
// hooks. The compiled game code calls "@@NewLXSArray@@" for every array
// literal.
#include "runtime/Function_Registry.h"

// Registers the 26 routines in their fixed order (function ids of compiled
// code depend on it), each with flag 1.
void JS_RegisterRuntimeHelpers();

LX_BUILTIN(F_JS_Print);
LX_BUILTIN(F_JS_Fail);
LX_BUILTIN(F_JS_TypeOf);
LX_BUILTIN(F_JS_Delete);
LX_BUILTIN(F_JS_This);
LX_BUILTIN(F_JS_Other);
LX_BUILTIN(F_JS_Null);
LX_BUILTIN(F_JS_GlobalScope);
LX_BUILTIN(F_JS_NewLXSArray);
LX_BUILTIN(F_JS_New);
LX_BUILTIN(F_JS_InstanceOf);
LX_BUILTIN(F_JS_TryHook);
LX_BUILTIN(F_JS_TryUnhook);
LX_BUILTIN(F_JS_Throw);
LX_BUILTIN(F_JS_FinishCatch);
LX_BUILTIN(F_JS_FinishFinally);
LX_BUILTIN(F_JS_ScriptRef);
LX_BUILTIN(F_JS_NewArray);
LX_BUILTIN(F_JS_NewObject);
LX_BUILTIN(F_JS_NewProperty);
LX_BUILTIN(F_JS_ForInIterator);
LX_BUILTIN(F_JS_ForInIteratorGetNext);
LX_BUILTIN(F_JS_ForInIteratorDelete);

// Frees every for-in iterator still open (game restart, tests).
void JS_ForInReset();
