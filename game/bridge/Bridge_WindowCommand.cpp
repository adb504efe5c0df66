// The window-command scripts: each passes the game window's handle, fetched
// anew on every call (a recreated window has a new one), in front of its own
// arguments to the extension function named like the script with "_raw"
// appended, and answers what that function answers. They check nothing of
// their own; an extension that is missing answers through the extension
// layer.
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "bridge/Bridge_WindowCommand.h"

using namespace bridge;

namespace {

ExtensionCall s_call = Extension_CallById;

// result = raw(handle, args...), the arguments as the caller's own values.
RValue* CallRaw(CInstance* self, CInstance* other, RValue* result, Function raw, int argc, RValue** args)
{
    StartResult(result);
    Temp handle;
    Call(self, other, FN_window_handle, &handle.value);
    RValue* list[4] = {&handle.value};
    for (int i = 0; i < argc; ++i) list[i + 1] = args[i];
    s_call(self, other, result, argc + 1, static_cast<int32_t>(g_Functions[raw].id), list);
    return result;
}

// A script that hands its first `count` arguments on (a missing one reads as
// undefined).
#define LX_WINDOW_SCRIPT(script, raw, count)                                                              \
    RValue* lxs_Script_##script(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args) \
    {                                                                                                   \
        ScriptFrameScope frame("lxs_Script_" #script);                                                  \
        RValue* own[] = {Arg(argc, args, 0), Arg(argc, args, 1)};                                       \
        return CallRaw(self, other, result, FN_##raw, count, own);                                      \
    }

}  // namespace

ExtensionCall WindowCommand_SetExtensionCall(ExtensionCall call)
{
    const ExtensionCall previous = s_call;
    s_call = call ? call : Extension_CallById;
    return previous;
}

RValue* lxs_Script_window_command_init(CInstance*, CInstance*, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_window_command_init");
    StartResult(result);
    return result;
}

LX_WINDOW_SCRIPT(window_command_hook, window_command_hook_raw, 1)
LX_WINDOW_SCRIPT(window_command_unhook, window_command_unhook_raw, 1)
LX_WINDOW_SCRIPT(window_command_get_active, window_command_get_active_raw, 1)
LX_WINDOW_SCRIPT(window_command_set_active, window_command_set_active_raw, 2)
LX_WINDOW_SCRIPT(window_set_topmost, window_set_topmost_raw, 1)
LX_WINDOW_SCRIPT(window_set_background_redraw, window_set_background_redraw_raw, 1)
LX_WINDOW_SCRIPT(window_set_taskbar_button_visible, window_set_taskbar_button_visible_raw, 1)
LX_WINDOW_SCRIPT(window_get_taskbar_button_visible, window_get_taskbar_button_visible_raw, 0)

// The parameter is optional: a copy of the second argument when there is
// one, else 0; the library gets copies of both.
RValue* lxs_Script_window_command_run(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_window_command_run");
    Temp command, parameter(0);
    RValue_Copy(&command.value, Arg(argc, args, 0));
    Temp count(argc), one(1);
    if (RValue_Compare(&count.value, &one.value, kEpsilon, false) > 0) RValue_Copy(&parameter.value, Arg(argc, args, 1));
    RValue* own[] = {&command.value, &parameter.value};
    return CallRaw(self, other, result, FN_window_command_run_raw, 2, own);
}
