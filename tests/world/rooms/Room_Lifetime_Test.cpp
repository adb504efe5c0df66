// A game built with the data-file builder runs under the real frame loop:
// the order of every event over several steps, room changes, a persistent
// room revisited with its instances as they were, carried persistent
// instances, the game's end with its exit code, and the file's end-of-game
// list.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/World_Support.h"
#include "datafile/DataFile.h"
#include "runtime/Timing.h"
#include "shell/Loader_Game.h"
#include "shell/Mainloop.h"
#include "shell/Runner_State.h"
#include "world/Game_Control.h"

using namespace world_test;

namespace {

enum Objects { OBJ_A, OBJ_KEEP, OBJ_CHILD };

void RecordCC(CInstance* self, CInstance*) { Log().push_back(std::to_string(self->m_id) + ":cc"); }
void RecordPCC(CInstance* self, CInstance*) { Log().push_back(std::to_string(self->m_id) + ":pcc"); }

int s_aSteps = 0;
// obj_a's Step: records, moves, and asks for the room changes of the script.
void StepA(CInstance* self, CInstance* other)
{
    Record(self, other);
    self->m_x += 1;
    if (self->m_id == 100001 && ++s_aSteps % 2 == 0) g_NewRoom = 1;
    if (self->m_id == 100010) {
        Log().push_back("a10=" + std::to_string((int)self->m_x));
        if (self->m_x == 2) g_NewRoom = 0;
        if (self->m_x == 3) {
            g_ExitCode = 3;
            g_NewRoom = kRoomChangeEnd;
        }
    }
}
void RecordEnd(CInstance*, CInstance*) { Log().push_back("end"); }
void RecordEndB(CInstance*, CInstance*) { Log().push_back("end b"); }
void RoomStartKeep(CInstance* self, CInstance* other)
{
    Record(self, other);
    Log().push_back("x=" + std::to_string((int)self->m_x));
}

int64_t s_clock = 0;

struct LifetimeTest : WorldTest {
    int32_t cc = 0, pcc = 0, step = 0, start = 0, end = 0, endB = 0;
    TimingHooks timing;

    void SetUp() override
    {
        WorldTest::SetUp();
        cc = code.Add("lxs_cc", RecordCC);
        pcc = code.Add("lxs_pcc", RecordPCC);
        step = code.Add("lxs_step_a", StepA);
        start = code.Add("lxs_roomstart_keep", RoomStartKeep);
        end = code.Add("lxs_end", RecordEnd);
        endB = code.Add("lxs_end_b", RecordEndB);
        code.Install();
        s_aSteps = 0;
        s_clock = 1000000;
        timing.now = [] { return s_clock += 100; };
        timing.coarseSleepMs = [](int64_t) {};
        timing.pump = [] {};
        Timing_SetHooks(&timing);
        FrameHooks f;
        f.wait = [](int64_t) {};
        Mainloop_SetHooks(&f);
        Step_SetHooks(nullptr);
        Loader_SetExitHandler([](int code) { FAIL() << "the loader exited with " << code; });
    }
    void TearDown() override
    {
        Timing_SetHooks(nullptr);
        Mainloop_SetHooks(nullptr);
        Loader_SetExitHandler(nullptr);
        g_Running = 0;
        EndAll();
        Game_FreeData();
        WorldTest::TearDown();
        g_ExitCode = 0;
    }

    static datafile::SObject Object(const char* name, std::vector<datafile::SObjectEvent> events, int32_t parent = -1)
    {
        datafile::SObject o;
        o.name = name;
        o.parent = parent;
        o.events = std::move(events);
        return o;
    }

    // The file, as a game's file is built: the header with the room order,
    // a code entry for every compiled routine, the object types and rooms,
    // and the end-of-game list.
    std::vector<uint8_t> BuildGame(const std::vector<int32_t>& endList = {})
    {
        datafile::CDataFileBuilder b;
        b.Header().majorVersion = 1;
        b.Header().roomOrder = {0, 1};
        for (const CompiledFunctionEntry& e : code.entries) {
            datafile::SCodeEntry c;
            c.name = e.name;
            b.AddCode(c);
        }
        b.AddObject(Object("obj_a", {{14, 0, 0}, {0, 0, 0}, {3, 1, 0}, {3, 0, step}, {3, 2, 0}, {7, 2, 0},
                                     {7, 3, 0}, {7, 4, 0}, {7, 5, 0}}));
        datafile::SObject keep = Object("obj_keep", {{0, 0, 0}, {3, 0, 0}, {7, 4, start}});
        keep.persistent = true;
        b.AddObject(keep);
        datafile::SObject child = Object("obj_child", {{3, 2, 0}}, OBJ_A);
        child.depth = -5;
        b.AddObject(child);

        auto instance = [](int32_t object, int32_t id) {
            datafile::SRoomInstance i;
            i.object = object;
            i.id = id;
            return i;
        };
        datafile::SRoom first;
        first.name = "rm_first";
        first.creationCode = cc;
        first.instances = {instance(OBJ_A, 100001), instance(OBJ_KEEP, 100002), instance(OBJ_CHILD, 100003)};
        first.instances[0].creationCode = cc;
        first.instances[0].preCreateCode = pcc;
        b.AddRoom(first);
        datafile::SRoom second;
        second.name = "rm_second";
        second.persistent = true;
        second.instances = {instance(OBJ_A, 100010)};
        b.AddRoom(second);
        for (int32_t e : endList) b.AddEndScript(e);

        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(b.Build(out, error)) << error;
        return out;
    }

