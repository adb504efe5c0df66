// The global block: the running script's arguments, room requests and the
// room's settings, backgrounds and views, score, lives and health with their
// events, captions, folders, instances, input values, clock and date, current
// event and errors, and the rounding the setters share.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Variables_Support.h"
#include "library/date/Date_Core.h"
#include "runtime/Script_Main.h"
#include "runtime/Timing.h"
#include "world/IO_Main.h"
#include "world/Frame_RateTimer.h"
#include "shell/Mainloop.h"
#include "platform/Platform_Paths.h"
#include "render/Window_Views.h"

using namespace vars_test;
using namespace world_test;

namespace {

struct GlobalVariablesTest : VariablesTest {
    Image image;
    CRoom* live = nullptr;

    bool LoadObjects(const std::vector<ObjectDef>& defs)
    {
        std::vector<uint32_t> recs;
        for (const ObjectDef& d : defs) recs.push_back(WriteObject(image, d));
        return Object_Load(WriteObjectChunk(image, recs));
    }
    bool LoadRooms(const std::vector<RoomDef>& defs)
    {
        std::vector<uint32_t> recs;
        for (const RoomDef& d : defs) recs.push_back(WriteRoom(image, d));
        return Room_Load(WriteRoomChunk(image, recs));
    }
    CRoom* Enter(int32_t index)
    {
        live = new CRoom;
        live->CreateFromData(Room_Get(index), false, true);
        g_RunRoom = live;
        return live;
    }
    // A bare live room, for the settings, backgrounds and views.
    CRoom* BareRoom()
    {
        live = new CRoom;
        g_RunRoom = live;
        return live;
    }
    void TearDown() override
    {
        g_RunRoom = nullptr;
        delete live;
        Room_ReadOrder(nullptr, 0);
        VariablesTest::TearDown();
    }
};

// ---------------------------------------------------------------- conversions

TEST_F(GlobalVariablesTest, RoundingIsToNearestWithTiesToEvenAndZeroOutsideTheRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        int32_t out;
    };
    for (const Case& c : {Case{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.6, -3}, {0.49, 0},
                          {nan, 0}, {inf, 0}, {-inf, 0}, {3e9, 0}, {-3e9, 0}, {2147483647.4, 2147483647},
                          {2147483647.5, 0}, {-2147483648.4, -2147483647 - 1}, {-2147483648.5, -2147483647 - 1},
                          {-2147483648.6, 0}}) {
        EXPECT_EQ(BuiltinValue_RoundDouble(c.in), c.out) << c.in;
        ASSERT_TRUE(Write("score", c.in));
        EXPECT_EQ(ReadNumber("score"), c.out) << "score = " << c.in;
    }
    // Single first, then rounding: 2.5000001 narrows to 2.5 and goes to 2.
    RValue v = Num(2.5000000001);
    EXPECT_EQ(BuiltinValue_RoundedSingle(&v), 2);
    EXPECT_EQ(BuiltinValue_Rounded(&v), 3);
    // Truncation cuts towards zero.
    v = Num(-2.9);
    EXPECT_EQ(BuiltinValue_Truncated(&v), -2);
    // The three switches at their edges.
    for (auto [d, rounding, nonZero, half] : {std::tuple{0.5, false, false, false}, {1.5, true, true, true},
                                              {-1.0, false, true, false}, {0.6, true, true, true},
                                              {0.4, false, false, false}, {0.51, true, true, true}}) {
        v = Num(d);
        EXPECT_EQ(BuiltinValue_SwitchByRounding(&v), rounding) << d;
        EXPECT_EQ(BuiltinValue_SwitchByNonZero(&v), nonZero) << d;
        EXPECT_EQ(BuiltinValue_SwitchByHalf(&v), half) << d;
    }
}

// ---------------------------------------------------------------- arguments

