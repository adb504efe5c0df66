// The interaction family beyond keyboard and mouse: its names in order, the
// asynchronous dialogs (answered by a stand-in dialog program, or at once
// where none can be shown), the modal ones in a run without a screen, the
// high-score, splash and legacy rows, and the legacy joysticks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/misc/HighScore.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Gamepad.h"
#include "runtime/Function_Registry.h"
#include "runtime/Mutex.h"
#include "runtime/RValue.h"
#include "shell/Dialog_Async.h"
#include "shell/Interaction_Builtins.h"
#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "world/Async_Events.h"
#include "world/Variable_Globals.h"

using builtincall::CallNumbers;
using builtincall::CallValues;

namespace {

using MapCopy = std::map<std::string, std::string>;
struct Delivered {
    int32_t subType;
    MapCopy values;
};
std::vector<Delivered> s_delivered;

void Observe(int32_t subType, int32_t map)
{
    MapCopy copy;
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* m = DsMap_Get(map))
        m->ForEachEntry([&](CDS_MapEntry* e) {
            const auto text = [](const RValue* v) {
                if ((v->kind & MASK_KIND_RVALUE) == VALUE_STRING) return std::string(RValue_GetStringText(v));
                char buf[32];
                snprintf(buf, sizeof buf, "%g", v->val);
                return std::string(buf);
            };
            copy[text(&e->key)] = text(&e->value);
            return true;
        });
    s_delivered.push_back({subType, copy});
}

RValue Str(const char* text)
{
    RValue v;
    RValue_InitString(&v, text);
    return v;
}

double CallTexts(const char* name, std::vector<const char*> texts)
{
    std::vector<RValue> args;
    for (const char* t : texts) args.push_back(Str(t));
    RValue r = CallValues(name, args);
    for (RValue& a : args) RValue_Free(&a);
    const double value = r.val;
    RValue_Free(&r);
    return value;
}

std::string TextResult(const char* name, std::initializer_list<double> numbers)
{
    RValue r = CallNumbers(name, numbers);
    std::string out = (r.kind & MASK_KIND_RVALUE) == VALUE_STRING ? RValue_GetStringText(&r) : "<not a text>";
    RValue_Free(&r);
    return out;
}

struct InteractionTest : ::testing::Test {
    FileTestTree tree;
    CaptureConsole debug;
    tagIConsole* oldDebug = nullptr;
    bool wasHeadless = false;
    void SetUp() override
    {
        Function_FreeAll();
        Interaction_RegisterBuiltins();
        s_delivered.clear();
        Async_SetEventObserver(Observe);
        oldDebug = g_DebugConsole;
        g_DebugConsole = &debug;
        wasHeadless = Platform_IsHeadless();
        Platform_SetHeadless(true);
    }
    void TearDown() override
    {
        Platform_SetDialogProgram(nullptr);
        Platform_SetHeadless(wasHeadless);
        Async_Shutdown();
        Async_SetEventObserver(nullptr);
        g_DebugConsole = oldDebug;
        Function_FreeAll();
    }
    // Runs asynchronous stages until `count` events are in (or gives up).
    void DeliverUntil(size_t count)
    {
        for (int i = 0; i < 500 && s_delivered.size() < count; ++i) {
            Async_Process();
            if (s_delivered.size() < count) usleep(10 * 1000);
        }
    }
    // A stand-in for zenity: each run takes the first line "code output" of
    // the answers file, prints the output and exits with the code; its
    // arguments go to a log, one run a line.
    std::string StandIn(const std::string& answers)
    {
        const std::string dir = tree.root + "/standin/";
        std::filesystem::create_directories(dir);
        FileTestTree::Put(dir + "answers", answers);
        const std::string script = dir + "zenity";
        FileTestTree::Put(script,
                          "#!/bin/sh\n"
                          "d=$(dirname \"$0\")\n"
                          "echo \"$*\" >> \"$d/log\"\n"
                          "line=$(head -n 1 \"$d/answers\")\n"
                          "tail -n +2 \"$d/answers\" > \"$d/rest\"; mv \"$d/rest\" \"$d/answers\"\n"
                          "code=${line%% *}\n"
                          "out=${line#* }\n"
                          "[ \"$out\" = \"-\" ] || printf '%s\\n' \"$out\"\n"
                          "exit $code\n");
        chmod(script.c_str(), 0755);
        Platform_SetDialogProgram(script.c_str());
        return dir + "log";
    }
};

}  // namespace

