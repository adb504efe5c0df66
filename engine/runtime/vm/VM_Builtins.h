#pragma once
// The interpreter's built-in: debug_get_callstack, the script call-frame
// list as texts (registered with the "Misc.." family).
#include "runtime/Function_Registry.h"

LX_BUILTIN(F_DebugGetCallstack);
void VM_RegisterBuiltins();