TEST_F(GlobalVariablesTest, ArgumentsReadAndWriteOnlyThePassedOnes)
{
    RValue args[2];
    RValue_InitReal(&args[0], 11);
    RValue_InitReal(&args[1], 22);
    const int32_t savedCount = g_ArgumentCount;
    RValue* savedArgs = g_Arguments;
    g_Arguments = args;
    g_ArgumentCount = 1;

    EXPECT_EQ(ReadNumber("argument_count"), 1.0);
    EXPECT_EQ(ReadNumber("argument", nullptr, 0), 11.0);
    EXPECT_EQ(ReadNumber("argument0"), 11.0);
    RValue r = Read("argument1");  // past the count: undefined, no error
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED));
    EXPECT_EQ(Reports(), "");

    // Writes past the count go nowhere, report nothing and do not fail.
    EXPECT_TRUE(Write("argument", 5, nullptr, 1));
    EXPECT_TRUE(Write("argument", 5, nullptr, 15));
    EXPECT_TRUE(Write("argument3", 5));
    EXPECT_TRUE(Write("argument1", 5, nullptr, 2));
    EXPECT_EQ(args[1].val, 22.0);
    EXPECT_EQ(Reports(), "");
    EXPECT_TRUE(ScriptErrors().empty());

    // An index outside 0 to 15 writes argument 0.
    EXPECT_TRUE(Write("argument", 7, nullptr, 20));
    EXPECT_EQ(args[0].val, 7.0);
    // argumentN[i] writes an element of argument N.
    EXPECT_TRUE(Write("argument0", 9, nullptr, 2));
    ASSERT_EQ(args[0].Kind(), static_cast<uint32_t>(VALUE_ARRAY));
    EXPECT_EQ(ReadNumber("argument0", nullptr, 2), 9.0);

    // argument[i] past the count is a fatal error and reads undefined.
    r = Read("argument", nullptr, 1);
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED));
    EXPECT_NE(Reports().find("illegal access of argument, argument is not provided to script"), std::string::npos);
    EXPECT_TRUE(Error_IsAborting());

    RValue_Release(&args[0]);
    g_Arguments = savedArgs;
    g_ArgumentCount = savedCount;
}

// ---------------------------------------------------------------- rooms

TEST_F(GlobalVariablesTest, RoomRequestsRoundAndAnUnknownRoomStopsTheGame)
{
    for (int i = 0; i < 5; ++i) Room_Add();
    const uint8_t order[] = {3, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0};
    Room_ReadOrder(order, 3);
    EXPECT_EQ(ReadNumber("room_first"), 3.0);
    EXPECT_EQ(ReadNumber("room_last"), 4.0);
    g_RoomIndex = 1;
    EXPECT_EQ(ReadNumber("room"), 1.0);

    // The setter is room_goto's own road: the request also resets the
    // transition kind.
    g_GameGlobals.transitionKind = 3;
    ASSERT_TRUE(Write("room", 2.5));
    EXPECT_EQ(g_NewRoom, 2);
    EXPECT_EQ(g_GameGlobals.transitionKind, 0);
    ASSERT_TRUE(Write("room", 3.5));
    EXPECT_EQ(g_NewRoom, 4);
    EXPECT_EQ(ReadNumber("room"), 1.0);  // the change waits for the frame's end
    EXPECT_EQ(Reports(), "");

    ASSERT_TRUE(Write("room", 99));
    EXPECT_NE(Reports().find("Unexisting room number: 99"), std::string::npos);
    EXPECT_EQ(g_NewRoom, kRoomChangeGame);
}

