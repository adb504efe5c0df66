#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/Error_Dialog.h"
#include "runtime/Error_Report.h"
#include "runtime/Script_Frame.h"
#include "runtime/vm/VM_Current.h"
#include "world/Room_Switch.h"

namespace {

const std::string kHashes(92, '#');
const std::string kDashes(92, '-');

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The whole report around a headline, with an empty call stack and no
// interpreter position.
std::string Report(const std::string& headline, const std::string& callStack = "")
{
    return kHashes + "\n" + headline + "\n" + kHashes + "\n" + kDashes + "\n" + callStack;
}

struct ErrorReportTest : ::testing::Test {
    std::string dir;
    std::string outputPath;

    void SetUp() override
    {
        char tmpl[] = "/tmp/lx_error_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        outputPath = dir + "/output.txt";
        Console_SetOutputFile(outputPath.c_str());
        Console_SetStdoutNewlines(true);  // keep standard output free of the console lines' first copy
        Reset();
    }
    void TearDown() override
    {
        Reset();
        Error_SetDialogsEnabled(true);
        Console_SetOutputFile(nullptr);
        Console_SetStdoutNewlines(false);
        unlink(outputPath.c_str());
        rmdir(dir.c_str());
    }
    static void Reset()
    {
        Error_SetAborting(false);
        Error_SetOccurred(false);
        Error_SetAbortOnAllErrors(false);
        Error_SetDialogsEnabled(false);
        Error_SetSuppressed(false);
        Error_SetHeadless(false);
        g_NewRoom = -1;
        g_ExitCode = 0;
        g_CurrentEventState = {kEventTypeNone, -1, -1, 0, -1};
        g_ShaderCompileState = {false, nullptr};
        g_ScriptFrameHead = nullptr;
    }
    std::string Logged() const { return ReadFile(outputPath); }
};

TEST_F(ErrorReportTest, HeadlinesNameWhatWasRunning)
{
    struct Case {
        const char* what;
        CurrentEventState state;
        ShaderCompileState shader;
        bool fatal;
        std::string headline;
    };
    const Case cases[] = {
        {"room creation code", {kEventTypeRoomCreation, -1, -1, 0, 4}, {false, nullptr}, true,
         "FATAL FATAL ERROR in Room Creation Code for room <undefined>\n\n\nboom\n"},
        {"room creation code, not fatal", {kEventTypeRoomCreation, -1, -1, 0, 4}, {false, nullptr}, false,
         "FATAL ERROR in Room Creation Code for room <undefined>\n\n\nboom\n"},
        {"timeline moment", {kEventTypeTimeline, 30, 2, 2, 0}, {false, nullptr}, false,
         "ERROR in\naction number 3\nat time step30\nof time line <undefined>:\n\n\nboom"},
        {"alarm event", {2, 5, 7, 0, 0}, {false, nullptr}, true,
         "FATAL ERROR in\naction number 1\nof Alarm Event for alarm 5\nfor object <undefined>:\n\n\nboom"},
        {"key press event", {9, 112, 1, 4, 0}, {false, nullptr}, false,
         "ERROR in\naction number 5\nof Key Press Event for F1 Key\nfor object <undefined>:\n\n\nboom"},
        {"nothing running", {kEventTypeNone, -1, -1, 0, 0}, {false, nullptr}, true,
         "FATAL ERROR in Vertex Shader compilation\n\nShaderName: \n\n\nboom\n"},
        {"vertex shader", {kEventTypeNone, -1, -1, 0, 0}, {false, "sh_wave"}, false,
         "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_wave\n\n\nboom\n"},
        {"fragment shader", {kEventTypeNone, -1, -1, 0, 0}, {true, "sh_blur"}, true,
         "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_blur\n\n\nboom\n"},
    };
    for (const Case& c : cases) {
        Reset();
        g_CurrentEventState = c.state;
        g_ShaderCompileState = c.shader;
        Error_ReportRuntime("boom", c.fatal);
        EXPECT_EQ(std::string(Error_GetLast()), Report(c.headline)) << c.what;
        EXPECT_EQ(g_ExitCode, 1) << c.what;
        EXPECT_TRUE(Error_Occurred()) << c.what;
        EXPECT_EQ(Error_IsAborting(), c.fatal) << c.what;
        EXPECT_EQ(g_NewRoom, c.fatal ? -400 : -1) << c.what;
    }
}

// Names the folder above would give, by index.
const char* HookObjectName(int index) { return index == 7 ? "obj_hero" : "obj_other"; }
const char* HookRoomName(int index) { return index == 4 ? "rm_cave" : "rm_other"; }
const char* HookTimelineName(int index) { return index == 2 ? "tl_intro" : "tl_other"; }
const char* HookEventName(int type, int number) { return type == 2 && number == 5 ? "the alarm" : "another event"; }

int s_inputClears = 0;
int s_roomAborts = 0;
void CountInputClear() { ++s_inputClears; }
void CountRoomAbort() { ++s_roomAborts; }

// Puts the hooks of the test in place and the installed ones back after it.
struct ReportHooksScope {
    const ErrorReportHooks saved = ErrorReport_Hooks();
    const ErrorDebuggerHooks savedDebugger = ErrorReport_DebuggerHooks();
    ReportHooksScope() = default;
    explicit ReportHooksScope(const ErrorReportHooks* hooks) { ErrorReport_SetHooks(hooks); }
    ~ReportHooksScope()
    {
        ErrorReport_SetHooks(&saved);
        ErrorReport_SetDebuggerHooks(&savedDebugger);
    }
};

TEST_F(ErrorReportTest, HeadlinesTakeTheirNamesFromTheHooks)
{
    ErrorReportHooks names;
    names.objectName = HookObjectName;
    names.roomName = HookRoomName;
    names.timelineName = HookTimelineName;
    names.eventName = HookEventName;
    struct Case {
        const char* what;
        const ErrorReportHooks* hooks;
        CurrentEventState state;
        std::string headline;
    };
    const Case cases[] = {
        {"room", &names, {kEventTypeRoomCreation, -1, -1, 0, 4},
         "FATAL ERROR in Room Creation Code for room rm_cave\n\n\nboom\n"},
        {"timeline", &names, {kEventTypeTimeline, 30, 2, 2, 0},
         "ERROR in\naction number 3\nat time step30\nof time line tl_intro:\n\n\nboom"},
        {"object event", &names, {2, 5, 7, 0, 0},
         "ERROR in\naction number 1\nof the alarm\nfor object obj_hero:\n\n\nboom"},
        {"other object", &names, {3, 0, 8, 1, 0},
         "ERROR in\naction number 2\nof another event\nfor object obj_other:\n\n\nboom"},
        // Without names installed everything reads "<undefined>".
        {"no names: room", nullptr, {kEventTypeRoomCreation, -1, -1, 0, 4},
         "FATAL ERROR in Room Creation Code for room <undefined>\n\n\nboom\n"},
        {"no names: object event", nullptr, {2, 5, 7, 0, 0},
         "ERROR in\naction number 1\nof <undefined>\nfor object <undefined>:\n\n\nboom"},
    };
    for (const Case& c : cases) {
        ReportHooksScope scope(c.hooks);
        Reset();
        g_CurrentEventState = c.state;
        Error_ReportRuntime("boom", false);
        EXPECT_EQ(std::string(Error_GetLast()), Report(c.headline)) << c.what;
    }
}

TEST_F(ErrorReportTest, ShownErrorsClearTheInputAndAbortingOnesEndTheRoomLoop)
{
    ErrorReportHooks hooks;
    hooks.clearInput = CountInputClear;
    hooks.abortRoom = CountRoomAbort;
    {
        ReportHooksScope scope(&hooks);
        s_inputClears = s_roomAborts = 0;
        Error_Show("minor", false);
        EXPECT_EQ(s_inputClears, 1);
        EXPECT_EQ(s_roomAborts, 0);
        Error_Show("fatal", true);
        EXPECT_EQ(s_inputClears, 2);
        EXPECT_EQ(s_roomAborts, 1);
        Error_Show("ignored while aborting", true);
        EXPECT_EQ(s_inputClears, 2);
        EXPECT_EQ(s_roomAborts, 1);
    }
    // Without the hooks an aborting error still aborts; the room loop is
    // left alone.
    ReportHooksScope none(nullptr);
    Reset();
    Error_Show("fatal again", true);
    EXPECT_TRUE(Error_IsAborting());
    EXPECT_EQ(g_NewRoom, -1);
    EXPECT_EQ(s_roomAborts, 1);
}

std::string s_debuggerText;
bool s_debuggerConnected = false;
bool HookTakeError(const char* dialogText)
{
    if (!s_debuggerConnected) return false;
    s_debuggerText = dialogText;
    return true;
}

TEST_F(ErrorReportTest, ConnectedDebuggerIsHandedTheDialogText)
{
    ReportHooksScope scope;
    ErrorDebuggerHooks debugger;
    debugger.takeError = HookTakeError;
    ErrorReport_SetDebuggerHooks(&debugger);
    Error_SetDialogsEnabled(true);
    const std::string rule = "\r\n" + std::string(43, '_') + "\r\n";

    s_debuggerText.clear();
    s_debuggerConnected = true;
    Error_Show("seen\tthere", false);
    EXPECT_EQ(s_debuggerText, rule + "seen       there");
    ASSERT_NE(g_ErrorForm.text, nullptr);
    EXPECT_EQ(s_debuggerText, g_ErrorForm.text);  // the text the form keeps
    EXPECT_FALSE(Error_IsAborting());             // the game goes on after the debugger

    s_debuggerText.clear();
    s_debuggerConnected = false;
    Error_Show("no debugger", false);
    EXPECT_EQ(s_debuggerText, "");
    EXPECT_EQ(std::string(g_ErrorForm.text), rule + "no debugger");

    // Headless runs show no dialog, so nothing reaches the debugger either.
    s_debuggerConnected = true;
    Error_SetHeadless(true);
    Error_Show("headless", false);
    EXPECT_EQ(s_debuggerText, "");
    s_debuggerConnected = false;
}

TEST_F(ErrorReportTest, CallStackListsFramesFromInnermost)
{
    ScriptFrame outer{nullptr, "lxs_Script_scr_outer", 4};
    ScriptFrame builtin{&outer, "string_split", -1};
    ScriptFrame inner{&builtin, "lxs_Script_scr_inner", 0};
    g_ScriptFrameHead = &inner;
    g_CurrentEventState = {0, 0, 3, 0, 0};
    Error_ReportRuntime("bad value", false);
    EXPECT_EQ(std::string(Error_GetLast()),
              Report("ERROR in\naction number 1\nof Create Event\nfor object <undefined>:\n\n\nbad value",
                     "called from - lxs_Script_scr_inner (line 0)\n"
                     "called from - string_split\n"
                     "called from - lxs_Script_scr_outer (line 4)\n"));
}

TEST_F(ErrorReportTest, InterpreterPositionLine)
{
    g_CurrentEventState = {3, 0, 1, 0, 0};
    const std::string headline = "ERROR in\naction number %d\nof  Step Event0\nfor object <undefined>:\n\n\nmsg";
    struct Case {
        VMCodePosition position;
        int action;
        std::string line;
    };
    const Case cases[] = {
        {{"lxs_Object_obj_player_Step_0_12", true, 7, "x = y / 0;"}, 12,
         " at lxs_Object_obj_player_Step_0_12 (line 7) - x = y / 0;\n"},
        {{"lxs_Script_scr_move", true, 0, ""}, 1, " at lxs_Script_scr_move (line 0) - \n"},
        {{"lxs_Object_obj_player_Step_0_12", false, 7, nullptr}, 1, "at lxs_Object_obj_player_Step_0_12\n"},
    };
    for (const Case& c : cases) {
        TErrStreamConsole out;
        Error_BuildRuntimeReport(out, "msg", false, &c.position);
        char head[256];
        snprintf(head, sizeof head, headline.c_str(), c.action);
        EXPECT_EQ(std::string(out.Text()),
                  kHashes + "\n" + head + "\n" + c.line + kHashes + "\n" + kDashes + "\n");
    }
}

TEST_F(ErrorReportTest, ActionNumberRule)
{
    struct Case {
        const char* name;
        bool debugInfo;
        int actionIndex;
        int expected;
    };
    const Case cases[] = {
        {"lxs_Object_obj_a_Create_0_3", true, 0, 3},
        {"lxs_Object_obj_a_Create_0_3", false, 0, 1},  // only with debugging information
        {"lxs_Objecx_obj_3", true, 5, 6},              // prefix differs within ten characters
        {"lxs_ObjectX3", true, 5, 3},                  // the eleventh character is not compared
        {"lxs_Object_obj_a", true, 5, 0},              // no trailing digits
        {"lxs_Script_scr_7", true, 1, 2},
        {"lxs_Object_9999999999999", true, 0, INT_MAX},
    };
    for (const Case& c : cases) {
        VMCodePosition p{c.name, c.debugInfo, 1, ""};
        EXPECT_EQ(Error_ActionNumber(c.actionIndex, &p), c.expected) << c.name;
    }
    EXPECT_EQ(Error_ActionNumber(6, nullptr), 7);
}

TEST_F(ErrorReportTest, OverlongMessageIsCut)
{
    g_CurrentEventState = {0, 0, 0, 0, 0};
    std::string message(40000, 'm');
    Error_ReportRuntime(message.c_str(), false);
    std::string report = Error_GetLast();
    const std::string head = "ERROR in\naction number 1\nof Create Event\nfor object <undefined>:\n\n\n";
    // Each piece of a report is formatted into 16 KB, so the headline keeps
    // 16,383 characters and the rest of the report follows it whole.
    EXPECT_EQ(report, kHashes + "\n" + head + std::string(16383 - head.size(), 'm') + kHashes + "\n" + kDashes + "\n");
}

TEST_F(ErrorReportTest, ShowWithoutDialogLogsAndSetsFlags)
{
    for (bool headless : {false, true}) {
        Reset();
        unlink(outputPath.c_str());
        Error_SetHeadless(headless);
        Error_SetDialogsEnabled(headless);  // headless never shows one even when enabled
        g_ErrorForm = {nullptr, false};
        Error_Show("something failed", false);
        EXPECT_EQ(Logged(), "ERROR!!! :: something failed\n");
        EXPECT_STREQ(Error_GetLast(), "something failed");
        EXPECT_TRUE(Error_Occurred());
        EXPECT_FALSE(Error_IsAborting());
        EXPECT_EQ(g_NewRoom, -1);
        EXPECT_EQ(g_ErrorForm.text, nullptr);  // no dialog ran
    }
}

TEST_F(ErrorReportTest, AbortStopsTheGameAndLaterErrorsAreIgnored)
{
    Error_Show("first", true);
    EXPECT_TRUE(Error_IsAborting());
    EXPECT_EQ(g_NewRoom, -400);

    g_NewRoom = -1;
    Error_Show("second", false);
    g_CurrentEventState = {0, 0, 0, 0, 0};
    Error_ReportRuntime("third", true);
    EXPECT_STREQ(Error_GetLast(), "first");
    EXPECT_EQ(Logged(), "ERROR!!! :: first\n");
    EXPECT_EQ(g_NewRoom, -1);
    EXPECT_EQ(g_ExitCode, 1);  // the report still sets the exit code
}

TEST_F(ErrorReportTest, AbortOnEveryErrorOption)
{
    Error_SetAbortOnAllErrors(true);
    Error_Show("minor", false);
    EXPECT_TRUE(Error_IsAborting());
    EXPECT_EQ(g_NewRoom, -400);
}

TEST_F(ErrorReportTest, DialogChoiceDecidesUnlessAbortIsForced)
{
    // The dialog offers Ignore when the error need not abort; its answer then
    // decides. With abort forced it is shown without the choice.
    Error_SetDialogsEnabled(true);
    Error_Show("one\ttab", false);
    ASSERT_NE(g_ErrorForm.text, nullptr);
    EXPECT_EQ(std::string(g_ErrorForm.text), "\r\n" + std::string(43, '_') + "\r\none       tab");
    EXPECT_TRUE(g_ErrorForm.offerIgnore);
    EXPECT_FALSE(Error_IsAborting());  // the box answered Ignore

    Error_SetAbortOnAllErrors(true);
    Error_Show("two", false);
    EXPECT_EQ(std::string(g_ErrorForm.text), "\r\n" + std::string(43, '_') + "\r\ntwo");
    EXPECT_FALSE(g_ErrorForm.offerIgnore);
    EXPECT_TRUE(Error_IsAborting());
}

TEST_F(ErrorReportTest, SuppressedErrorsAreNotLogged)
{
    Error_SetSuppressed(true);
    Error_Show("quiet failure", false);
    EXPECT_EQ(Logged(), "");
    EXPECT_STREQ(Error_GetLast(), "quiet failure");
    EXPECT_TRUE(Error_Occurred());
}

TEST(ErrorDialogTextTest, LineEndsAndTabs)
{
    const std::string rule = "\r\n" + std::string(43, '_') + "\r\n";
    struct Case {
        const char* report;
        const char* body;
    };
    const Case cases[] = {
        {"a\n\nb", "a\r\nb"},            // two LFs make one line end
        {"a\n\n\nb", "a\r\n\r\nb"},      // three make two
        {"a\r\nb", "a\r\nb"},
        {"a\n\rb", "a\r\nb"},
        {"a\r\rb", "a\r\nb"},
        {"a\rb\nc", "a\r\nb\r\nc"},
        {"a\tb", "a       b"},
        {"\t\t", "              "},
        {"last line\n", "last line"},    // the last line gets no line end
        {"x\n\n\n", "x\r\n"},
        {"\nfirst", "\r\nfirst"},        // an empty first line
        {"", ""},
    };
    for (const Case& c : cases) {
        char* text = Error_MakeDialogText(c.report);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), rule + c.body) << c.report;
        LX_FREE(text);
    }
}

TEST(ErrorDialogTextTest, ManyTabsFit)
{
    std::string report(3000, '\t');
    char* text = Error_MakeDialogText(report.c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(strlen(text), 4 + 43 + 3000u * 7);
    LX_FREE(text);
}

}  // namespace
