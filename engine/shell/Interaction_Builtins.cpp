#include "shell/Interaction_Builtins.h"

#include "platform/Platform_Events.h"
#include "platform/Platform_Time.h"
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "world/IO_Main.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_State.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "draw/Text_Draw.h"
#include "net/Debug_Thread.h"
#include "gamedata/Game_Header.h"
#include "library/debug/Debug_Output.h"
#include "library/file/LoadSave.h"
#include "library/misc/HighScore.h"
#include "platform/Platform_Dialogs.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_Text.h"
#include "runtime/Text_Convert.h"
#include "shell/Dialog_Async.h"
#include "world/Joystick_Legacy.h"
#include "world/Variable_Globals.h"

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

// ---------------------------------------------------------------- legacy joysticks

void F_JoystickExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    PlatformLegacyJoystick j;
    Result_SetReal(result, Joystick_Read(Arg_GetInt32(args, 0), &j) ? 1 : 0);
}

void F_JoystickName(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    PlatformLegacyJoystick j;
    Result_SetString(result, Joystick_Read(Arg_GetInt32(args, 0), &j) ? j.name : "");
}

template <int PlatformLegacyJoystick::*Count>
void F_JoystickCount(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    PlatformLegacyJoystick j;
    Result_SetReal(result, Joystick_Read(Arg_GetInt32(args, 0), &j) ? j.*Count : 0);
}

void F_JoystickHasPov(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    PlatformLegacyJoystick j;
    Result_SetReal(result, Joystick_Read(Arg_GetInt32(args, 0), &j) && j.hasPov ? 1 : 0);
}

void F_JoystickDirection(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Joystick_Direction(Arg_GetInt32(args, 0)));
}

void F_JoystickPov(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    PlatformLegacyJoystick j;
    if (!Joystick_Read(Arg_GetInt32(args, 0), &j)) return Result_SetReal(result, -1);
    const double degrees = j.pov / 100.0;
    Result_SetReal(result, degrees > 360 ? -1 : degrees);
}

void F_JoystickCheckButton(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    PlatformLegacyJoystick j;
    const int id = Arg_GetInt32(args, 0), n = Arg_GetInt32(args, 1);
    const bool down = n >= 1 && n <= 32 && Joystick_Read(id, &j) && (j.buttonBits & (1u << (n - 1)));
    Result_SetReal(result, down ? 1 : 0);
}

template <int Axis>
void F_JoystickPos(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    PlatformLegacyJoystick j;
    if (!Joystick_Read(Arg_GetInt32(args, 0), &j)) return Result_SetReal(result, 0);
    Result_SetReal(result, double(float(j.position[Axis]) / 32767.0f - 1.0f));
}

// ---------------------------------------------------------------- dialogs

// The caption of every dialog: the game's display name, taken at registration.
std::string s_caption;

// The text form of any value, through the legacy "#" line breaks.
std::string DialogText(const RValue* value)
{
    size_t capacity = 16;
    char* buffer = static_cast<char*>(LX_ALLOC(capacity));
    char* pos = buffer;
    RValue_AppendText(&pos, &buffer, &capacity, value);
    Text_HashToNewline(buffer, Header_IsVersion2());
    std::string text = buffer;
    LX_FREE(buffer);
    return text;
}

// The text also goes to the debug console, so a message shown where no box
// can open (a run without a screen) is still on record.
void F_ShowMessage(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const std::string text = DialogText(&args[0]);
    g_DebugConsole->Output("%s\n", text.c_str());
    CDebugDialogScope debugger(true);
    Platform_ShowMessage(s_caption.c_str(), text.c_str(), PLATFORM_MSG_INFO);
    IO_Clear();
}

void F_ShowQuestion(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    CDebugDialogScope debugger(true);
    const bool yes = Platform_AskYesNo(s_caption.c_str(), DialogText(&args[0]).c_str());
    Result_SetReal(result, yes ? 1 : 0);
    IO_Clear();
}

void F_ShowMessageAsync(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Dialog_QueueMessage(s_caption.c_str(), DialogText(&args[0]).c_str()));
    IO_Clear();
}

void F_ShowQuestionAsync(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, Dialog_QueueQuestion(s_caption.c_str(), DialogText(&args[0]).c_str()));
    IO_Clear();
}

