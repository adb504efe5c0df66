// Interim consoles; the full console module replaces this file.
#include "runtime/Console.h"

#include <cstdarg>
#include <cstdio>

bool tagIConsole::Accept(int, int) { return true; }

namespace {
struct StdoutConsole : tagIConsole {
    void Output(const char* fmt, ...) override
    {
        if (!fmt) return;
        va_list ap;
        va_start(ap, fmt);
        vprintf(fmt, ap);
        va_end(ap);
        fflush(stdout);
    }
};
struct SilentConsole : tagIConsole {
    void Output(const char*, ...) override {}
};
StdoutConsole s_debug, s_main;
SilentConsole s_quiet;
}  // namespace

tagIConsole* g_DebugConsole = &s_debug;
tagIConsole* g_MainConsole = &s_main;
tagIConsole* g_QuietConsole = &s_quiet;

void Console_SetOutputFile(const char*) {}
void Console_SetDebugOutputFile(const char*) { g_QuietConsole = &s_debug; }
