// Room requests and the game's end and restart: pending room codes, the
// fatal errors of requests that name no room, the end-of-game list, and the
// frame loop's own -400 for a queued game change.
#include "Commands_Support.h"

#include "runtime/Timing.h"
#include "runtime/Variable_Main.h"
#include "shell/Mainloop.h"
#include "shell/Runner_State.h"
#include "shell/Runner_Step.h"

using namespace commands_test;

namespace {

TEST_F(CommandsTest, RoomRequestsOnlySetThePendingCode)
{
    // The fixture's order is rm_zero, rm_two, rm_one.
    struct Case {
        int32_t current;
        const char* name;
        std::vector<double> args;
        int expectCode;
        std::string error;  // the fatal report's text, "" when none
    } cases[] = {
        {0, "room_goto", {1}, 1, ""},
        {0, "room_goto", {7}, kRoomChangeGame, "Unexisting room number: 7"},
        {0, "room_goto", {-1}, kRoomChangeGame, "Unexisting room number: -1"},
        {0, "room_goto_next", {}, 2, ""},
        {2, "room_goto_next", {}, 1, ""},
        {1, "room_goto_next", {}, kRoomChangeGame, "Moving to next room after the last room."},
        {1, "room_goto_previous", {}, 2, ""},
        {2, "room_goto_previous", {}, 0, ""},
        {0, "room_goto_previous", {}, kRoomChangeGame, "Moving to previous room before the first room."},
        {2, "room_restart", {}, 2, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " from " + std::to_string(k.current));
        Error_SetAborting(false);
        Error_SetOccurred(false);
        g_NewRoom = kRoomChangeNone;
        g_RoomIndex = k.current;
        g_GameGlobals.transitionKind = 5;
        std::vector<RValue> args;
        for (double d : k.args) {
            RValue v;
            RValue_InitReal(&v, d);
            args.push_back(v);
        }
        CallValues(k.name, args);
        EXPECT_EQ(g_NewRoom, k.expectCode);
        EXPECT_EQ(g_RoomIndex, k.current) << "the room changes only after the step";
        EXPECT_EQ(g_GameGlobals.transitionKind, 0);
        EXPECT_EQ(Error_Occurred(), !k.error.empty());
        if (!k.error.empty()) {
            EXPECT_NE(std::string(Error_GetLast()).find(k.error), std::string::npos) << Error_GetLast();
            EXPECT_TRUE(Error_IsAborting()) << "a request for no room is fatal";
        }
    }
    // The direct call of compiled code.
    Error_SetAborting(false);
    g_RoomIndex = 0;
    Room_GotoNextDirect();
    EXPECT_EQ(g_NewRoom, 2);
}

TEST_F(CommandsTest, RoomNextAndPreviousFollowTheOrder)
{
    struct Case {
        double room, next, previous;
    } cases[] = {{0, 2, -1}, {2, 1, 0}, {1, -1, 2}, {3, -1, -1}, {-1, -1, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.room);
        EXPECT_EQ(Real("room_next", {k.room}), k.next);
        EXPECT_EQ(Real("room_previous", {k.room}), k.previous);
    }
    EXPECT_EQ(g_NewRoom, kRoomChangeNone);
}

// The end-of-game list runs with the global object as self and other. It
// only stands in for an instance, so it is compared, never read as one.
void NoteSelf(CInstance* self, CInstance* other)
{
    const CInstance* global = reinterpret_cast<CInstance*>(g_pGlobal);
    Log().push_back(self == global && other == global ? "global" : "not global");
}

// End-of-game code: notes its self, and calls game_end again from inside.
void EndScript(CInstance* self, CInstance* other)
{
    NoteSelf(self, other);
    const double code = 9;
    Game_End(1, &code);
    Log().push_back("pending=" + std::to_string(g_NewRoom));
}

TEST_F(CommandsTest, GameEndRunsTheEndListOnceAndSetsTheExitCode)
{
    const int32_t end = code.Add("lxs_end", EndScript);
    const int32_t note = code.Add("lxs_note", NoteSelf);
    code.Install();
    const int32_t list[] = {end, note};
    GameControl_SetEndList(list, 2);

    Call("game_end", {3});
    // game_end inside the list only set the exit code; the list ran in order
    // with the global object as self, then the code became -100.
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log(), (std::vector<std::string>{"global", "pending=-1", "global"}));
    EXPECT_EQ(g_ExitCode, 9);
    EXPECT_EQ(g_NewRoom, kRoomChangeEnd);
    EXPECT_TRUE(Game_EndListHasRun());
    EXPECT_FALSE(g_InGameEnd);

    // The list never runs again; the exit code still follows the argument.
    Log().clear();
    g_NewRoom = kRoomChangeNone;
    Call("game_end", {});
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(g_ExitCode, 9);
    EXPECT_EQ(g_NewRoom, kRoomChangeEnd);

    // While the debugger link restarts the game, only the exit code changes.
    g_NewRoom = kRoomChangeNone;
    g_RestartInProgress = true;
    Call("game_end", {4});
    EXPECT_EQ(g_ExitCode, 4);
    EXPECT_EQ(g_NewRoom, kRoomChangeNone);
    GameControl_SetEndList(nullptr, 0);
}

TEST_F(CommandsTest, GameRestartAsksForMinus200)
{
    Call("game_restart", {});
    EXPECT_EQ(g_NewRoom, kRoomChangeRestart);
    EXPECT_FALSE(Error_Occurred());
}

TEST_F(CommandsTest, AQueuedGameChangeForcesMinus400)
{
    StepHooks none;
    none.handleStep = [](int) {};
    Step_SetHooks(&none);
    FrameHooks frame;
    frame.wait = [](int64_t) {};
    frame.startFrame = [] {};
    frame.endFrame = [](bool) {};
    Mainloop_SetHooks(&frame);
    g_Running = 1;
    g_DebuggerPaused = false;

    Command_RoomGoto(1);
    Runner_QueueGameChange("other.win", "", "");
    Mainloop_Process();
    EXPECT_EQ(g_NewRoom, kRoomChangeGame);
    EXPECT_EQ(g_Running, 0);
    EXPECT_EQ(g_RoomIndex, 0) << "no room switch happened";

    std::string game, back, save;
    EXPECT_TRUE(Runner_TakeGameChange(&game, &back, &save));
    Step_SetHooks(nullptr);
    Mainloop_SetHooks(nullptr);
    g_Running = 0;
}

}  // namespace