// The modal input: true with the text on OK.
bool InputModal(RValue* args, std::string& text)
{
    const std::string prompt = Arg_GetString(args, 0) ? Arg_GetString(args, 0) : "";
    CDebugDialogScope debugger(false);
    const bool ok = Platform_DialogInput(s_caption.c_str(), prompt.c_str(), DialogText(&args[1]).c_str(), text);
    IO_Clear();
    return ok;
}

void F_GetString(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    std::string text;
    Result_SetString(result, InputModal(args, text) ? text.c_str() : "");
}

// Cancelled leaves the result as it came.
void F_GetInteger(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    std::string text;
    if (InputModal(args, text)) Result_SetReal(result, Dialog_LeadingNumber(text.c_str()));
}

void F_GetStringAsync(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const std::string prompt = Arg_GetString(args, 0) ? Arg_GetString(args, 0) : "";
    Result_SetReal(result, Dialog_QueueInput(s_caption.c_str(), prompt.c_str(), DialogText(&args[1]).c_str()));
}

void F_GetLoginAsync(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const std::string user = Arg_GetString(args, 0) ? Arg_GetString(args, 0) : "";
    const std::string password = Arg_GetString(args, 1) ? Arg_GetString(args, 1) : "";
    Result_SetReal(result, Dialog_QueueLogin(user.c_str(), password.c_str()));
}

// The file dialogs: filter, file name[, folder, title]. The chosen file is
// accepted by the open (or save) resolution as it is.
void FileDialog(RValue& result, int argc, RValue* args, bool save)
{
    std::string texts[4];
    for (int i = 0; i < argc && i < 4; ++i) texts[i] = Arg_GetString(args, i) ? Arg_GetString(args, i) : "";
    std::string name = texts[1];
    if (name.size() > 259) name.resize(259);
    std::string chosen;
    const char* folder = argc > 2 ? texts[2].c_str() : nullptr;
    const char* title = argc > 3 ? texts[3].c_str() : nullptr;
    const bool ok = save ? Platform_SaveFileDialog(title, texts[0].c_str(), folder, name.c_str(), chosen)
                         : Platform_OpenFileDialog(title, texts[0].c_str(), folder, name.c_str(), chosen);
    if (ok && save) {
        const std::string ext = Dialog_DefaultExtension(texts[0].c_str());
        const size_t slash = chosen.rfind('/');
        if (!ext.empty() && ext != "*" && chosen.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
            chosen += "." + ext;
    }
    if (ok) Whitelist_Add(save ? &SaveWhitelist : &OpenWhitelist, chosen.c_str(), false);
    Result_SetString(result, ok ? chosen.c_str() : "");
    IO_Clear();
}

void F_GetOpenFilename(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    FileDialog(result, argc, args, false);
}

void F_GetSaveFilename(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    FileDialog(result, argc, args, true);
}

void F_ShowError(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const std::string text = Arg_GetString(args, 0) ? Arg_GetString(args, 0) : "";
    DebugOutput_QueueForDebugger(1, "Show error");
    Error_ReportRuntime(text.c_str(), Arg_GetBool(args, 1));
}

// The built-ins this platform does not carry out: each writes its line (and
// answers and clears input where its row says so).
template <const char* Line, int Answer, bool Clears>
void F_NotCarriedOut(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    g_DebugConsole->Output("%s", Line);
    if (Answer >= 0) Result_SetReal(result, Answer);
    if (Clears) IO_Clear();
}

template <const char* Line, bool Clears>
void F_NotCarriedOutText(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    g_DebugConsole->Output("%s", Line);
    Result_SetString(result, "");
    if (Clears) IO_Clear();
}

constexpr char kGetColor[] = "get_color(def) is not implemented\n";
constexpr char kGetDirectory[] = "get_directory(dname) not implemented.\n";
constexpr char kGetDirectoryAlt[] = "get_directory_alt(capt,root) not implemented.\n";
constexpr char kShowMenu[] = "show_menu(str,default) not implemented.\n";
constexpr char kShowMenuPos[] = "show_menu_pos(X,Y,str,default) not implemented.\n";
constexpr char kShowMessageExt[] = "show_message_ext(str,but1,but2,but3) not impleneted\n";
constexpr char kShowInfo[] = "show_info(str) not supported\n";
constexpr char kLoadInfo[] = "load_info(str) not supported\n";
constexpr char kMessageBackground[] = "message_background(back) not impleneted\n";
constexpr char kMessageButton[] = "message_button(spr) not impleneted\n";
constexpr char kMessageAlpha[] = "message_alpha(alpha) not impleneted\n";
constexpr char kMessageTextFont[] = "message_text_font(name,size,color,style) not impleneted\n";
constexpr char kMessageButtonFont[] = "message_button_font(name,size,color,style) not impleneted\n";
constexpr char kMessageInputFont[] = "message_input_font(name,size,color,style) not impleneted\n";
constexpr char kMessageMouseColor[] = "message_mouse_color(col) not impleneted\n";
constexpr char kMessageInputColor[] = "message_input_color(col) not impleneted\n";
constexpr char kMessagePosition[] = "message_position(x,y) not impleneted\n";
constexpr char kMessageSize[] = "message_size(w,h)not impleneted\n";
constexpr char kMessageCaption[] = "message_caption(show,str) not impleneted\n";

template <const char* Line>
void F_MessageStyle(RValue&, CInstance*, CInstance*, int, RValue*)
{
    g_DebugConsole->Output("%s", Line);
}

// ---------------------------------------------------------------- high scores

void F_HighscoreAdd(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const std::string name = Arg_GetString(args, 0) ? Arg_GetString(args, 0) : "";
    HighScore_Add(name.c_str(), Arg_GetInt32(args, 1));
}

void F_HighscoreAddCurrent(RValue&, CInstance*, CInstance*, int, RValue*)
{
    HighScore_Add("DEFAULT", g_GameGlobals.score);
    IO_Clear();
}

void F_HighscoreClear(RValue&, CInstance*, CInstance*, int, RValue*) { HighScore_Clear(); }

bool Place(RValue* args, int* place)
{
    *place = Arg_GetInt32(args, 0);
    return *place >= 1 && *place <= kHighScoreEntries;
}

void F_HighscoreValue(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    int place;
    Result_SetReal(result, Place(args, &place) ? HighScore_GetValue(place) : 0);
}

void F_HighscoreName(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    int place;
    Result_SetString(result, Place(args, &place) ? HighScore_GetName(place) : "");
}

void F_HighscoreShow(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    (void)Arg_GetInt32(args, 0);
    IO_Clear();
}

void F_HighscoreShowExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 7));
    HighScoreDisplay& d = HighScore_Display();
    (void)Arg_GetInt32(args, 0);
    d.background = Arg_GetInt32(args, 1);
    d.border = Arg_GetBool(args, 2);
    d.colours[0] = Arg_GetInt32(args, 3);
    d.colours[1] = Arg_GetInt32(args, 4);
    d.font = Arg_GetString(args, 5) ? Arg_GetString(args, 5) : "";
    d.fontSize = Arg_GetInt32(args, 6);
    IO_Clear();
}

