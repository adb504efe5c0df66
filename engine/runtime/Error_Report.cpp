#include "runtime/Error_Report.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "runtime/Error_Dialog.h"
#include "runtime/Script_Frame.h"
#include "runtime/vm/VM_Current.h"
#include "platform/Platform_Events.h"

int g_ExitCode = 0;
bool g_ScriptErrorReporting = false;

// Written by event dispatch (and room creation code, timeline moments).
CurrentEventState g_CurrentEventState = {kEventTypeNone, -1, -1, 0, -1};
// Written by the shader layer around each compilation.
ShaderCompileState g_ShaderCompileState = {false, nullptr};

namespace {

constexpr size_t kReportAreaBytes = 32768;  // headline area; longer text is cut
constexpr int kDialogRuleLength = 43;
constexpr int kTabWidth = 7;

const char kDashLine[] =
    "--------------------------------------------------------------------------------------------\n";
const char kHashLine[] =
    "############################################################################################";
static_assert(sizeof kDashLine - 2 == 92 && sizeof kHashLine - 1 == 92);
// What a report names an object, room, timeline or event by when no names
// are installed.
const char kUnnamed[] = "<undefined>";

char* s_lastError = nullptr;
bool s_errorOccurred = false;
bool s_aborting = false;
bool s_abortOnAllErrors = false;
bool s_dialogsEnabled = true;
bool s_suppressed = false;
bool s_headless = false;

ErrorReportHooks s_hooks;
ErrorDebuggerHooks s_debugger;

const char* NameOr(const char* (*name)(int), int index) { return name ? name(index) : kUnnamed; }

const char* EventName(int type, int number)
{
    return s_hooks.eventName ? s_hooks.eventName(type, number) : kUnnamed;
}

// The dialog text of the last shown error. The error form and the debugger
// link point at it, so it lives until the next dialog replaces it.
char* s_dialogText = nullptr;

char* CopyText(const char* text)
{
    size_t n = strlen(text);
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    if (copy) memcpy(copy, text, n + 1);
    return copy;
}

void AddCallStackLine(const char* name, int line, void* context)
{
    auto* console = static_cast<TErrStreamConsole*>(context);
    if (line < 0)
        console->Output("called from - %s\n", name);
    else
        console->Output("called from - %s (line %d)\n", name, line);
}

// Writes the dialog form of a report through put(char) calls.
template <class Put>
void WriteDialogText(const char* report, Put&& put)
{
    put('\r');
    put('\n');
    for (int i = 0; i < kDialogRuleLength; ++i) put('_');
    put('\r');
    put('\n');
    const char* p = report;
    while (*p) {
        for (; *p && *p != '\r' && *p != '\n'; ++p) {
            if (*p == '\t') {
                for (int i = 0; i < kTabWidth; ++i) put(' ');
            } else {
                put(*p);
            }
        }
        if (*p) {
            ++p;
            if (*p == '\r' || *p == '\n') ++p;
        }
        if (*p) {
            put('\r');
            put('\n');
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- error state

const char* Error_GetLast() { return s_lastError ? s_lastError : ""; }
void Error_SetLast(const char* text)
{
    char* copy = text ? CopyText(text) : nullptr;
    LX_FREE(s_lastError);
    s_lastError = copy;
}
bool Error_Occurred() { return s_errorOccurred; }
void Error_SetOccurred(bool on) { s_errorOccurred = on; }
bool Error_IsAborting() { return s_aborting; }
void Error_SetAborting(bool on) { s_aborting = on; }
bool Error_GetAbortOnAllErrors() { return s_abortOnAllErrors; }
void Error_SetAbortOnAllErrors(bool on) { s_abortOnAllErrors = on; }
bool Error_GetDialogsEnabled() { return s_dialogsEnabled; }
void Error_SetDialogsEnabled(bool on) { s_dialogsEnabled = on; }
bool Error_GetSuppressed() { return s_suppressed; }
void Error_SetSuppressed(bool on) { s_suppressed = on; }
bool Error_IsHeadless() { return s_headless; }
void Error_SetHeadless(bool on) { s_headless = on; }

// ---------------------------------------------------------------- reports

int Error_ActionNumber(int actionIndex, const VMCodePosition* position)
{
    int number = actionIndex + 1;
    if (!position || !position->hasDebugInfo || !position->codeName) return number;
    const char* name = position->codeName;
    // Object event code is named "lxs_Object_<object>_<event>_<action>"; the
    // trailing digits are the action.
    if (strncmp(name, "lxs_Object_", 10) != 0) return number;
    const char* end = name + strlen(name);
    const char* digits = end;
    while (digits > name && digits[-1] >= '0' && digits[-1] <= '9') --digits;
    long long value = 0;
    for (const char* d = digits; d < end && value <= INT_MAX; ++d) value = value * 10 + (*d - '0');
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

void Error_BuildRuntimeReport(TErrStreamConsole& out, const char* message, bool fatal,
                              const VMCodePosition* position)
{
    if (!message) message = "";
    const CurrentEventState& st = g_CurrentEventState;
    const int action = Error_ActionNumber(st.actionIndex, position);

    TErrStreamConsole callStack;
    callStack.Output("%s", kDashLine);
    ScriptFrame_Walk(AddCallStackLine, &callStack);

    char area[kReportAreaBytes];
    const char* prefix = fatal ? "FATAL " : "";
    switch (st.eventType) {
    case kEventTypeRoomCreation:
        snprintf(area, sizeof area, "%sFATAL ERROR in Room Creation Code for room %s\n\n\n%s\n", prefix,
                 NameOr(s_hooks.roomName, st.room), message);
        break;
    case kEventTypeTimeline:
        snprintf(area, sizeof area, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s",
                 prefix, action, st.eventNumber, NameOr(s_hooks.timelineName, st.objectIndex), message);
        break;
    case kEventTypeNone: {
        // Nothing of the game is running: the error came from compiling a shader.
        const char* head = g_ShaderCompileState.isFragment
                               ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                               : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
        const char* shader = g_ShaderCompileState.name ? g_ShaderCompileState.name : "";
        snprintf(area, sizeof area, "%s%s\n\n\n%s\n", head, shader, message);
        break;
    }
    default:
        snprintf(area, sizeof area, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix, action,
                 EventName(st.eventType, st.eventNumber), NameOr(s_hooks.objectName, st.objectIndex), message);
        break;
    }

    out.Output("%s\n", kHashLine);
    out.Output("%s\n", area);
    if (position) {
        const char* name = position->codeName ? position->codeName : "";
        if (position->hasDebugInfo)
            out.Output(" at %s (line %d) - %s\n", name, position->line,
                       position->sourceLine ? position->sourceLine : "");
        else
            out.Output("at %s\n", name);
    }
    out.Output("%s\n", kHashLine);
    out.Output("%s", callStack.Text());
}

void Error_ReportRuntime(const char* message, bool fatal)
{
    // Clean Up events stay away while the report is made and shown.
    const bool wasReporting = g_ScriptErrorReporting;
    g_ScriptErrorReporting = true;
    struct Restore {
        bool value;
        ~Restore() { g_ScriptErrorReporting = value; }
    } restore{wasReporting};
    g_ExitCode = 1;
    VMCodePosition position{};
    const bool running = VM_GetCurrentPosition(&position);
    TErrStreamConsole report;
    Error_BuildRuntimeReport(report, message, fatal, running ? &position : nullptr);
    if (!s_aborting) Error_Show(report.Text(), fatal);
}

void Error_Show(const char* text, bool abort)
{
    if (s_aborting) return;
    if (!text) text = "";
    if (s_abortOnAllErrors) abort = true;

    if (!s_headless && s_dialogsEnabled) {
        if (abort)
            Error_ShowDialog(text, false);
        else
            abort = Error_ShowDialog(text, true);
    }

    if (s_hooks.clearInput) s_hooks.clearInput();

    char* copy = CopyText(text);
    LX_FREE(s_lastError);
    s_lastError = copy;

    if (!s_suppressed) g_MainConsole->Output("ERROR!!! :: %s\n", text);
    s_errorOccurred = true;

    if (abort) {
        s_aborting = true;
        if (s_hooks.abortRoom) s_hooks.abortRoom();
        Platform_PostQuit();
    }
}

char* Error_MakeDialogText(const char* report)
{
    if (!report) report = "";
    // Measured first: tabs widen the text by up to seven times.
    size_t length = 0;
    WriteDialogText(report, [&](char) { ++length; });
    char* text = static_cast<char*>(LX_ALLOC_NOCLEAR(length + 1));
    if (!text) return nullptr;
    size_t at = 0;
    WriteDialogText(report, [&](char c) { text[at++] = c; });
    text[at] = '\0';
    return text;
}

bool Error_ShowDialog(const char* text, bool offerIgnore)
{
    char* dialogText = Error_MakeDialogText(text);
    if (!dialogText) return false;
    LX_FREE(s_dialogText);
    s_dialogText = dialogText;

    g_ErrorForm.text = dialogText;
    g_ErrorForm.offerIgnore = offerIgnore;

    if (s_debugger.takeError && s_debugger.takeError(dialogText)) return false;
    return Error_RunDialog(&g_ErrorForm) == 1;
}

void ErrorReport_SetHooks(const ErrorReportHooks* hooks) { s_hooks = hooks ? *hooks : ErrorReportHooks{}; }

const ErrorReportHooks& ErrorReport_Hooks() { return s_hooks; }

void ErrorReport_SetDebuggerHooks(const ErrorDebuggerHooks* hooks)
{
    s_debugger = hooks ? *hooks : ErrorDebuggerHooks{};
}

const ErrorDebuggerHooks& ErrorReport_DebuggerHooks() { return s_debugger; }
