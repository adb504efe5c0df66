// Saved games under the real frame loop: a game saved in one room, changed
// (values, positions, a destroyed instance, another room entered), and loaded
// at the next step comes back as it was, persistent rooms included; a
// truncated or foreign buffer is refused with the game left as it runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "support/Values.h"
#include "support/World_Support.h"
#include "datafile/DataFile.h"
#include "library/buffer/Buffer_Table.h"
#include "library/file/LoadSave.h"
#include "platform/Platform_Paths.h"
#include "runtime/Console.h"
#include "runtime/IBuffer.h"
#include "runtime/Timing.h"
#include "shell/Loader_Game.h"
#include "shell/Mainloop.h"
#include "shell/Runner_State.h"
#include "world/Action_Builtins.h"
#include "world/Game_Builtins.h"
#include "world/Game_Control.h"
#include "world/Game_Save.h"
#include "world/Motion_Grid.h"
#include "world/Path_Main.h"
#include "world/Resource_Builtins.h"
#include "world/Room_Switch.h"
#include "world/Variable_Globals.h"

using namespace world_test;

namespace {

int64_t s_clock = 0;

struct GameSaveTest : WorldTest {
    TimingHooks timing;
    CaptureConsole debug;
    tagIConsole* savedDebug = nullptr;

    void SetUp() override
    {
        WorldTest::SetUp();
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
        savedDebug = g_DebugConsole;
        g_DebugConsole = &debug;
        GameGlobals_Reset();
    }
    void TearDown() override
    {
        g_DebugConsole = savedDebug;
        GameGlobals_Reset();
        Game_ResetLoadQueue();
        Buffer_FreeAll();
        Timing_SetHooks(nullptr);
        Mainloop_SetHooks(nullptr);
        Loader_SetExitHandler(nullptr);
        g_Running = 0;
        EndAll();
        Game_FreeData();
        Grid_FreeAll();
        WorldTest::TearDown();
    }

    // rm_first: two instances of obj_a; rm_second (persistent): one.
    void Start()
    {
        datafile::CDataFileBuilder b;
        b.Header().majorVersion = 1;
        b.Header().roomOrder = {0, 1};
        datafile::SObject a;
        a.name = "obj_a";
        b.AddObject(a);
        auto instance = [](int32_t id, int32_t x, int32_t y) {
            datafile::SRoomInstance i;
            i.object = 0;
            i.id = id;
            i.x = x;
            i.y = y;
            return i;
        };
        datafile::SRoom first;
        first.name = "rm_first";
        first.instances = {instance(100001, 10, 20), instance(100002, 30, 40)};
        b.AddRoom(first);
        datafile::SRoom second;
        second.name = "rm_second";
        second.persistent = true;
        second.instances = {instance(100010, 5, 5)};
        b.AddRoom(second);
        // A smooth closed path of four points.
        datafile::SPath loop;
        loop.name = "pth_loop";
        loop.kind = 1;
        loop.points = {{100, 100, 100}, {300, 100, 100}, {300, 300, 100}, {100, 300, 100}};
        b.AddPath(loop);
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(b.Build(file, error)) << error;
        GiveBuiltGame(file);
        ASSERT_TRUE(LoadGameData()) << Loader_FailureText();
        g_Running = 0;
        Run_Start();
        ASSERT_EQ(g_RoomIndex, 0);
    }
    static void Step() { Mainloop_Process(); }
    static void GoTo(int room)
    {
        g_NewRoom = room;
        Step();
        ASSERT_EQ(g_RoomIndex, room);
    }
    static int32_t SaveBuffer()
    {
        const int32_t index = Buffer_Create(64, eBuffer_Grow, 1);
        EXPECT_TRUE(Game_SaveToBuffer(index));
        return index;
    }
    // The state the test compares: room, score, positions, the kept room's instance.
    static std::string State()
    {
        std::string s = "room " + std::to_string(g_RoomIndex) + " score " + std::to_string(g_GameGlobals.score);
        for (int32_t id : {100001, 100002}) {
            CInstance* i = Instance_FindById(id);
            s += i ? " " + std::to_string(int(i->m_x)) + "," + std::to_string(int(i->m_y)) : " gone";
        }
        const CRoom* kept = RoomArray_Get(1);
        s += kept && kept->m_Active.first ? " kept " + std::to_string(int(kept->m_Active.first->m_x)) : " no kept";
        return s;
    }
};

}  // namespace

