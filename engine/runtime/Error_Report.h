#pragma once
// Run-time error reports: the report builder, the show-error operation with
// its error dialog, and the error state they keep. Reports are made on the
// main thread only.
#include "runtime/Console.h"

struct VMCodePosition;

// ---------------------------------------------------------------- error state

// The process exit code; the shell exits with it.
extern int g_ExitCode;

// The last error text ("" before the first error). It becomes a counted
// string (StringRef) once the value type exists; error_last reads it.
const char* Error_GetLast();
// Replaces the last error text (error_last); null clears it.
void Error_SetLast(const char* text);

// Set by every shown error; read by error_occurred and cleared before code runs.
bool Error_Occurred();
void Error_SetOccurred(bool on);

// Set when an error aborts the game; cleared only when another game starts in
// the same process. While it is set, further errors are ignored.
bool Error_IsAborting();
void Error_SetAborting(bool on);

// Game option: every error aborts the game.
bool Error_GetAbortOnAllErrors();
void Error_SetAbortOnAllErrors(bool on);

// Error dialogs (on at start; "-noerrors" and the game's options turn them off).
bool Error_GetDialogsEnabled();
void Error_SetDialogsEnabled(bool on);

// Errors are suppressed while the debugger evaluates an expression.
bool Error_GetSuppressed();
void Error_SetSuppressed(bool on);

// Headless run ("-headless"): no dialog is ever shown.
bool Error_IsHeadless();
void Error_SetHeadless(bool on);

// Set while an error is reported and until the game ends after it (or the
// road returns to its caller); Clean Up events stay away meanwhile.
extern bool g_ScriptErrorReporting;

// ---------------------------------------------------------------- hooks

// What the report names and what a shown error does to the game, from the
// folder that keeps objects, rooms, timelines, events and the input state.
// A missing name reads "<undefined>"; a missing routine is skipped.
struct ErrorReportHooks {
    const char* (*objectName)(int index) = nullptr;
    const char* (*roomName)(int index) = nullptr;
    const char* (*timelineName)(int index) = nullptr;
    const char* (*eventName)(int type, int number) = nullptr;
    // The input state is forgotten after every shown error.
    void (*clearInput)() = nullptr;
    // An error that aborts the game ends the room loop (before the quit
    // message is posted).
    void (*abortRoom)() = nullptr;
};
// Null restores the defaults.
void ErrorReport_SetHooks(const ErrorReportHooks* hooks);
const ErrorReportHooks& ErrorReport_Hooks();

// A connected debugger takes an error instead of the error box: handed the
// dialog text (which lives until the next dialog replaces it), it answers
// true when it took the error. Without it every error goes to the box.
struct ErrorDebuggerHooks {
    bool (*takeError)(const char* dialogText) = nullptr;
};
void ErrorReport_SetDebuggerHooks(const ErrorDebuggerHooks* hooks);
const ErrorDebuggerHooks& ErrorReport_DebuggerHooks();

// ---------------------------------------------------------------- current activity

// What is running, for the report's headline. Event dispatch saves, sets and
// restores it around every event it performs, and room creation code and
// timeline moments set it the same way.
struct CurrentEventState {
    int eventType;    // -1 none, -2 room creation code, 100000 a timeline moment, else 0..14
    int eventNumber;  // the sub-type, or the timeline step
    int objectIndex;  // the object index, or the timeline index
    int actionIndex;  // 0-based
    int room;         // current room index
};
extern CurrentEventState g_CurrentEventState;

constexpr int kEventTypeNone = -1;
constexpr int kEventTypeRoomCreation = -2;
constexpr int kEventTypeTimeline = 100000;

// The shader being compiled; written by the shader layer while it compiles.
struct ShaderCompileState {
    bool isFragment;  // otherwise a vertex shader
    const char* name;
};
extern ShaderCompileState g_ShaderCompileState;

// ---------------------------------------------------------------- reports

// Builds the report of a run-time error (the process exit code becomes 1) and,
// unless the game is already aborting, shows it with the fatal flag as the
// abort flag.
void Error_ReportRuntime(const char* message, bool fatal);

// The report text Error_ReportRuntime shows, built into `out` from the
// current activity, the interpreter position (null: not running) and the
// script call stack.
void Error_BuildRuntimeReport(TErrStreamConsole& out, const char* message, bool fatal, const VMCodePosition* position);

// The action number a report names: the action index + 1, or, for
// interpreted object code with debugging information, the number its name
// ends with.
int Error_ActionNumber(int actionIndex, const VMCodePosition* position);

// Keeps the text as the last error, logs it, shows the error dialog and
// aborts the game when asked to (or when every error aborts).
void Error_Show(const char* text, bool abort);

// Shows the report in the error box (or hands it to a connected debugger).
// offerIgnore offers the Ignore choice; true when the user chose Abort.
bool Error_ShowDialog(const char* text, bool offerIgnore);

// The text the error box shows for a report: CR LF, 43 '_', CR LF, then the
// report's lines joined by CR LF (a CR or LF and one CR or LF right after it
// end one line; the last line gets none), tabs as 7 spaces. Allocated with
// the memory manager; the caller frees it with LX_FREE.
char* Error_MakeDialogText(const char* report);