TEST_F(InteractionTest, TheFamilyRegistersItsNamesInOrder)
{
    const char* expected[] = {
        "keyboard_check", "keyboard_check_pressed", "keyboard_check_released", "keyboard_check_direct",
        "keyboard_clear", "keyboard_set_map", "keyboard_get_map", "keyboard_unset_map", "keyboard_get_numlock",
        "keyboard_set_numlock", "keyboard_key_press", "keyboard_key_release", "keyboard_wait",
        "keyboard_virtual_show", "keyboard_virtual_hide", "keyboard_virtual_status", "keyboard_virtual_height",
        "mouse_check_button", "mouse_check_button_pressed", "mouse_check_button_released", "mouse_wait",
        "mouse_clear", "mouse_wheel_up", "mouse_wheel_down", "io_clear", "io_handle",
        "device_mouse_dbclick_enable", "browser_input_capture", "joystick_exists", "joystick_name",
        "joystick_axes", "joystick_buttons", "joystick_has_pov", "joystick_direction", "joystick_pov",
        "joystick_check_button", "joystick_xpos", "joystick_ypos", "joystick_zpos", "joystick_rpos",
        "joystick_upos", "joystick_vpos", "show_message", "show_question", "show_message_async",
        "show_question_async", "get_string", "get_integer", "get_string_async", "get_integer_async",
        "get_login_async", "get_open_filename", "get_open_filename_ext", "get_save_filename",
        "get_save_filename_ext", "show_error", "get_color", "get_directory", "get_directory_alt", "show_menu",
        "show_menu_pos", "show_message_ext", "show_info", "load_info", "highscore_add", "highscore_add_current",
        "highscore_clear", "highscore_value", "highscore_name", "highscore_show", "highscore_show_ext",
        "highscore_set_background", "highscore_set_border", "highscore_set_colors", "highscore_set_font",
        "highscore_set_strings", "draw_highscore", "splash_set_caption", "splash_set_fullscreen",
        "splash_set_border", "splash_set_adapt", "splash_set_top", "splash_set_main", "splash_set_cursor",
        "splash_set_interrupt", "splash_set_stop_key", "splash_set_stop_mouse", "splash_set_color",
        "splash_set_scale", "splash_set_size", "splash_show_video", "splash_show_image", "splash_show_text",
        "show_image", "show_video", "show_text", "message_background", "message_button", "message_alpha",
        "message_text_font", "message_button_font", "message_input_font", "message_mouse_color",
        "message_input_color", "message_position", "message_size", "message_caption", "gpio_set", "gpio_clear",
        "gpio_get", "gpio_set_mode", "F_GPIO_Set_Function",
    };
    ASSERT_EQ(g_BuiltinFunctionCount, int32_t(std::size(expected)));
    for (int i = 0; i < g_BuiltinFunctionCount; ++i) {
        EXPECT_STREQ(g_BuiltinFunctions[i].name, expected[i]) << i;
        const bool splash = i >= 77 && i < 96;
        EXPECT_EQ(g_BuiltinFunctions[i].flag, splash ? 1 : 0) << expected[i];
    }
}

TEST_F(InteractionTest, WithoutAScreenDialogsAnswerAtOnce)
{
    // Modal: the message returns, the question answers No, the input cancels.
    CallTexts("show_message", {"hello#world"});
    EXPECT_EQ(CallTexts("show_question", {"sure?"}), 0);
    std::vector<RValue> args = {Str("name?"), Str("x")};
    RValue r = CallValues("get_string", args);
    EXPECT_STREQ(RValue_GetStringText(&r), "");
    RValue_Free(&r);
    for (RValue& a : args) RValue_Free(&a);

    // Asynchronous: answered at the next stage, in request order.
    const double message = CallTexts("show_message_async", {"note"});
    const double question = CallTexts("show_question_async", {"sure?"});
    const double input = CallTexts("get_string_async", {"name?", "def"});
    const double login = CallTexts("get_login_async", {"user", "secret"});
    EXPECT_EQ(Dialog_QueuedCount(), 4);
    DeliverUntil(4);
    ASSERT_EQ(s_delivered.size(), 4u);
    for (const Delivered& d : s_delivered) EXPECT_EQ(d.subType, ASYNC_EVENT_DIALOG);
    EXPECT_EQ(s_delivered[0].values, (MapCopy{{"id", std::to_string(int(message))}, {"status", "1"}}));
    EXPECT_EQ(s_delivered[1].values,
              (MapCopy{{"id", std::to_string(int(question))}, {"result", ""}, {"value", "0"}, {"status", "0"}}));
    EXPECT_EQ(s_delivered[2].values,
              (MapCopy{{"id", std::to_string(int(input))}, {"result", ""}, {"value", "0"}, {"status", "0"}}));
    EXPECT_EQ(s_delivered[3].values, (MapCopy{{"id", std::to_string(int(login))},
                                              {"username", ""},
                                              {"password", ""},
                                              {"status", "0"}}));
    EXPECT_EQ(Dialog_QueuedCount(), 0);
}