TEST_F(GameSaveTest, ALoadedGameComesBackAsItWasSaved)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(GoTo(1));
    Instance_FindById(100010)->SetPosition(50, 50);
    ASSERT_NO_FATAL_FAILURE(GoTo(0));
    g_GameGlobals.score = 7;
    Instance_FindById(100001)->SetPosition(33, 44);
    const int32_t idCounter = g_RoomInstanceIdCounter;
    const int32_t saved = SaveBuffer();
    const std::string before = State();
    EXPECT_EQ(before, "room 0 score 7 33,44 30,40 kept 50");

    g_GameGlobals.score = 1;
    Instance_FindById(100001)->SetPosition(99, 99);
    Instance_MarkDead(Instance_FindById(100002));
    ASSERT_NO_FATAL_FAILURE(GoTo(1));
    Instance_FindById(100010)->SetPosition(70, 70);
    g_RoomInstanceIdCounter += 5;

    ASSERT_TRUE(Game_LoadFromBuffer(saved));
    EXPECT_EQ(g_RoomIndex, 1);  // nothing happens before the next step
    Step();
    EXPECT_EQ(State(), before);
    EXPECT_EQ(g_RoomInstanceIdCounter, idCounter);
    EXPECT_EQ(g_RunRoom, RoomArray_Get(0));
    // The game goes on from there: the kept room is entered as it was saved.
    ASSERT_NO_FATAL_FAILURE(GoTo(1));
    EXPECT_EQ(Instance_FindById(100010)->m_x, 50.0f);
    EXPECT_EQ(Instance_FindById(100001), nullptr);
}

TEST_F(GameSaveTest, DamagedOrForeignBuffersAreRefusedWithTheGameUnchanged)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(GoTo(1));
    ASSERT_NO_FATAL_FAILURE(GoTo(0));
    const int32_t whole = SaveBuffer();
    IBuffer* w = Buffer_Get(whole);
    const int32_t length = w->Seek(eBuffer_SeekRelative, 0);
    g_GameGlobals.score = 5;
    Instance_FindById(100001)->SetPosition(61, 62);
    const std::string running = State();

    struct Case {
        const char* what;
        int32_t keep;      // bytes of the saved game kept
        int32_t firstWord; // the format word written over the first
    };
    const Case cases[] = {
        {"cut inside the rooms", length - 40, 852}, {"cut after the runner section", 90, 852},
        {"cut to four bytes", 4, 852},              {"a foreign format word", length, 851},
        {"empty", 0, 852},
    };
    for (const Case& c : cases) {
        const int32_t index = Buffer_Create(c.keep > 0 ? c.keep : 1, eBuffer_Fixed, 1);
        IBuffer* b = Buffer_Get(index);
        if (c.keep > 0) memcpy(b->m_pData, w->m_pData, size_t(c.keep));
        if (c.keep >= 4) memcpy(b->m_pData, &c.firstWord, 4);
        if (c.keep == 0) b->m_pData[0] = 0xFF;
        debug.text.clear();
        ASSERT_TRUE(Game_LoadFromBuffer(index)) << c.what;
        Step();
        EXPECT_EQ(State(), running) << c.what;
        EXPECT_NE(debug.text.find("nothing was loaded"), std::string::npos) << c.what;
        Buffer_Free(index);
    }
    // The whole buffer still loads.
    ASSERT_TRUE(Game_LoadFromBuffer(whole));
    Step();
    EXPECT_EQ(g_GameGlobals.score, 0);
    EXPECT_EQ(Instance_FindById(100001)->m_x, 10.0f);
}

