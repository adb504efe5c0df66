// The window-command scripts: the handle in front of the script's own
// arguments, the optional parameter of window_command_run, the extension
// function each one reaches and the answer it passes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "bridge/Bridge_WindowCommand.h"

namespace {

using namespace bridge;

std::vector<std::string> s_calls;

// Records "id: args" and answers 9.
void Record(CInstance*, CInstance*, RValue* result, int argc, int32_t id, RValue** args)
{
    std::string call = std::to_string(id) + ":";
    for (int i = 0; i < argc; ++i) call += (i ? ", " : " ") + builtinfakes::Printed(args[i]);
    s_calls.push_back(call);
    RValue_Release(result);
    RValue_InitReal(result, 9);
}

struct WindowCommandTest : BridgeTest {
    ExtensionCall previous = nullptr;
    double handle = 0;

    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({});
        previous = WindowCommand_SetExtensionCall(Record);
        s_calls.clear();
        // A new handle on every fetch, as after recreating the window.
        fakes.answers["window_handle"] = [this](RValue& r, int, RValue*) { RValue_InitReal(&r, ++handle); };
    }
    void TearDown() override
    {
        WindowCommand_SetExtensionCall(previous);
        BridgeTest::TearDown();
    }
    static std::string Id(Function f) { return std::to_string(g_Functions[f].id); }
};

TEST_F(WindowCommandTest, EachScriptPassesTheHandleAndItsArgumentsToItsFunction)
{
    const struct {
        PFUNC_SCRIPT script;
        std::vector<double> args;
        Function raw;
        const char* passed;
    } cases[] = {
        {lxs_Script_window_command_hook, {3}, FN_window_command_hook_raw, "3"},
        {lxs_Script_window_command_unhook, {3}, FN_window_command_unhook_raw, "3"},
        {lxs_Script_window_command_run, {7}, FN_window_command_run_raw, "7, 0"},
        {lxs_Script_window_command_run, {7, 5}, FN_window_command_run_raw, "7, 5"},
        {lxs_Script_window_command_get_active, {61472}, FN_window_command_get_active_raw, "61472"},
        {lxs_Script_window_command_set_active, {61472, 0}, FN_window_command_set_active_raw, "61472, 0"},
        {lxs_Script_window_set_topmost, {1}, FN_window_set_topmost_raw, "1"},
        {lxs_Script_window_set_background_redraw, {0}, FN_window_set_background_redraw_raw, "0"},
        {lxs_Script_window_set_taskbar_button_visible, {1}, FN_window_set_taskbar_button_visible_raw, "1"},
    };
    for (const auto& c : cases) {
        s_calls.clear();
        EXPECT_EQ(RunScript(c.script, c.args), "9");
        ASSERT_EQ(s_calls.size(), 1u);
        EXPECT_EQ(s_calls[0], Id(c.raw) + ": " + std::to_string(int(handle)) + ", " + c.passed);
    }
}

TEST_F(WindowCommandTest, TheTaskbarQueryPassesTheHandleAloneAndEachCallFetchesItAnew)
{
    EXPECT_EQ(RunScript(lxs_Script_window_get_taskbar_button_visible, {}), "9");
    EXPECT_EQ(RunScript(lxs_Script_window_get_taskbar_button_visible, {}), "9");
    const std::string id = Id(FN_window_get_taskbar_button_visible_raw);
    EXPECT_EQ(s_calls, (std::vector<std::string>{id + ": 1", id + ": 2"}));
    EXPECT_EQ(fakes.Log(), "window_handle(); window_handle()");
}

TEST_F(WindowCommandTest, InitCallsNothingAndWithoutTheExtensionLayerEveryScriptAnswersZero)
{
    EXPECT_EQ(RunScript(lxs_Script_window_command_init, {}), "0");
    EXPECT_TRUE(s_calls.empty());
    EXPECT_EQ(fakes.Log(), "");
    WindowCommand_SetExtensionCall(nullptr);
    EXPECT_EQ(RunScript(lxs_Script_window_command_set_active, {61472, 0}), "0");
    EXPECT_EQ(RunScript(lxs_Script_window_command_run, {7}), "0");
}

}  // namespace
