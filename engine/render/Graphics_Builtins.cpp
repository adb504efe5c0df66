#include "render/Graphics_Builtins.h"

#include "platform/Platform_Threads.h"
#include "platform/Platform_Window.h"
#include "render/GR_Device.h"
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"

namespace {
int32_t s_nice = 0;
}  // namespace

void F_ClipboardHasText(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0, "clipboard_has_text"));
    RValue_InitReal(&result, Platform_ClipboardHasText() ? 1.0 : 0.0);
}

void F_ClipboardGetText(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0, "clipboard_get_text"));
    RValue_InitString(&result, Platform_ClipboardText().c_str());
}

void F_ClipboardSetText(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "clipboard_set_text"));
    const char* text = Arg_GetString(args, 0);
    if (!text) {
        RValue_InitReal(&result, 0);
        return;
    }
    // An empty text empties the clipboard.
    Platform_SetClipboardText(text);
}

void F_SetApplicationTitle(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "set_application_title"));
    const char* text = Arg_GetString(args, 0);
    Platform_WindowSetTitle(text ? text : "");
}

void F_SetProgramPriority(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "set_program_priority"));
    // Priority class and thread priority, as one nice value: the class's
    // base plus the thread's step.
    int32_t nice = 0;
    switch (Arg_GetInt32(args, 0)) {
        case 1: nice = -1; break;    // normal class, above normal
        case 2: nice = -12; break;   // high class, highest
        case 3: nice = -20; break;   // realtime class, time critical
        case -1: nice = 1; break;    // normal class, below normal
        case -2: nice = 2; break;    // normal class, lowest
        case -3: nice = 19; break;   // idle class, idle
        default: nice = 0; break;    // normal class, normal
    }
    s_nice = nice;
    // Raising the priority needs a privilege the player may not have; the
    // request is then left as it was.
    Threads_SetProcessNice(nice);
}

void F_WindowHandle(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0, "window_handle"));
    RValue_InitPtr(&result, Platform_WindowHandle());
}

void F_WindowDevice(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0, "window_device"));
    RValue_InitPtr(&result, GR_D3D_Device);
}

void Graphics_RegisterWindowBuiltins()
{
    static const BuiltinTableRow rows[] = {
        {"clipboard_has_text", F_ClipboardHasText, 0},
        {"clipboard_get_text", F_ClipboardGetText, 0},
        {"clipboard_set_text", F_ClipboardSetText, 1},
        {"set_application_title", F_SetApplicationTitle, 1},
        {"set_program_priority", F_SetProgramPriority, 1},
        {"window_handle", F_WindowHandle, 0},
        {"window_device", F_WindowDevice, 0},
    };
    Function_AddTable(rows, 0);
}

int32_t Graphics_ProgramNice() { return s_nice; }