void F_HighscoreSetBackground(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    HighScore_Display().background = Arg_GetInt32(args, 0);
}

void F_HighscoreSetBorder(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    HighScore_Display().border = Arg_GetBool(args, 0);
}

void F_HighscoreSetColors(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    for (int i = 0; i < 3; ++i) HighScore_Display().colours[i] = Arg_GetInt32(args, i);
}

void F_HighscoreSetFont(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    HighScoreDisplay& d = HighScore_Display();
    d.font = Arg_GetString(args, 0) ? Arg_GetString(args, 0) : "";
    d.fontSize = Arg_GetInt32(args, 1);
}

void F_HighscoreSetStrings(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    HighScoreDisplay& d = HighScore_Display();
    std::string* texts[3] = {&d.caption, &d.nobody, &d.escape};
    for (int i = 0; i < 3; ++i) *texts[i] = Arg_GetString(args, i) ? Arg_GetString(args, i) : "";
}

// The ten places as rows between x1 and x2 in the current font: the name
// from the left edge, the score ending at the right edge.
void F_DrawHighscore(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 4));
    const int64_t x1 = Arg_GetInt32(args, 0), y1 = Arg_GetInt32(args, 1);
    const int64_t x2 = Arg_GetInt32(args, 2), y2 = Arg_GetInt32(args, 3);
    const int64_t step = (y2 - y1) / 10;
    int64_t y = y1;
    for (int place = 1; place <= kHighScoreEntries; ++place, y += step) {
        // The text cores may rewrite what they draw, so each gets its own copy.
        const char* stored = HighScore_GetName(place);
        std::string name = stored ? stored : "";
        Text_Draw(float(x1), float(y), name.data(), -1, -1);
        char score[16], measured[16];
        std::snprintf(score, sizeof score, "%d", HighScore_GetValue(place));
        std::memcpy(measured, score, sizeof score);
        const int64_t width = Text_Width(measured, -1, -1);
        Text_Draw(float(x1 + (x2 - x1) - width), float(y), score, -1, -1);
    }
}