TEST_F(GlobalVariablesTest, RoomSettings)
{
    EXPECT_EQ(ReadNumber("room_width"), 0.0);  // before any room
    EXPECT_FALSE(Write("room_width", 5));
    CRoom* room = BareRoom();
    ASSERT_TRUE(Write("room_width", 100.5));
    ASSERT_TRUE(Write("room_height", 201.5));
    EXPECT_EQ(room->m_width, 100);
    EXPECT_EQ(ReadNumber("room_height"), 202.0);

    EXPECT_EQ(ReadText("room_caption"), "");
    Str caption("Level 1");
    ASSERT_TRUE(WriteValue("room_caption", &caption.v));
    EXPECT_EQ(ReadText("room_caption"), "Level 1");
    ASSERT_TRUE(Write("room_caption", 3));
    EXPECT_EQ(room->m_caption, nullptr);

    ASSERT_TRUE(Write("room_persistent", 0.5));
    EXPECT_FALSE(room->m_persistent);
    ASSERT_TRUE(Write("room_persistent", 1.5));
    EXPECT_TRUE(room->m_persistent);

    // The colour reads unsigned; its write is rounded to a 32-bit integer.
    ASSERT_TRUE(Write("background_colour", -1));
    EXPECT_EQ(ReadNumber("background_color"), 4294967295.0);
    ASSERT_TRUE(Write("background_color", 0x123456));
    EXPECT_EQ(ReadNumber("background_colour"), static_cast<double>(0x123456));
    ASSERT_TRUE(Write("background_showcolour", 0));
    EXPECT_EQ(ReadNumber("background_showcolor"), 0.0);
}

TEST_F(GlobalVariablesTest, RoomSpeedRefusesLessThanOneAndTruncatesInOlderGames)
{
    CRoom* room = BareRoom();
    room->m_speed = 30;
    EXPECT_FALSE(Write("room_speed", 0.4));
    EXPECT_NE(Reports().find("Trying to set the room speed to a value <= 0."), std::string::npos);
    EXPECT_FALSE(Error_IsAborting());  // not fatal
    EXPECT_EQ(room->m_speed, 30);
    ASSERT_TRUE(Write("room_speed", 30.9));
    EXPECT_EQ(ReadNumber("room_speed"), 30.0);

    // A version-2 game sets and reads the frame-rate timer.
    const double savedRate = g_FrameRateTimer.m_rate;
    g_GameHeader.version2 = true;
    ASSERT_TRUE(Write("room_speed", 45.5));
    EXPECT_EQ(g_FrameRateTimer.m_rate, 45.5);
    EXPECT_EQ(ReadNumber("room_speed"), 45.5);
    EXPECT_EQ(room->m_speed, 30);
    g_GameHeader.version2 = false;
    g_FrameRateTimer.m_rate = savedRate;
}

