#pragma once
// Built-in routines looked up by name, for benchmarks that call them from
// argument arrays as compiled code does (no VM call in between).
#include "runtime/Function_Registry.h"

namespace bench {

// The routine registered under the name, or null.
inline PFUNC_BUILTIN Routine(const char* name)
{
    int32_t id = -1;
    if (!Function_Find(name, &id)) return nullptr;
    PFUNC_BUILTIN routine = nullptr;
    Function_GetInfo(id, nullptr, &routine, nullptr, nullptr);
    return routine;
}

}  // namespace bench