TEST_F(InteractionTest, ShowMessageWritesItsTextToTheConsoleToo)
{
    // Any value's text form, with the legacy "#" line breaks.
    CallTexts("show_message", {"FATAL#Please contact"});
    std::vector<RValue> number = {RValue{}};
    RValue_InitReal(&number[0], 2.5);
    RValue r = CallValues("show_message", number);
    RValue_Free(&r);
    EXPECT_EQ(debug.text, "FATAL\nPlease contact\n2.50\n");
}

TEST_F(InteractionTest, AsynchronousDialogsRunOneAtATimeThroughTheDialogProgram)
{
    const std::string log = StandIn("0 12.5e1xyz\n0 second\n1 -\n0 abc|pw\n0 |pw\n0 -\n");
    const double first = CallTexts("get_string_async", {"First?", "a#b"});
    const double second = CallTexts("get_integer_async", {"Second?", "2"});
    const double cancelled = CallTexts("get_login_async", {"u", "p"});
    const double named = CallTexts("get_login_async", {"", ""});
    const double unnamed = CallTexts("get_login_async", {"", ""});
    const double question = CallTexts("show_question_async", {"<b>really</b>?"});
    DeliverUntil(6);
    ASSERT_EQ(s_delivered.size(), 6u);
    EXPECT_EQ(s_delivered[0].values, (MapCopy{{"id", std::to_string(int(first))},
                                              {"result", "12.5e1xyz"},
                                              {"value", "125"},
                                              {"status", "1"}}));
    EXPECT_EQ(s_delivered[1].values,
              (MapCopy{{"id", std::to_string(int(second))}, {"result", "second"}, {"value", "0"}, {"status", "1"}}));
    EXPECT_EQ(s_delivered[2].values["id"], std::to_string(int(cancelled)));
    EXPECT_EQ(s_delivered[2].values["status"], "0");
    EXPECT_EQ(s_delivered[3].values, (MapCopy{{"id", std::to_string(int(named))},
                                              {"username", "abc"},
                                              {"password", "pw"},
                                              {"status", "4"}}));
    EXPECT_EQ(s_delivered[4].values["id"], std::to_string(int(unnamed)));
    EXPECT_EQ(s_delivered[4].values["status"], "0");  // an empty user name
    EXPECT_EQ(s_delivered[5].values["id"], std::to_string(int(question)));
    EXPECT_EQ(s_delivered[5].values["result"], "1");

    // One dialog at a time, in request order, each with its own kind; the
    // default text went through the "#" line breaks.
    const std::string runs = FileTestTree::Get(log);
    const size_t a = runs.find("--entry --text=First? --entry-text=a\nb");
    const size_t b = runs.find("--entry --text=Second?");
    const size_t c = runs.find("--password --username");
    const size_t q = runs.find("--question --no-markup --text=<b>really</b>?");
    EXPECT_NE(a, std::string::npos) << runs;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, q);
    EXPECT_EQ(debug.text.find("pw"), std::string::npos);  // a password never reaches a console
}

TEST_F(InteractionTest, LeadingNumbersOfAnInputsAnswer)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"42", 42}, {"  -3.5abc", -3.5}, {"+.5", 0.5}, {"1e3", 1000}, {"abc", 0}, {"", 0}, {"inf", 0}, {"0x1A", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Dialog_LeadingNumber(c.text), c.value) << c.text;
}