TEST_F(GlobalVariablesTest, BackgroundAndViewIndicesOutsideTheRangeMeanSlotZero)
{
    CRoom* room = BareRoom();
    ASSERT_TRUE(Write("background_x", 5, nullptr, 12));
    EXPECT_EQ(room->m_backgrounds[0].x, 5.0f);
    ASSERT_TRUE(Write("background_x", 4, nullptr, 9));
    EXPECT_EQ(room->m_backgrounds[0].x, 4.0f);
    ASSERT_TRUE(Write("background_y", 1.5, nullptr, 7));
    EXPECT_EQ(room->m_backgrounds[7].y, 1.5f);
    ASSERT_TRUE(Write("background_visible", 1, nullptr, 2));
    EXPECT_EQ(ReadNumber("background_visible", nullptr, 2), 1.0);
    ASSERT_TRUE(Write("background_index", 6.5, nullptr, 3));
    EXPECT_EQ(room->m_backgrounds[3].index, 6);
    ASSERT_TRUE(Write("background_alpha", 0.25, nullptr, 1));
    EXPECT_EQ(ReadNumber("background_alpha", nullptr, 1), 0.25);
    EXPECT_EQ(ReadNumber("background_blend", nullptr, 1), static_cast<double>(0xFFFFFF));
    EXPECT_EQ(ReadNumber("background_width", nullptr, 1), 0.0);  // no asset

    room->m_views[0].x = 33;
    EXPECT_EQ(ReadNumber("view_xview", nullptr, -1), 33.0);
    EXPECT_EQ(ReadNumber("view_xview", nullptr, 8), 33.0);
    EXPECT_EQ(ReadNumber("view_xview"), 33.0);

    // Area, angle and port mark the view transform; borders and the rest do not.
    struct Case {
        const char* name;
        double value;
        bool marks;
    };
    for (const Case& c : {Case{"view_xview", 7.5, true}, {"view_hview", 240, true}, {"view_angle", 30, true},
                          {"view_xport", 2.5, true}, {"view_hport", 480, true}, {"view_hborder", 4, false},
                          {"view_vspeed", 3, false}, {"view_object", 2, false}, {"view_surface_id", 1, false},
                          {"view_camera", 5, false}, {"view_visible", 1, false}}) {
        GR_ClearViewChanged();
        ASSERT_TRUE(Write(c.name, c.value, nullptr, 3)) << c.name;
        EXPECT_EQ(GR_ViewChanged(), c.marks) << c.name;
    }
    EXPECT_EQ(room->m_views[3].x, 7.5f);
    EXPECT_EQ(room->m_views[3].portX, 2);
    EXPECT_EQ(room->m_views[3].cameraId, 5);
    EXPECT_TRUE(room->m_views[3].visible);
    ASSERT_TRUE(Write("view_enabled", 1));
    EXPECT_TRUE(room->m_viewsEnabled);
    g_GameGlobals.viewCurrent = 2;
    EXPECT_EQ(ReadNumber("view_current"), 2.0);
}

TEST_F(GlobalVariablesTest, TransitionKindAlwaysFallsBackToZero)
{
    ASSERT_TRUE(Write("transition_kind", 5));
    EXPECT_EQ(ReadNumber("transition_kind"), 0.0);
    EXPECT_NE(std::string(debug->Text()).find("BUG: Room transitions don't function well"), std::string::npos);
    ASSERT_TRUE(Write("transition_steps", 9));
    EXPECT_EQ(ReadNumber("transition_steps"), 0.0);
}

// ---------------------------------------------------------------- score, lives and health

std::vector<std::string> s_seen;
void NoMoreLives(CInstance* self, CInstance*)
{
    s_seen.push_back(std::to_string(self->m_id) + " lives " + std::to_string(g_GameGlobals.lives));
}
void NoMoreHealth(CInstance* self, CInstance*)
{
    s_seen.push_back(std::to_string(self->m_id) + " health " + std::to_string(static_cast<int>(g_GameGlobals.health)));
}

TEST_F(GlobalVariablesTest, LivesAndHealthFireTheirEventsWhenTheyRunOut)
{
    const int32_t lives = code.Add("lxs_lives", NoMoreLives);
    const int32_t health = code.Add("lxs_health", NoMoreHealth);
    code.Install();
    ObjectDef a("obj_a");
    a.events = {{7, 6, lives}, {7, 9, health}};
    ASSERT_TRUE(LoadObjects({a, ObjectDef("obj_b")}));
    RoomDef r("rm");
    r.instances = {InstanceDef(0, 0, 0, 100001), InstanceDef(0, 0, 1, 100002), InstanceDef(0, 0, 0, 100003)};
    ASSERT_TRUE(LoadRooms({r}));
    Enter(0);
    ObjectLists_Build();
    s_seen.clear();

    EXPECT_EQ(ReadNumber("lives"), -1.0);
    EXPECT_EQ(ReadNumber("health"), 100.0);
    struct Step {
        const char* name;
        double value;
        std::vector<std::string> fired;
    };
    const std::vector<Step> steps = {
        {"lives", 1, {}},
        {"lives", 0, {"100001 lives 0", "100003 lives 0"}},  // handlers read the new value
        {"lives", -1, {}},                                    // from 0: nothing
        {"lives", 3, {}},
        {"lives", 0.4, {"100001 lives 0", "100003 lives 0"}},  // rounds to 0
        {"health", 10, {}},
        {"health", 0, {"100001 health 0", "100003 health 0"}},
        {"health", -5, {}},
        {"health", -6, {}},
        {"health", 0.5, {}},
        {"health", -0.5, {"100001 health 0", "100003 health 0"}},
    };
    for (const Step& s : steps) {
        s_seen.clear();
        ASSERT_TRUE(Write(s.name, s.value));
        EXPECT_EQ(s_seen, s.fired) << s.name << " = " << s.value;
    }
    EXPECT_EQ(ReadNumber("health"), -0.5);  // health keeps its fraction
}