TEST_F(GameSaveTest, QueueWarningsLeaveTheGameAsItIs)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    debug.text.clear();
    EXPECT_FALSE(Game_LoadFromBuffer(42));
    EXPECT_EQ(debug.text, "WARNING: No buffer available for 42\n");
    debug.text.clear();
    EXPECT_FALSE(Game_Load(nullptr));
    EXPECT_EQ(debug.text, "WARNING: Game load failed, null filename passed\n");
    debug.text.clear();
    EXPECT_FALSE(Game_Load("no_such_save.dat"));
    EXPECT_NE(debug.text.find("WARNING: Game load failed, "), std::string::npos);
    EXPECT_NE(debug.text.find(" not found\n"), std::string::npos);
    EXPECT_FALSE(Game_LoadQueued());
}

TEST_F(GameSaveTest, AnInstanceFollowsTheBuiltPathAndALoadPutsItBack)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const CPath* path = Path_Get(0);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetKind(), 1);
    const float length = path->GetLength();
    ASSERT_GT(length, 600.0f);
    CInstance* walker = Instance_FindById(100001);
    walker->StartPath(0, 4, 1, 0, false, 0);
    for (int i = 0; i < 30; ++i) Step();
    // Speed 4 at full point speed: 120 pixels of the curve.
    const float at = 120.0f / length;
    EXPECT_NEAR(walker->m_x, path->GetX(at), 1e-3);
    EXPECT_NEAR(walker->m_y, path->GetY(at), 1e-3);
    const int32_t saved = SaveBuffer();
    const float x = walker->m_x, y = walker->m_y;
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_NE(Instance_FindById(100001)->m_x, x);
    ASSERT_TRUE(Game_LoadFromBuffer(saved));
    Step();  // loaded at the start of the step, then one more path step
    CInstance* back = Instance_FindById(100001);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->m_x, path->GetX(124.0f / length), 1e-3);
    EXPECT_NEAR(back->m_y, path->GetY(124.0f / length), 1e-3);
    EXPECT_EQ(back->m_pathState->pathIndex, 0);
    EXPECT_GT(std::fabs(back->m_y - y) + std::fabs(back->m_x - x), 0.0f);  // one step on from the saved place
}

namespace {

double Call(const char* name, std::vector<double> numbers, CInstance* self = nullptr)
{
    std::vector<RValue> args;
    for (double n : numbers) args.push_back(testvalue::Real(n));
    const RValue r = builtincall::CallValues(name, args, self);
    return r.kind == VALUE_REAL ? r.val : -1;
}

void CallWithText(const char* name, const char* text)
{
    std::vector<RValue> args = {testvalue::Str(text)};
    builtincall::CallValues(name, args);
}

std::string Fixed(double v)
{
    char text[32];
    snprintf(text, sizeof text, "%.3f", v);
    return text;
}

}  // namespace

