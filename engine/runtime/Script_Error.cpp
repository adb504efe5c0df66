#include "runtime/Script_Error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "runtime/Console.h"

// LX_PENDING: the compiled-code glue owns this road (report through
// Error_ReportRuntime, game end for a sub-game); until then the message is
// logged and the process exits with code 1.
void Script_Error(const char* fmt, ...)
{
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    g_MainConsole->Output("ERROR!!! :: %s\n", text);
    exit(1);
}
