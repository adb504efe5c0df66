// The end of the run-time error road: a game started by another game, with
// a game to return to, ends through the hook of the folder that runs games;
// any other game ends the process (here a recording routine in its place).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Error_Report.h"
#include "runtime/Runner_Settings.h"
#include "runtime/Script_Error.h"
#include "world/Room_Switch.h"

namespace {

int s_gameEnds = 0;
std::vector<int> s_exits;
bool s_reportingAtEnd = false;

void CountGameEnd()
{
    ++s_gameEnds;
    s_reportingAtEnd = g_ScriptErrorReporting;
}
void RecordExit(int code) { s_exits.push_back(code); }

struct ScriptErrorTest : ::testing::Test {
    ScriptErrorHooks saved = ScriptError_Hooks();
    bool wasHeadless = false;

    void SetUp() override
    {
        ScriptErrorHooks hooks;
        hooks.endGame = CountGameEnd;
        ScriptError_SetHooks(&hooks);
        ScriptError_SetHandler(nullptr);
        ScriptError_SetExitHandler(RecordExit);
        wasHeadless = Error_IsHeadless();
        Error_SetHeadless(true);
    }
    void TearDown() override
    {
        ScriptError_SetHooks(&saved);
        ScriptError_SetExitHandler(nullptr);
        Error_SetHeadless(wasHeadless);
        g_SubGame = false;
        CommandLine_ClearExitGame();
        Reset();
    }
    static void Reset()
    {
        Error_SetAborting(false);
        Error_SetOccurred(false);
        g_ExitCode = 0;
        g_NewRoom = kRoomChangeNone;
        s_gameEnds = 0;
        s_exits.clear();
        s_reportingAtEnd = false;
    }
};

TEST_F(ScriptErrorTest, ASubGameWithAGameToReturnToEndsTheGameNotTheProcess)
{
    struct Case {
        bool subGame;
        const char* exitGame;
        int gameEnds;
        size_t exits;
    };
    const Case cases[] = {
        {true, "first.win", 1, 0},
        {true, "", 0, 1},           // nothing to return to
        {false, "first.win", 0, 1}, // the first game itself
    };
    for (const Case& c : cases) {
        Reset();
        g_SubGame = c.subGame;
        CommandLine_SetExitGame(c.exitGame);
        Script_Error("failure %d", 7);
        EXPECT_EQ(s_gameEnds, c.gameEnds) << c.subGame << c.exitGame;
        ASSERT_EQ(s_exits.size(), c.exits) << c.subGame << c.exitGame;
        if (c.exits) {
            EXPECT_EQ(s_exits[0], 1);
        }
        EXPECT_NE(std::string(Error_GetLast()).find("failure 7"), std::string::npos);  // reported first
        EXPECT_TRUE(Error_IsAborting());
        EXPECT_FALSE(g_ScriptErrorReporting);
    }
}

TEST_F(ScriptErrorTest, TheGameEndsWhileTheErrorIsStillBeingReported)
{
    g_SubGame = true;
    CommandLine_SetExitGame("first.win");
    Script_Error("late");
    ASSERT_EQ(s_gameEnds, 1);
    EXPECT_TRUE(s_reportingAtEnd);  // Clean Up stays away during the end
    EXPECT_FALSE(g_ScriptErrorReporting);
}

TEST_F(ScriptErrorTest, WithoutTheHookASubGameEndsTheProcess)
{
    ScriptError_SetHooks(nullptr);
    g_SubGame = true;
    CommandLine_SetExitGame("first.win");
    Script_Error("no hook");
    EXPECT_EQ(s_gameEnds, 0);
    ASSERT_EQ(s_exits.size(), 1u);
    EXPECT_EQ(s_exits[0], 1);
}

}  // namespace