// The whole run as a game drives it through its built-ins, one controller
// action per step, with every result written to a file and checked from there.
TEST_F(GameSaveTest, AWholeRunFollowsAPathSavesLoadsPlansAndMovesWithItsResultsInAFile)
{
    FileTestTree tree;
    ASSERT_NO_FATAL_FAILURE(Start());
    Paths_SetGameName("TestGame");  // the built file names no game, so no save area
    Game_RegisterBuiltins();
    Resource_RegisterBuiltins();
    Action_RegisterBuiltins();
    std::string results;
    auto note = [&results](const std::string& line) { results += line + "\n"; };

    // Everything but the walker, which goes on along its path after the load.
    auto Kept = [] {
        const CInstance* other = Instance_FindById(100002);
        const CRoom* kept = RoomArray_Get(1);
        return "room " + std::to_string(g_RoomIndex) + " score " + std::to_string(g_GameGlobals.score) + " other " +
               (other ? Fixed(other->m_x) + "," + Fixed(other->m_y) : "gone") + " kept " +
               (kept && kept->m_Active.first ? Fixed(kept->m_Active.first->m_x) : "none");
    };
    for (int step = 1; step <= 51; ++step) {
        Step();
        if (step == 5) {
            g_NewRoom = 1;  // the persistent room keeps what it had when left
        } else if (step == 6) {
            Instance_FindById(100010)->SetPosition(50, 50);
            g_NewRoom = 0;
        } else if (step == 7) {
            Call("path_start", {0, 4, 0, 1}, Instance_FindById(100001));  // end action stop, absolute
        } else if (step == 37) {
            const double at = 120.0 / Call("path_get_length", {0});
            CInstance* w = Instance_FindById(100001);
            note("30 steps on the path: " + std::string(w && std::fabs(w->m_x - Call("path_get_x", {0, at})) < 1e-3 &&
                                                             std::fabs(w->m_y - Call("path_get_y", {0, at})) < 1e-3
                                                         ? "yes"
                                                         : "no"));
        } else if (step == 40) {
            g_GameGlobals.score = 40;
            note("step 40 " + Kept());
            CallWithText("game_save", "run.sav");
            note(std::string("saved: ") + (LoadSave_SaveFileExists("run.sav") ? "yes" : "no"));
            g_GameGlobals.score = 3;
            Instance_FindById(100002)->SetPosition(1, 2);
            g_NewRoom = 1;
        } else if (step == 41) {
            Instance_FindById(100010)->SetPosition(77, 77);
        } else if (step == 50) {
            CallWithText("game_load", "run.sav");
        } else if (step == 51) {
            note("step 51 " + Kept());
            // Saved after 33 path steps; the load is followed by one more.
            const double at = 136.0 / Call("path_get_length", {0});
            CInstance* w = Instance_FindById(100001);
            note("step 51 walker one step on from the save: " +
                 std::string(w && std::fabs(w->m_x - Call("path_get_x", {0, at})) < 1e-3 ? "yes" : "no"));
        }
    }

    // A wall of blocked cells across a 10 x 10 grid of 16-pixel cells, open at the bottom.
    const double grid = Call("mp_grid_create", {0, 0, 10, 10, 16, 16});
    Call("mp_grid_add_rectangle", {grid, 80, 0, 95, 127});
    const double planned = Call("path_add", {});
    note("grid path found: " + Fixed(Call("mp_grid_path", {grid, planned, 8, 8, 152, 8, 0})));
    bool avoided = true;
    for (int i = 0; i < Call("path_get_number", {planned}); ++i) {
        const double x = Call("path_get_point_x", {planned, double(i)});
        const double y = Call("path_get_point_y", {planned, double(i)});
        if (Call("mp_grid_get_cell", {grid, std::floor(x / 16), std::floor(y / 16)}) != 0) avoided = false;
    }
    note(std::string("grid path avoids the wall: ") + (avoided ? "yes" : "no"));

    CInstance* mover = Instance_FindById(100002);
    ASSERT_NE(mover, nullptr) << results;
    const double x0 = mover->m_x, y0 = mover->m_y;
    Call("action_set_relative", {1});
    Call("action_move_to", {10, 10}, mover);
    Call("action_set_relative", {0});
    note("relative move: " + Fixed(mover->m_x - x0) + " " + Fixed(mover->m_y - y0));

    FileTestTree::Put(tree.save + "results.txt", results);
    EXPECT_EQ(FileTestTree::Get(tree.save + "results.txt"),
              "30 steps on the path: yes\n"
              "step 40 room 0 score 40 other 30.000,40.000 kept 50.000\n"
              "saved: yes\n"
              "step 51 room 0 score 40 other 30.000,40.000 kept 50.000\n"
              "step 51 walker one step on from the save: yes\n"
              "grid path found: 1.000\n"
              "grid path avoids the wall: yes\n"
              "relative move: 10.000 10.000\n");
}
