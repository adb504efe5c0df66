#include "net/Net_Hooks.h"

#include "library/debug/Debug_Output.h"
#include "net/Debug_Link.h"
#include "net/Debug_State.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"

namespace {
void QueueEventMessage(int category, const char* text) { Debug_QueueMessage(uint16_t(category), "%s", text); }

// Every console line also goes to a connected debugger.
void EchoToDebugger(const char* line)
{
    if (Debug_IsConnected()) Debug_SendConsoleText(line);
}

// A connected debugger shows the error instead of the error box; the game
// waits for it.
bool DebuggerTakesError(const char* dialogText)
{
    if (!Debug_IsConnected()) return false;
    g_DebugErrorText = dialogText;
    Debug_State().pendingError = dialogText ? dialogText : "";
    Debug_PauseLoop();
    // The report is the dialog's; it is not shown to the debugger again.
    g_DebugErrorText = nullptr;
    Debug_State().pendingError.clear();
    return true;
}
}  // namespace

void Net_InstallHooks()
{
    ConsoleHooks console;
    console.echo = EchoToDebugger;
    Console_SetHooks(&console);

    ErrorDebuggerHooks debugger;
    debugger.takeError = DebuggerTakesError;
    ErrorReport_SetDebuggerHooks(&debugger);

    // Event messages are queued whether or not a debugger is connected.
    DebugOutput_SetDebuggerQueue(QueueEventMessage);
}