// ---------------------------------------------------------------- splash and media

// Settings of the splash built-ins; nothing is shown on this platform.
struct SplashSettings {
    std::string caption;
    bool fullscreen = false, border = true, adapt = true, top = true, main = true, cursor = true,
         interrupt = true, stopKey = true, stopMouse = true;
    double colour = 0;
    double scale = -1;
    int32_t width = 640, height = 480;
};
SplashSettings s_splash;

template <bool SplashSettings::*Flag>
void F_SplashFlag(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    s_splash.*Flag = Arg_GetBool(args, 0);
}

void F_SplashSetCaption(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    s_splash.caption = Arg_GetString(args, 0) ? Arg_GetString(args, 0) : "";
}

void F_SplashSetColor(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    s_splash.colour = Arg_GetInt32(args, 0);
}

void F_SplashSetScale(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    s_splash.scale = Arg_GetReal(args, 0);
}

void F_SplashSetSize(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    s_splash.width = Arg_GetInt32(args, 0);
    s_splash.height = Arg_GetInt32(args, 1);
}

// The show routines show nothing here and succeed.
void F_SplashShow(RValue&, CInstance*, CInstance*, int, RValue*) { IO_Clear(); }

// show_image, show_video, show_text: the flag sets the splash's full-screen
// flag and its negation the main flag; show_text also stores its colour.
template <bool WithColour>
void F_ShowMedia(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, WithColour ? 4 : 3));
    s_splash.fullscreen = Arg_GetBool(args, 1);
    s_splash.main = !s_splash.fullscreen;
    if (WithColour) s_splash.colour = Arg_GetInt32(args, 2);
    IO_Clear();
}

const BuiltinTableRow kJoystickRows[] = {
    {"joystick_exists", F_JoystickExists, 1},
    {"joystick_name", F_JoystickName, 1},
    {"joystick_axes", F_JoystickCount<&PlatformLegacyJoystick::axes>, 1},
    {"joystick_buttons", F_JoystickCount<&PlatformLegacyJoystick::buttons>, 1},
    {"joystick_has_pov", F_JoystickHasPov, 1},
    {"joystick_direction", F_JoystickDirection, 1},
    {"joystick_pov", F_JoystickPov, 1},
    {"joystick_check_button", F_JoystickCheckButton, 2},
    {"joystick_xpos", F_JoystickPos<0>, 1},
    {"joystick_ypos", F_JoystickPos<1>, 1},
    {"joystick_zpos", F_JoystickPos<2>, 1},
    {"joystick_rpos", F_JoystickPos<3>, 1},
    {"joystick_upos", F_JoystickPos<4>, 1},
    {"joystick_vpos", F_JoystickPos<5>, 1},
};

const BuiltinTableRow kDialogRows[] = {
    {"show_message", F_ShowMessage, 1},
    {"show_question", F_ShowQuestion, 1},
    {"show_message_async", F_ShowMessageAsync, 1},
    {"show_question_async", F_ShowQuestionAsync, 1},
    {"get_string", F_GetString, 2},
    {"get_integer", F_GetInteger, 2},
    {"get_string_async", F_GetStringAsync, 2},
    {"get_integer_async", F_GetStringAsync, 2},
    {"get_login_async", F_GetLoginAsync, 2},
    {"get_open_filename", F_GetOpenFilename, 2},
    {"get_open_filename_ext", F_GetOpenFilename, 4},
    {"get_save_filename", F_GetSaveFilename, 2},
    {"get_save_filename_ext", F_GetSaveFilename, 4},
    {"show_error", F_ShowError, 2},
    {"get_color", F_NotCarriedOut<kGetColor, 0, true>, 1},
    {"get_directory", F_NotCarriedOutText<kGetDirectory, true>, 1},
    {"get_directory_alt", F_NotCarriedOutText<kGetDirectoryAlt, true>, 2},
    {"show_menu", F_NotCarriedOut<kShowMenu, 0, true>, 2},
    {"show_menu_pos", F_NotCarriedOut<kShowMenuPos, 0, true>, 4},
    {"show_message_ext", F_NotCarriedOut<kShowMessageExt, 1, true>, 4},
    {"show_info", F_NotCarriedOut<kShowInfo, -1, true>, 0},
    {"load_info", F_NotCarriedOut<kLoadInfo, 0, false>, 1},
};

