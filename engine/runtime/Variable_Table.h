#pragma once
// The built-in variable table: up to 500 variables (x, speed, room, ...), each
// served by a getter and an optional setter, found by name through a name map.
// Their ids are their table indices (below 10000). The runtime keeps the
// table; the folders that know the variables register their rows.
#include <cstdint>

#include "runtime/String_HashMap.h"

struct RValue;
class CInstance;

typedef bool (*PFUNC_BUILTIN_GET)(CInstance* instance, int32_t arrayIndex, RValue* result);
typedef bool (*PFUNC_BUILTIN_SET)(CInstance* instance, int32_t arrayIndex, RValue* value);

struct BuiltinVariableEntry {
    char* name;  // owned copy
    PFUNC_BUILTIN_GET getter;
    PFUNC_BUILTIN_SET setter;  // null: read-only
    bool canSet;
    // A small number the registering folder gives a variable whose getter
    // and setter it serves inline on the hot path; 0 for none.
    uint8_t quick;
};

constexpr int32_t kMaxBuiltinVariables = 500;

extern BuiltinVariableEntry g_BuiltinVariables[kMaxBuiltinVariables];
extern int32_t g_BuiltinVariableCount;
// Name -> table index. Keyed by each entry's own name copy, so the keys live
// exactly as long as the entries.
extern CStringHashMap g_BuiltinVariableNames;

// Makes the name map (128 slots) before any registration.
void BuiltinVariables_Create();
// Every name freed, every entry cleared, the count 0 and the name map empty
// at its first capacity.
void BuiltinVariables_Clear();
// The clean-up of each pass of the restart loop: every name freed, all 500
// entries cleared, the count 0, the name map emptied and the global-scope
// flags freed. Running it again changes nothing.
void BuiltinVariables_FreeAll();

// Registers a variable; at the 501st the message "INTERNAL ERROR: Adding too
// many variables" is shown and the call is ignored.
void Variable_AddBuiltin(const char* name, PFUNC_BUILTIN_GET getter, PFUNC_BUILTIN_SET setter);
// The same with the entry's quick tag (see BuiltinVariableEntry).
void Variable_AddBuiltinQuick(const char* name, PFUNC_BUILTIN_GET getter, PFUNC_BUILTIN_SET setter, uint8_t quick);
// Table index of the name, -1 when unknown.
int32_t Variable_FindBuiltin(const char* name);
// The name, or "<unknown built-in variable>" outside 0 to count - 1.
const char* Variable_BuiltinName(int32_t index);
