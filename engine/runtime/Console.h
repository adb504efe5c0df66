#pragma once
// Console objects: every diagnostic line of the engine goes through one of the
// three global consoles.
#include <cstdint>

#include "runtime/MemoryManager.h"  // LX_PRINTF

struct tagIConsole {
    virtual ~tagIConsole() = default;
    virtual bool Accept(int a, int b);  // answers true; no effect
    virtual void Output(const char* fmt, ...) LX_PRINTF(2, 3) = 0;
};

// Debug console: most engine logging; file of "-debugoutput".
extern tagIConsole* g_DebugConsole;
// Main console: errors and memory totals; file of "-output".
extern tagIConsole* g_MainConsole;
// Quiet console: start-up steps and chatty logging; discards its text unless
// "-debugoutput" was given.
extern tagIConsole* g_QuietConsole;

// "-output" / "-debugoutput" file names (null: none). Setting the debug file
// also turns the quiet console into a copy of the debug console.
void Console_SetOutputFile(const char* path);
void Console_SetDebugOutputFile(const char* path);
