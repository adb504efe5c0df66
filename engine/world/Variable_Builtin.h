#pragma once
// The built-in variable table: up to 500 variables (x, speed, room, ...), each
// served by a getter and an optional setter, found by name through a name map.
// Their ids are their table indices (below 10000). The engine's own variables
// come first, in a fixed order: the instance block, then the global block.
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
};

constexpr int32_t kMaxBuiltinVariables = 500;

extern BuiltinVariableEntry g_BuiltinVariables[kMaxBuiltinVariables];
extern int32_t g_BuiltinVariableCount;
// Name -> table index. Keyed by each entry's own name copy, so the keys live
// exactly as long as the entries.
extern CStringHashMap g_BuiltinVariableNames;

// Ids below this are the instance block (fields of the running instance and a
// few game-wide values read through it); ids from it upwards the global block.
extern int32_t InstanceBuiltinCount;

// Makes the name map (128 slots) before any registration.
void BuiltinVariables_Create();
// The clean-up of each pass of the restart loop: every name freed, all 500
// entries cleared, the count 0, the name map emptied and the global-scope
// flags freed. Running it again changes nothing.
void BuiltinVariables_FreeAll();

// Registers a variable; at the 501st the message "INTERNAL ERROR: Adding too
// many variables" is shown and the call is ignored.
void Variable_AddBuiltin(const char* name, PFUNC_BUILTIN_GET getter, PFUNC_BUILTIN_SET setter);
// Table index of the name, -1 when unknown.
int32_t Variable_FindBuiltin(const char* name);
// The name, or "<unknown built-in variable>" outside 0 to count - 1.
const char* Variable_BuiltinName(int32_t index);

// Start-up fill: an empty table and name map, the instance block (87
// variables, ids 0 to 86), InstanceBuiltinCount, the global block (118
// variables, ids 87 to 204), then the operating-system variables.
void Variable_BuiltIn_Init();
// The two blocks, each registered in its fixed order (Variable_Instance.cpp,
// Variable_Globals.cpp).
void Variable_BuiltIn_InitInstance();
void Variable_BuiltIn_InitGlobal();

// Fixes the working-directory text from the game file path the first time it
// is called once the path is known: the path up to and including its last
// "/" (else its last "\\", else empty). A non-empty folder is announced on the
// quiet console. Later calls change nothing.
void Variable_BuiltIn_SetWorkingDirectory();
// The working-directory text ("" until fixed).
const char* Variable_BuiltIn_WorkingDirectory();
// Tests only: forgets the working-directory text so the next call fixes it again.
void Variable_BuiltIn_ForgetWorkingDirectory();
// Stores a folder text into `result` (released first) as a string that ends in
// a path separator: "\\" is appended unless the text ends in "/" or "\\".
void Variable_BuiltIn_MakeDirectoryString(RValue* result, const char* text);

// ---------------------------------------------------------------- value conversions
// The conversions that the setters share. Every setter takes its value as a
// number first (BuiltinValue_Number); the rest build on that.

// The double of a number value; any other kind through RValue_GetReal (with
// that routine's conversion errors).
double BuiltinValue_Number(const RValue* value);
// Nearest 32-bit integer, ties to even; NaN, infinities and results outside
// the 32-bit range give 0.
int32_t BuiltinValue_RoundDouble(double d);
int32_t BuiltinValue_Rounded(const RValue* value);
// Narrowed to single precision, then rounded as above.
int32_t BuiltinValue_RoundedSingle(const RValue* value);
// Cut towards zero to a 32-bit integer.
int32_t BuiltinValue_Truncated(const RValue* value);
float BuiltinValue_Single(const RValue* value);
// True when the rounded number is at least 1 (0.5 false, 1.5 true).
bool BuiltinValue_SwitchByRounding(const RValue* value);
// True when the rounded single is not 0 (-1 true, 0.4 false).
bool BuiltinValue_SwitchByNonZero(const RValue* value);
// True when the number is above 0.5.
bool BuiltinValue_SwitchByHalf(const RValue* value);

// The element of a clamped array variable: an index outside 0 to count - 1
// (and the no-index marker) means element 0.
inline int32_t BuiltinIndex_Clamp(int32_t index, int32_t count)
{
    return index >= 0 && index < count ? index : 0;
}

// Results: the old content of `result` is released first.
bool BuiltinResult_Real(RValue* result, double d);
bool BuiltinResult_String(RValue* result, const char* text);
bool BuiltinResult_Undefined(RValue* result);
