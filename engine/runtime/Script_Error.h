#pragma once
// The run-time error road of compiled code and built-ins.
#include "runtime/MemoryManager.h"  // LX_PRINTF

// Formats the message (1,024 bytes), reports it as a fatal run-time error and
// ends the game or the process. Returns only while errors are suppressed or
// when the game continues after the report.
void Script_Error(const char* fmt, ...) LX_PRINTF(1, 2);
// The same road for a formatted text, ending the process with the exit code
// (the interpreter's errors end it with -1).
void Script_ErrorText(const char* text, int exitCode);

// Replaces the report-and-end road with a routine that receives the formatted
// text and lets the caller carry on with its neutral result (test programs;
// null restores the normal road).
typedef void (*ScriptErrorHandler)(const char* text);
void ScriptError_SetHandler(ScriptErrorHandler handler);

// The process exit that ends the road after the report (exit code 1). Test
// programs install a routine that records the code instead of ending the
// process; null restores the real exit. The routine may return: Script_Error
// then returns to its caller.
typedef void (*ScriptErrorExit)(int exitCode);
void ScriptError_SetExitHandler(ScriptErrorExit handler);
// Ends the process with the exit code through that routine (or the real
// exit), for a fatal error that was shown some other way.
void ScriptError_Exit(int exitCode);

// How a game started by another game ends after the report (normally, so the
// first game starts again), from the folder that runs games. Without it such
// a game ends the process like any other.
struct ScriptErrorHooks {
    void (*endGame)() = nullptr;
};
// Null restores the default.
void ScriptError_SetHooks(const ScriptErrorHooks* hooks);
const ScriptErrorHooks& ScriptError_Hooks();