TEST_F(GlobalVariablesTest, ShowSwitchesAndCaptions)
{
    EXPECT_EQ(ReadNumber("show_score"), 1.0);
    EXPECT_EQ(ReadNumber("show_lives"), 0.0);
    EXPECT_EQ(ReadNumber("show_health"), 0.0);
    EXPECT_FALSE(g_GameGlobals.scoreDisplayChosen);
    ASSERT_TRUE(Write("show_score", 0.5));
    EXPECT_EQ(ReadNumber("show_score"), 0.0);
    EXPECT_TRUE(g_GameGlobals.scoreDisplayChosen);
    ASSERT_TRUE(Write("show_lives", 1.5));
    EXPECT_EQ(ReadNumber("show_lives"), 1.0);

    for (const char* name : {"caption_score", "caption_lives", "caption_health", "error_last"}) {
        EXPECT_EQ(ReadText(name), "") << name;
        Str text("Points: ");
        ASSERT_TRUE(WriteValue(name, &text.v)) << name;
        EXPECT_EQ(ReadText(name), "Points: ") << name;
        ASSERT_TRUE(Write(name, 4)) << name;  // not a string: no text
        EXPECT_EQ(ReadText(name), "") << name;
    }
    // The caption holds its own reference: the writer's value may go.
    {
        Str text("Lives");
        ASSERT_TRUE(WriteValue("caption_lives", &text.v));
    }
    EXPECT_EQ(ReadText("caption_lives"), "Lives");
    GameGlobals_Reset();
    EXPECT_EQ(ReadText("caption_lives"), "");
    EXPECT_EQ(ReadNumber("lives"), -1.0);
}

// ---------------------------------------------------------------- game information and folders

TEST_F(GlobalVariablesTest, GameInformationAndFixedValues)
{
    EXPECT_EQ(ReadText("game_guid"), "");
    EXPECT_EQ(ReadText("game_display_name"), "Made with Ludaxis: Kestra");
    EXPECT_EQ(ReadText("game_project_name"), g_GameHeader.gameName);
    EXPECT_EQ(ReadNumber("game_id"), g_GameHeader.gameId);
    EXPECT_EQ(ReadNumber("secure_mode"), 0.0);
    g_GameHeader.disableDebugger = 0;
    EXPECT_EQ(ReadNumber("debug_mode"), 1.0);
    g_GameHeader.disableDebugger = 1;
    EXPECT_EQ(ReadNumber("debug_mode"), 0.0);
    g_GameHeader.disableDebugger = 0;

    RValue r = Read("pointer_null");
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_PTR));
    EXPECT_EQ(r.ptr, nullptr);
    r = Read("pointer_invalid");
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_PTR));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r.ptr), ~uintptr_t{0});
    r = Read("undefined");
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED));
    r = Read("application_surface");
    EXPECT_EQ(r.val, static_cast<double>(static_cast<int32_t>(0xFEEEDEADu)));
    ASSERT_TRUE(Write("font_texture_page_size", 2048.9));
    EXPECT_EQ(ReadNumber("font_texture_page_size"), 2048.0);
}