const BuiltinTableRow kHighscoreRows[] = {
    {"highscore_add", F_HighscoreAdd, 2},
    {"highscore_add_current", F_HighscoreAddCurrent, 0},
    {"highscore_clear", F_HighscoreClear, 0},
    {"highscore_value", F_HighscoreValue, 1},
    {"highscore_name", F_HighscoreName, 1},
    {"highscore_show", F_HighscoreShow, 1},
    {"highscore_show_ext", F_HighscoreShowExt, 7},
    {"highscore_set_background", F_HighscoreSetBackground, 1},
    {"highscore_set_border", F_HighscoreSetBorder, 1},
    {"highscore_set_colors", F_HighscoreSetColors, 3},
    {"highscore_set_font", F_HighscoreSetFont, 3},
    {"highscore_set_strings", F_HighscoreSetStrings, 3},
    {"draw_highscore", F_DrawHighscore, 4},
};

// Registered with flag 1.
const BuiltinTableRow kSplashRows[] = {
    {"splash_set_caption", F_SplashSetCaption, 1},
    {"splash_set_fullscreen", F_SplashFlag<&SplashSettings::fullscreen>, 1},
    {"splash_set_border", F_SplashFlag<&SplashSettings::border>, 1},
    {"splash_set_adapt", F_SplashFlag<&SplashSettings::adapt>, 1},
    {"splash_set_top", F_SplashFlag<&SplashSettings::top>, 1},
    {"splash_set_main", F_SplashFlag<&SplashSettings::main>, 1},
    {"splash_set_cursor", F_SplashFlag<&SplashSettings::cursor>, 1},
    {"splash_set_interrupt", F_SplashFlag<&SplashSettings::interrupt>, 1},
    {"splash_set_stop_key", F_SplashFlag<&SplashSettings::stopKey>, 1},
    {"splash_set_stop_mouse", F_SplashFlag<&SplashSettings::stopMouse>, 1},
    {"splash_set_color", F_SplashSetColor, 1},
    {"splash_set_scale", F_SplashSetScale, 1},
    {"splash_set_size", F_SplashSetSize, 2},
    {"splash_show_video", F_SplashShow, 2},
    {"splash_show_image", F_SplashShow, 2},
    {"splash_show_text", F_SplashShow, 2},
    {"show_image", F_ShowMedia<false>, 3},
    {"show_video", F_ShowMedia<false>, 3},
    {"show_text", F_ShowMedia<true>, 4},
};

const BuiltinTableRow kMessageRows[] = {
    {"message_background", F_MessageStyle<kMessageBackground>, 1},
    {"message_button", F_MessageStyle<kMessageButton>, 1},
    {"message_alpha", F_MessageStyle<kMessageAlpha>, 1},
    {"message_text_font", F_MessageStyle<kMessageTextFont>, 4},
    {"message_button_font", F_MessageStyle<kMessageButtonFont>, 4},
    {"message_input_font", F_MessageStyle<kMessageInputFont>, 4},
    {"message_mouse_color", F_MessageStyle<kMessageMouseColor>, 1},
    {"message_input_color", F_MessageStyle<kMessageInputColor>, 1},
    {"message_position", F_MessageStyle<kMessagePosition>, 2},
    {"message_size", F_MessageStyle<kMessageSize>, 2},
    {"message_caption", F_MessageStyle<kMessageCaption>, 2},
    {"gpio_set", F_Nothing, 2},
    {"gpio_clear", F_Nothing, 1},
    {"gpio_get", F_Nothing, 1},
    {"gpio_set_mode", F_Nothing, 2},
    {"F_GPIO_Set_Function", F_Nothing, 2},
};
}  // namespace

void Interaction_RegisterBuiltins()
{
    s_caption = g_GameHeader.displayName ? g_GameHeader.displayName : "";
    Function_AddTable(kInputRows, 0);
    Function_AddTable(kJoystickRows, 0);
    Function_AddTable(kDialogRows, 0);
    Function_AddTable(kHighscoreRows, 0);
    Function_AddTable(kSplashRows, 1);
    Function_AddTable(kMessageRows, 0);
}