    // Hands the file to the loader as the player's start does and reads it.
    void Load(const std::vector<uint8_t>& file)
    {
        GiveBuiltGame(file);
        ASSERT_TRUE(LoadGameData()) << Loader_FailureText();
    }
};

// Index of the first entry equal to `line` at or after `from`.
size_t Find(const std::vector<std::string>& log, const std::string& line, size_t from = 0)
{
    auto it = std::find(log.begin() + (long)std::min(from, log.size()), log.end(), line);
    return (size_t)(it - log.begin());
}

TEST_F(LifetimeTest, RoomsEventsPersistenceAndTheGameEndUnderTheFrameLoop)
{
    ASSERT_NO_FATAL_FAILURE(Load(BuildGame()));
    ASSERT_EQ(Room_Count(), 2);
    ASSERT_EQ(Room_First(), 0);

    g_Running = 0;
    Run_Start();
    // The first room: creation events in record order, game start, the room
    // creation code, room start (instances in depth order: the child first).
    const std::vector<std::string> start = {
        "100001:14/0@0", "100001:pcc",    "100001:0/0@0",  "100001:cc",    "100002:0/0@1",
        "100003:14/0@0", "100003:0/0@0",  "100003:7/2@0",  "100001:7/2@0", "0:cc",
        "100003:7/4@0",  "100001:7/4@0",  "100002:7/4@1",  "x=0"};
    EXPECT_EQ(Log(), start);
    Log().clear();

    int frames = 0;
    while (g_Running == 1 && frames < 20) {
        Mainloop_Process();
        ++frames;
    }
    ASSERT_EQ(g_Running, 0) << "the game did not end";
    EndGame();
    EXPECT_EQ(g_ExitCode, 3);
    const std::vector<std::string>& log = Log();

    // One full step: Begin Step, Step (with the inherited Step of the
    // child) by object index, End Step (the child's own).
    const std::vector<std::string> firstStep = {"100001:3/1@0", "100003:3/1@0", "100001:3/0@0", "100002:3/0@1",
                                                "100003:3/0@0", "100001:3/2@0", "100003:3/2@2"};
    ASSERT_GE(log.size(), firstStep.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 7), firstStep);

    // The second step's Step of 100001 asks for rm_second: the rest of that
    // step is dropped, the room ends, and rm_second starts with the carried
    // persistent instance (no Create for it).
    const size_t roomEnd = Find(log, "100003:7/5@0");
    ASSERT_LT(roomEnd, log.size());
    EXPECT_EQ(log[roomEnd - 1], "100001:3/0@0");
    const size_t second = Find(log, "100010:0/0@0", roomEnd);
    ASSERT_LT(second, log.size());
    EXPECT_EQ(Find(log, "100002:0/0@1"), log.size()) << "a carried instance got Create";
    EXPECT_EQ(log[second + 1], "100010:7/4@0");
    EXPECT_EQ(log[second + 2], "100002:7/4@1");

    // Back in rm_first (re-made: its template's 100002 takes the carried
    // state and gets no Create), then rm_second again: no Create, no
    // creation code, and its instance as it was (x = 2 after two steps).
    const size_t back = Find(log, "0:cc", second);
    ASSERT_LT(back, log.size());
    EXPECT_EQ(Find(log, "100002:0/0@1", second), log.size());
    const size_t revisit = Find(log, "100010:7/4@0", back);
    ASSERT_LT(revisit, log.size());
    EXPECT_EQ(Find(log, "100010:0/0@0", back), log.size());
    EXPECT_EQ(log[revisit + 1], "100002:7/4@1");
    EXPECT_EQ(Find(log, "a10=2"), Find(log, "a10=2", second));
    EXPECT_EQ(Find(log, "a10=3"), Find(log, "a10=3", revisit));
    EXPECT_LT(Find(log, "a10=3"), log.size());

    // The game ends: room end, then game end.
    const size_t ending = Find(log, "100010:7/5@0", revisit);
    ASSERT_LT(ending, log.size());
    EXPECT_EQ(Find(log, "100010:7/3@0", ending), ending + 1);
    EXPECT_EQ(g_RunRoom, nullptr);
    // The persistent instance waits in the carried list until the next start
    // or the shutdown.
    EXPECT_EQ(Room_CarriedCount(), 1);
}

TEST_F(LifetimeTest, TheFilesEndListRunsAtGameEndAndGoesWithTheFile)
{
    // Entries in the file's order, each run, then the pending end of game.
    ASSERT_NO_FATAL_FAILURE(Load(BuildGame({endB, end})));
    GameControl_Reset();
    Game_End(0, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"end b", "end"}));
    EXPECT_EQ(g_NewRoom, kRoomChangeEnd);

    // Freeing the file forgets its list: with the compiled routines still
    // there, a later game_end runs nothing.
    Game_FreeData();
    code.Install();
    GameControl_Reset();
    Log().clear();
    Game_End(0, nullptr);
    EXPECT_TRUE(Log().empty());
    GameControl_Reset();
    // The table is the test's own: the fixture's Game_FreeData must not free it.
    code.Uninstall();
}

}  // namespace
