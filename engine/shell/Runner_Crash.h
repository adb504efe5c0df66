#pragma once
// Crash reporting of a headless run: a fault prints what was running and ends
// the process with exit code 1 instead of hanging on a dialog.
void Runner_InstallHeadlessCrashHandlers();
// The name of the built-in being run, printed when a fault happens inside it
// (a static text; null when none runs).
void Runner_SetCrashBuiltinName(const char* name);