TEST_F(GlobalVariablesTest, FoldersEndInASeparator)
{
    TErrStreamConsole quiet;
    tagIConsole* savedQuiet = g_QuietConsole;
    g_QuietConsole = &quiet;
    const std::string savedPath = Paths_GamePath();

    // A game file named without a folder: the empty text, read as "\".
    Variable_BuiltIn_ForgetWorkingDirectory();
    Paths_SetGamePath("data.win");
    Variable_BuiltIn_SetWorkingDirectory();
    EXPECT_EQ(ReadText("working_directory"), "\\");
    EXPECT_STREQ(quiet.Text(), "");

    // The first call fixes the folder.
    Variable_BuiltIn_ForgetWorkingDirectory();
    Paths_SetGamePath("/games/kestra/data.win");
    Variable_BuiltIn_SetWorkingDirectory();
    Paths_SetGamePath("/elsewhere/data.win");
    Variable_BuiltIn_SetWorkingDirectory();
    EXPECT_EQ(ReadText("working_directory"), "/games/kestra/");
    EXPECT_NE(std::string(quiet.Text()).find("####!!!!$$$$$$ pwd - /games/kestra/\n"), std::string::npos);
    Variable_BuiltIn_ForgetWorkingDirectory();
    Paths_SetGamePath("C:\\games\\data.win");
    Variable_BuiltIn_SetWorkingDirectory();
    EXPECT_EQ(ReadText("working_directory"), "C:\\games\\");

    for (const char* name : {"working_directory", "temp_directory", "program_directory", "game_save_id"}) {
        const std::string folder = ReadText(name);
        ASSERT_FALSE(folder.empty()) << name;
        EXPECT_TRUE(folder.back() == '/' || folder.back() == '\\') << name << ": " << folder;
    }
    RValue r;
    RValue_SetUndefined(&r);
    Variable_BuiltIn_MakeDirectoryString(&r, "/tmp");
    EXPECT_STREQ(RValue_GetStringText(&r), "/tmp\\");
    Variable_BuiltIn_MakeDirectoryString(&r, "/tmp/");
    EXPECT_STREQ(RValue_GetStringText(&r), "/tmp/");
    RValue_Release(&r);

    Variable_BuiltIn_ForgetWorkingDirectory();
    Paths_SetGamePath(savedPath.c_str());
    g_QuietConsole = savedQuiet;
}

// ---------------------------------------------------------------- instances, input, time

TEST_F(GlobalVariablesTest, InstanceIdsInListOrder)
{
    EXPECT_EQ(ReadNumber("instance_count"), 0.0);
    EXPECT_EQ(ReadNumber("instance_id", nullptr, 0), -4.0);
    ObjectDef deep("deep"), shallow("shallow");
    deep.depth = 10;
    shallow.depth = -10;
    ASSERT_TRUE(LoadObjects({deep, shallow}));
    RoomDef r("rm");
    r.instances = {InstanceDef(0, 0, 0, 100001), InstanceDef(0, 0, 1, 100002), InstanceDef(0, 0, 0, 100003)};
    ASSERT_TRUE(LoadRooms({r}));
    Enter(0);
    EXPECT_EQ(ReadNumber("instance_count"), 3.0);
    EXPECT_EQ(ReadNumber("instance_id", nullptr, 0), 100002.0);
    EXPECT_EQ(ReadNumber("instance_id", nullptr, 1), 100001.0);
    EXPECT_EQ(ReadNumber("instance_id", nullptr, 2), 100003.0);
    EXPECT_EQ(ReadNumber("instance_id", nullptr, 3), -4.0);
    EXPECT_EQ(ReadNumber("instance_id", nullptr, -1), -4.0);
    EXPECT_EQ(ReadNumber("instance_id"), -4.0);  // no index
}

