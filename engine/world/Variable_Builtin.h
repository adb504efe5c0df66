#pragma once
// The engine's built-in variables (x, speed, room, ...) as rows of the
// runtime's built-in variable table: the engine's own variables come first, in
// a fixed order: the instance block, then the global block. Also the value
// conversions and results their getters and setters share.
#include <cstdint>

#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"
#include "runtime/Variable_Table.h"

class CInstance;

// Quick tags of the table's entries (BuiltinVariableEntry::quick): the
// variables game code's variable access serves inline (world/Instance_Variable.h).
enum : uint8_t {
    BUILTIN_QUICK_NONE = 0,
    BUILTIN_QUICK_INSTANCE_X = 1,
    BUILTIN_QUICK_INSTANCE_Y = 2,
};

// Ids below this are the instance block (fields of the running instance and a
// few game-wide values read through it); ids from it upwards the global block.
extern int32_t InstanceBuiltinCount;

// Start-up fill: an empty table and name map, the instance block (87
// variables, ids 0 to 86), InstanceBuiltinCount, the global block (118
// variables, ids 87 to 204), then the operating-system variables.
void Variable_BuiltIn_Init();
// The two blocks, each registered in its fixed order (Variable_Instance.cpp,
// Variable_Globals.cpp).
void Variable_BuiltIn_InitInstance();
void Variable_BuiltIn_InitGlobal();
// The six read-only operating-system variables (os_type, os_device,
// os_version, os_browser, browser_width, browser_height), Variable_OS.cpp.
void InitOSVariables();

// Fixes the working-directory text from the game file path the first time it
// is called once the path is known: the path up to and including its last
// "/" (else its last "\\", else empty). A non-empty folder is announced on the
// quiet console. Later calls change nothing.
void Variable_BuiltIn_SetWorkingDirectory();
// The working-directory text ("" until fixed).
const char* Variable_BuiltIn_WorkingDirectory();
// Forgets the working-directory text so the next call fixes it again (a game
// that ends for good: the next to start in this process fixes its own).
void Variable_BuiltIn_ForgetWorkingDirectory();
// Stores a folder text into `result` (released first) as a string that ends in
// a path separator: "\\" is appended unless the text ends in "/" or "\\".
void Variable_BuiltIn_MakeDirectoryString(RValue* result, const char* text);

// ---------------------------------------------------------------- value conversions
// The conversions that the setters share. Every setter takes its value as a
// number first (BuiltinValue_Number); the rest build on that.

// The double of a number value; any other kind through RValue_GetReal (with
// that routine's conversion errors).
inline double BuiltinValue_Number(const RValue* value) { return RValue_GetReal(value); }
// Nearest 32-bit integer, ties to even; NaN, infinities and results outside
// the 32-bit range give 0.
int32_t BuiltinValue_RoundDouble(double d);
int32_t BuiltinValue_Rounded(const RValue* value);
// Narrowed to single precision, then rounded as above.
int32_t BuiltinValue_RoundedSingle(const RValue* value);
// Cut towards zero to a 32-bit integer.
int32_t BuiltinValue_Truncated(const RValue* value);
inline float BuiltinValue_Single(const RValue* value) { return static_cast<float>(BuiltinValue_Number(value)); }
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
inline bool BuiltinResult_Real(RValue* result, double d)
{
    RValue_Free(result);
    RValue_InitReal(result, d);
    return true;
}
bool BuiltinResult_String(RValue* result, const char* text);
bool BuiltinResult_Undefined(RValue* result);