TEST_F(InteractionTest, SaveFiltersGiveTheirDefaultExtension)
{
    struct Case {
        const char* filter;
        const char* extension;
    } cases[] = {
        {"Saves|*.sav|All|*.*", "sav"}, {"Text|*.txt", "txt"}, {"No dot|*|x", ""},
        {"a.b|c", ""},                   {nullptr, ""},        {"Later|*|All|*.*", "*"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dialog_DefaultExtension(c.filter), c.extension) << (c.filter ? c.filter : "(none)");
}

TEST_F(InteractionTest, HighScoreRowsAndLegacyRows)
{
    HighScore_Clear();
    g_GameGlobals.score = 77;
    CallNumbers("highscore_add_current", {});
    std::vector<RValue> args = {Str("ann"), RValue{}};
    RValue_InitReal(&args[1], 80);
    RValue added = CallValues("highscore_add", args);
    RValue_Free(&added);
    RValue_Free(&args[0]);
    EXPECT_EQ(TextResult("highscore_name", {1}), "ann");
    EXPECT_EQ(TextResult("highscore_name", {2}), "DEFAULT");
    EXPECT_EQ(CallNumbers("highscore_value", {2}).val, 77);
    EXPECT_EQ(TextResult("highscore_name", {11}), "");
    CallTexts("highscore_set_strings", {"Best", "nobody here", "esc"});
    CallNumbers("highscore_clear", {});
    EXPECT_EQ(TextResult("highscore_name", {1}), "nobody here");
    HighScore_Display() = HighScoreDisplay{};
    HighScore_Encode();
    HighScore_Clear();
    g_GameGlobals.score = 0;

    CallNumbers("message_size", {1, 2});
    CallNumbers("get_color", {0});
    EXPECT_EQ(debug.text, "message_size(w,h)not impleneted\nget_color(def) is not implemented\n");
    EXPECT_EQ(CallNumbers("show_message_ext", {0, 0, 0, 0}).val, 1);
}

TEST_F(InteractionTest, LegacyJoysticksReadTheFirstTwoJoysticks)
{
    ASSERT_TRUE(Platform_GamepadStart());
    EXPECT_EQ(CallNumbers("joystick_direction", {1}).val, 101);  // missing
    EXPECT_EQ(CallNumbers("joystick_exists", {1}).val, 0);
    const int32_t id = Platform_GamepadAttachVirtual(false, 10, 2, 1, 1, 2, "Stick");
    ASSERT_GE(id, 0);
    Platform_GamepadPoll();
    EXPECT_EQ(CallNumbers("joystick_exists", {7}).val, 1);  // any id but 2 reads the first
    EXPECT_EQ(CallNumbers("joystick_exists", {2}).val, 0);
    EXPECT_EQ(TextResult("joystick_name", {1}), "Stick");
    EXPECT_EQ(CallNumbers("joystick_buttons", {1}).val, 10);
    EXPECT_EQ(CallNumbers("joystick_has_pov", {1}).val, 1);
    EXPECT_EQ(CallNumbers("joystick_direction", {1}).val, 101);  // centred
    EXPECT_EQ(CallNumbers("joystick_pov", {1}).val, -1);
    Platform_GamepadSetVirtualAxis(id, 0, 32767);
    Platform_GamepadSetVirtualAxis(id, 1, -32768);
    Platform_GamepadSetVirtualButton(id, 9, true);
    Platform_GamepadSetVirtualHat(id, 0, 0x2);
    Platform_GamepadPoll();
    EXPECT_EQ(CallNumbers("joystick_direction", {1}).val, 105);  // up-right
    EXPECT_NEAR(CallNumbers("joystick_xpos", {1}).val, 1.0, 1e-4);
    EXPECT_NEAR(CallNumbers("joystick_ypos", {1}).val, -1.0, 1e-4);
    EXPECT_EQ(CallNumbers("joystick_zpos", {1}).val, 0);
    EXPECT_EQ(CallNumbers("joystick_check_button", {1, 10}).val, 1);
    EXPECT_EQ(CallNumbers("joystick_check_button", {1, 9}).val, 0);
    EXPECT_EQ(CallNumbers("joystick_check_button", {1, 33}).val, 0);
    EXPECT_EQ(CallNumbers("joystick_pov", {1}).val, 90);
    Platform_GamepadDetachVirtual(id);
    Platform_GamepadStop();
}
