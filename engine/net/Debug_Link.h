#pragma once
// The remote debugger link, as far as the rest of the engine uses it.

// True while a debugger is connected.
bool Debug_IsConnected();
// Forwards one console line to the connected debugger.
void Debug_SendConsoleText(const char* text);
// Keeps the game paused while the debugger shows a breakpoint or a run-time
// error; returns when the debugger resumes the game or asks for a step.
void Debug_PauseLoop();

// The error dialog text the link hands to the debugger while the game waits in
// Debug_PauseLoop (null when none has been shown).
extern const char* g_DebugErrorText;
