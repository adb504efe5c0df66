// Clean Up stays away while a run-time error is being reported: a room that
// ends on the error road (the process end, here a test routine in its place)
// sends no Clean Up, and one that ends afterwards does.
#include <gtest/gtest.h>

#include "support/World_Support.h"
#include "runtime/Script_Error.h"

using namespace world_test;

namespace {

CRoom* s_ending = nullptr;
bool s_reportingSeen = false;

// Stands in for the process end after the report: the live room goes.
void EndRoomOnExit(int)
{
    s_reportingSeen = g_ScriptErrorReporting;
    delete s_ending;
    s_ending = nullptr;
    g_RunRoom = nullptr;
}

CInstance* s_target = nullptr;
// Stands in for the report: Clean Up asked of an instance meanwhile.
void CleanUpInHandler(const char*)
{
    s_reportingSeen = g_ScriptErrorReporting;
    PerformEventInstance(s_target, s_target, EVENT_CLEANUP, 0);
}

struct ErrorCleanUpTest : WorldTest {
    Image image;
    bool wasHeadless = false;
    void SetUp() override
    {
        WorldTest::SetUp();
        g_GameHeader.version2 = true;  // rooms send Clean Up when they are destroyed
        wasHeadless = Error_IsHeadless();
        Error_SetHeadless(true);
        ObjectDef a("obj_a");
        a.events = {{EVENT_CLEANUP, 0, 0}};
        ASSERT_TRUE(Object_Load(WriteObjectChunk(image, {WriteObject(image, a)}))) << Loader_FailureText();
        s_reportingSeen = false;
    }
    void TearDown() override
    {
        ScriptError_SetExitHandler(nullptr);
        ScriptError_SetHandler(nullptr);
        g_ScriptErrorReporting = false;
        delete s_ending;
        s_ending = nullptr;
        g_RunRoom = nullptr;
        Error_SetHeadless(wasHeadless);
        g_ExitCode = 0;
        g_GameHeader.version2 = false;
        WorldTest::TearDown();
    }
    // A live room with one instance of obj_a, made current.
    CRoom* RoomWithOne(int32_t* id)
    {
        auto* room = new CRoom;
        g_RunRoom = room;
        *id = room->CreateInstance(0, 0, 0)->m_id;
        return room;
    }
};

TEST_F(ErrorCleanUpTest, ARoomEndingOnTheErrorRoadSendsNoCleanUp)
{
    int32_t id = 0;
    s_ending = RoomWithOne(&id);
    ScriptError_SetExitHandler(EndRoomOnExit);
    Script_Error("broken %d", 7);
    EXPECT_EQ(s_ending, nullptr) << "the exit road did not run";
    EXPECT_TRUE(s_reportingSeen);
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(g_ScriptErrorReporting) << "the flag outlived the report";
    EXPECT_EQ(g_ExitCode, 1);

    // After the report the next room's end sends Clean Up again.
    Error_SetAborting(false);
    g_NewRoom = -1;
    CRoom* next = RoomWithOne(&id);
    delete next;
    g_RunRoom = nullptr;
    EXPECT_EQ(Log(), std::vector<std::string>{std::to_string(id) + ":12/0@0"});
}

TEST_F(ErrorCleanUpTest, CleanUpAskedForDuringTheReportIsSkipped)
{
    int32_t id = 0;
    s_ending = RoomWithOne(&id);
    s_target = Instance_FindById(id);
    ScriptError_SetHandler(CleanUpInHandler);
    Script_Error("broken");
    EXPECT_TRUE(s_reportingSeen);
    EXPECT_TRUE(Log().empty());
    // Outside a report the same request runs, with a room change pending too.
    EXPECT_FALSE(g_ScriptErrorReporting);
    g_NewRoom = 3;
    PerformEventInstance(s_target, s_target, EVENT_CLEANUP, 0);
    g_NewRoom = -1;
    EXPECT_EQ(Log(), std::vector<std::string>{std::to_string(id) + ":12/0@0"});
    // A report made while another is under way leaves the flag as it found it.
    g_ScriptErrorReporting = true;
    Script_Error("again");
    EXPECT_TRUE(g_ScriptErrorReporting);
}

}  // namespace
