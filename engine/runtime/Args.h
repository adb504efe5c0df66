#pragma once
// Argument getters of the built-in functions: each converts argument `index`
// (0-based) of the argument array to the C type the built-in works with and
// reports a misuse naming the built-in, the argument number (from 1) and the
// kind found. After a reported error (when the run continues) the neutral
// result is returned: false, 0, -1 or null.
#include <cstdint>

#include "runtime/RValue.h"

bool Arg_GetBool(const RValue* args, int index);
float Arg_GetFloat(const RValue* args, int index);
int32_t Arg_GetInt32(const RValue* args, int index);
int64_t Arg_GetInt64(const RValue* args, int index);
// A pointer-sized integer (full 64-bit pointers); -1 after an error.
intptr_t Arg_GetPtr(const RValue* args, int index);
double Arg_GetReal(const RValue* args, int index);
// A string argument's own text; other convertible kinds give their text form
// in the scratch area (valid until its next reset, never freed by the caller).
const char* Arg_GetString(const RValue* args, int index);
uint32_t Arg_GetUInt32(const RValue* args, int index);

// The built-in whose routine is running: its table entry, whose first field is
// its name. The callers of built-ins set it around the call and restore the
// previous one; null when none runs.
extern const char* g_CurrentBuiltin;
// Makes `entryName` current; answers the previous one for the restore.
inline const char* Builtin_SetCurrent(const char* entryName)
{
    const char* previous = g_CurrentBuiltin;
    g_CurrentBuiltin = entryName;
    return previous;
}