TEST_F(GlobalVariablesTest, InputValuesAreKeptAsWritten)
{
    ASSERT_TRUE(Write("mouse_button", 1.5));
    EXPECT_EQ(ReadNumber("mouse_button"), 2.0);
    ASSERT_TRUE(Write("keyboard_lastkey", 65));
    EXPECT_EQ(ReadNumber("keyboard_lastkey"), 65.0);
    ASSERT_TRUE(Write("cursor_sprite", 3.5));
    EXPECT_EQ(ReadNumber("cursor_sprite"), 4.0);

    EXPECT_EQ(ReadText("keyboard_lastchar"), "");
    Str e("\xC3\xA9");  // é: its first byte, 195, becomes the character
    ASSERT_TRUE(WriteValue("keyboard_lastchar", &e.v));
    EXPECT_EQ(IO_GetLastChar(), 195);
    EXPECT_EQ(ReadText("keyboard_lastchar"), "\xC3\x83");
    ASSERT_TRUE(Write("keyboard_lastchar", 66));  // not a string: unchanged
    EXPECT_EQ(IO_GetLastChar(), 195);

    std::string typed;
    for (int i = 0; i < 1100; ++i) typed += "\xC3\xA9";
    Str t(typed.c_str());
    ASSERT_TRUE(WriteValue("keyboard_string", &t.v));
    EXPECT_EQ(ReadText("keyboard_string"), typed.substr(0, 2048));  // 1024 characters
    ASSERT_TRUE(Write("keyboard_string", 1));
    EXPECT_EQ(ReadText("keyboard_string"), "");
}

int64_t FixedSeconds()
{
    // Sunday 2021-03-14 15:09:26 UTC.
    return Date_DaysFromCivil(2021, 3, 14) * kDateSecondsPerDay + 15 * 3600 + 9 * 60 + 26;
}
int64_t FixedMicroseconds() { return 123456789; }

TEST_F(GlobalVariablesTest, ClockDateFrameRateAndCurrentEvent)
{
    const bool wasUtc = Date_IsUtc();
    Date_SetUtc(true);
    Date_SetClock(FixedSeconds);
    TimingHooks hooks;
    hooks.now = FixedMicroseconds;
    Timing_SetHooks(&hooks);

    struct Case {
        const char* name;
        double value;
    };
    for (const Case& c : {Case{"current_year", 2021}, {"current_month", 3}, {"current_day", 14},
                          {"current_weekday", 0}, {"current_hour", 15}, {"current_minute", 9},
                          {"current_second", 26}, {"current_time", 123456}}) {
        EXPECT_EQ(ReadNumber(c.name), c.value) << c.name;
        EXPECT_FALSE(Write(c.name, 1)) << c.name;
    }
    Timing_SetHooks(nullptr);
    Date_SetClock(nullptr);
    Date_SetUtc(wasUtc);

    g_FrameTiming.fps = 57;
    g_FrameTiming.fpsReal = 412.5;
    EXPECT_EQ(ReadNumber("fps"), 57.0);
    EXPECT_EQ(ReadNumber("fps_real"), 412.5);
    EXPECT_FALSE(Write("fps_real", 1));
    g_FrameTiming.fps = 0;
    g_FrameTiming.fpsReal = 0;

    g_CurrentEventState = {7, 6, 3, 2, 0};
    EXPECT_EQ(ReadNumber("event_type"), 7.0);
    EXPECT_EQ(ReadNumber("event_number"), 6.0);
    EXPECT_EQ(ReadNumber("event_object"), 3.0);
    EXPECT_EQ(ReadNumber("event_action"), 2.0);
    g_CurrentEventState = {kEventTypeNone, -1, -1, 0, -1};

    g_ArgumentRelative = true;
    EXPECT_EQ(ReadNumber("argument_relative"), 1.0);

    ASSERT_TRUE(Write("error_occurred", 0.5));
    EXPECT_EQ(ReadNumber("error_occurred"), 1.0);
    ASSERT_TRUE(Write("error_occurred", 0.4));
    EXPECT_EQ(ReadNumber("error_occurred"), 0.0);
}

}  // namespace
