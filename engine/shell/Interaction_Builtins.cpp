#include "shell/Interaction_Builtins.h"

#include "platform/Platform_Events.h"
#include "platform/Platform_Time.h"
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "world/IO_Main.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_State.h"

namespace {

constexpr int kWaitPollMs = 50;
constexpr int kVkNumLock = 0x90;

// ---------------------------------------------------------------- keyboard

template <int (*Check)(int)>
void F_KeyboardCheck(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Check(Arg_GetInt32(args, 0)));
}

void F_KeyboardCheckDirect(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Platform_KeyIsDown(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

void F_KeyboardClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    ProcessMessages();
    IO_ClearKey(Arg_GetInt32(args, 0));
}

void F_KeyboardSetMap(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    IO_SetKeyMap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

void F_KeyboardGetMap(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, IO_GetKeyMap(Arg_GetInt32(args, 0)));
}

void F_KeyboardUnsetMap(RValue&, CInstance*, CInstance*, int, RValue*) { IO_ResetKeyMap(); }

bool NumLockOn() { return Platform_NumLock(); }

void F_KeyboardGetNumlock(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, NumLockOn()); }

// The platform's Num Lock light cannot be driven from here: the state this
// program reads is switched instead.
void F_KeyboardSetNumlock(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const bool on = Arg_GetBool(args, 0);
    if (on == NumLockOn()) return;
    Platform_SetNumLock(on);
}

// A key message queued for the game window as if the key had been typed.
void QueueKey(int vk, bool down) { Platform_QueueKey(vk, down); }

void F_KeyboardKeyPress(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    QueueKey(Arg_GetInt32(args, 0), true);
}

void F_KeyboardKeyRelease(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    QueueKey(Arg_GetInt32(args, 0), false);
}

// Pumps until `arrived` holds; a quit message ends the wait too, so a closed
// window does not leave the program waiting for input that cannot come.
void WaitFor(bool (*arrived)())
{
    for (;;) {
        ProcessMessages();
        if (arrived() || g_QuitReceived) return;
        Time_SleepMs(kWaitPollMs);
    }
}

void F_KeyboardWait(RValue&, CInstance*, CInstance*, int, RValue*)
{
    IO_SetLastKey(0);
    WaitFor([] { return IO_GetPendingLastKey() != 0; });
}

void F_Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

// ---------------------------------------------------------------- mouse

template <int (*Check)(int, int)>
void F_MouseCheck(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Check(Arg_GetInt32(args, 0), 0));
}

void F_MouseWait(RValue&, CInstance*, CInstance*, int, RValue*)
{
    IO_SetPendingLastButton(0);
    WaitFor([] { return IO_GetPendingLastButton() != 0; });
}

void F_MouseClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    ProcessMessages();
    const int button = Arg_GetInt32(args, 0);
    if (button == -1) {
        for (int b = 1; b <= kIOButtons; ++b) IO_ClearButton(b, 0);
    } else {
        IO_ClearButton(button, 0);
    }
}

void F_MouseWheelUp(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, IO_WheelUp(0)); }
void F_MouseWheelDown(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, IO_WheelDown(0)); }

void F_IoClear(RValue&, CInstance*, CInstance*, int, RValue*)
{
    ProcessMessages();
    IO_Clear();
}

void F_IoHandle(RValue&, CInstance*, CInstance*, int, RValue*) { ProcessMessages(); }

// Kept for scripts that set it; nothing reads it.
bool s_doubleClickEnabled = false;
void F_DeviceMouseDbclickEnable(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc > 0) s_doubleClickEnabled = Arg_GetBool(args, 0);
}

const BuiltinTableRow kInputRows[] = {
    {"keyboard_check", F_KeyboardCheck<Keyboard_Check>, 1},
    {"keyboard_check_pressed", F_KeyboardCheck<Keyboard_CheckPressed>, 1},
    {"keyboard_check_released", F_KeyboardCheck<Keyboard_CheckReleased>, 1},
    {"keyboard_check_direct", F_KeyboardCheckDirect, 1},
    {"keyboard_clear", F_KeyboardClear, 1},
    {"keyboard_set_map", F_KeyboardSetMap, 2},
    {"keyboard_get_map", F_KeyboardGetMap, 1},
    {"keyboard_unset_map", F_KeyboardUnsetMap, 0},
    {"keyboard_get_numlock", F_KeyboardGetNumlock, 0},
    {"keyboard_set_numlock", F_KeyboardSetNumlock, 1},
    {"keyboard_key_press", F_KeyboardKeyPress, 1},
    {"keyboard_key_release", F_KeyboardKeyRelease, 1},
    {"keyboard_wait", F_KeyboardWait, 0},
    {"keyboard_virtual_show", F_Nothing, 4},
    {"keyboard_virtual_hide", F_Nothing, 0},
    {"keyboard_virtual_status", F_Nothing, 0},
    {"keyboard_virtual_height", F_Nothing, 0},
    {"mouse_check_button", F_MouseCheck<IO_CheckButtonDown>, 1},
    {"mouse_check_button_pressed", F_MouseCheck<IO_CheckButtonPressed>, 1},
    {"mouse_check_button_released", F_MouseCheck<IO_CheckButtonReleased>, 1},
    {"mouse_wait", F_MouseWait, 0},
    {"mouse_clear", F_MouseClear, 1},
    {"mouse_wheel_up", F_MouseWheelUp, 0},
    {"mouse_wheel_down", F_MouseWheelDown, 0},
    {"io_clear", F_IoClear, 0},
    {"io_handle", F_IoHandle, 0},
    {"device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 0},
    {"browser_input_capture", F_Nothing, 1},
};
}  // namespace

// LX_PENDING: the joystick, dialog, high-score, splash, message-style and
// GPIO built-ins of this family are not built yet; only the keyboard and
// mouse ones are registered.
void Interaction_RegisterBuiltins() { Function_AddTable(kInputRows, 0); }
