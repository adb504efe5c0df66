#include "runtime/Script_Error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "runtime/Error_Report.h"
#include "runtime/Runner_Settings.h"

namespace {
ScriptErrorHandler s_handler = nullptr;
ScriptErrorExit s_exit = nullptr;
ScriptErrorHooks s_hooks;
}  // namespace

void ScriptError_SetExitHandler(ScriptErrorExit handler) { s_exit = handler; }

void ScriptError_Exit(int exitCode)
{
    if (s_exit) {
        s_exit(exitCode);
        return;
    }
    exit(exitCode);
}

void ScriptError_SetHandler(ScriptErrorHandler handler) { s_handler = handler; }

void ScriptError_SetHooks(const ScriptErrorHooks* hooks) { s_hooks = hooks ? *hooks : ScriptErrorHooks{}; }

const ScriptErrorHooks& ScriptError_Hooks() { return s_hooks; }

void Script_Error(const char* fmt, ...)
{
    if (Error_GetSuppressed()) {
        Error_SetOccurred(true);
        return;
    }
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    Script_ErrorText(text, 1);
}

void Script_ErrorText(const char* text, int exitCode)
{
    if (Error_GetSuppressed()) {
        Error_SetOccurred(true);
        return;
    }
    // Everything from here to the end of the game (or back to the caller)
    // belongs to the report: Clean Up events stay away meanwhile.
    const bool wasReporting = g_ScriptErrorReporting;
    g_ScriptErrorReporting = true;
    struct Restore {
        bool value;
        ~Restore() { g_ScriptErrorReporting = value; }
    } restore{wasReporting};
    if (s_handler) {
        s_handler(text);
        return;
    }
    Error_ReportRuntime(text, true);
    // A game started by a game change ends normally so the first game starts
    // again; any other game ends the process.
    if (g_SubGame && *CommandLine_ExitGame() && s_hooks.endGame) {
        s_hooks.endGame();
        return;
    }
    ScriptError_Exit(exitCode);
}
