// The step's stages in order, the early stop on a room change, the frame
// loop's pacing with a fake clock and the pending room codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "world/Action_Builtins.h"
#include "runtime/Function_Registry.h"
#include "world/Instance.h"
#include "world/Instance_Pending.h"
#include "runtime/Object_Base.h"
#include "runtime/Timing.h"
#include "runtime/Variable_Names.h"
#include "world/Frame_RateTimer.h"
#include "gamedata/Game_Header.h"
#include "shell/Mainloop.h"
#include "gamedata/Options_Chunk.h"
#include "world/Room_Switch.h"
#include "shell/Runner_State.h"
#include "world/Step_Events.h"
#include "draw/Room_Draw.h"
#include "shell/Runner_Step.h"
#include "world/Room_Main.h"
#include "world/Step_Clock.h"
#include "world/Step_List.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"

namespace {
std::vector<std::string> g_log;
int64_t g_clock = 0;
int64_t g_work = 0;                 // microseconds each step's Step stage takes
std::vector<int64_t> g_waits;
std::string g_changeAt;             // the stage that asks for a room change
int g_changeTo = -1;
bool g_windowActive = true;
bool g_physicsMoved = false;

int64_t FakeNow() { return g_clock; }
void FakeCoarseSleep(int64_t ms) { g_clock += ms * 1000; }
void FakePump() {}

void Log(const std::string& s)
{
    g_log.push_back(s);
    if (s == g_changeAt) g_NewRoom = g_changeTo;
}

StepHooks Recorder()
{
    StepHooks h;
    h.gcStep = [] { Log("gc"); };
    h.gpuStateApply = [] { Log("gpu"); };
    h.loadQueuedBuffer = [] { Log("loadbuffer"); };
    h.ioUpdate = [] { Log("io"); };
    h.platformTick = [] { Log("platform"); };
    h.gameWindowActive = [] { return g_windowActive; };
    h.animateBackgrounds = [] { Log("backgrounds"); };
    h.handleStep = [](int kind) {
        Log(kind == 1 ? "begin" : kind == 0 ? "step" : "end");
        if (kind == 0) g_clock += g_work;
    };
    h.networkPoll = [] { Log("network"); };
    h.steamProcess = [] { Log("steam"); };
    h.handleTimeLines = [] { Log("timelines"); };
    h.handleAlarm = [] { Log("alarm"); };
    h.handleKeyboard = [] { Log("keyboard"); };
    h.handleJoystick = [] { Log("joystick"); };
    h.handleMouse = [] { Log("mouse"); };
    h.handleInstanceMovement = [](bool) {
        Log("movement");
        return g_physicsMoved;
    };
    h.handleOther = [] { Log("other"); };
    h.handleAsyncEvents = [] { Log("async"); };
    h.handleCollision = [] { Log("collision"); };
    h.particlesUpdate = [] { Log("particles"); };
    h.removeDeadInstances = [] { Log("removedead"); };
    h.drawRoom = [] { Log("draw"); };
    h.scrollViews = [] { Log("scroll"); };
    h.updateActiveLists = [] { g_log.push_back("U"); };
    h.firstRoom = [] { return 2; };
    h.gameStarted = [] { g_log.push_back("gamestart"); };
    h.gameEnded = [] { g_log.push_back("gameend"); };
    h.loadPending = [] { g_log.push_back("loadpending"); };
    return h;
}

RoomSwitchHooks RoomRecorder()
{
    RoomSwitchHooks h;
    h.roomStarted = [](int index, bool first) {
        g_log.push_back("roomstart " + std::to_string(index) + (first ? " first" : ""));
    };
    h.roomEnded = [](int index, bool gameEnd) {
        g_log.push_back("roomend " + std::to_string(index) + (gameEnd ? " gameend" : ""));
    };
    return h;
}

FrameHooks FrameRecorder()
{
    FrameHooks h;
    h.wait = [](int64_t us) {
        g_waits.push_back(us);
        g_clock += us;
    };
    h.startFrame = [] { g_log.push_back("startframe"); };
    h.endFrame = [](bool present) { g_log.push_back(present ? "present" : "nopresent"); };
    h.debugTick = [] { g_log.push_back("debugtick"); };
    h.soundTick = [] { g_log.push_back("sound"); };
    return h;
}

struct StepTest : ::testing::Test {
    CRoom room;
    TimingHooks timing;
    void SetUp() override
    {
        g_log.clear();
        g_waits.clear();
        g_clock = 1000000;
        g_work = 0;
        g_changeAt.clear();
        g_changeTo = -1;
        g_windowActive = true;
        g_physicsMoved = false;
        timing.now = FakeNow;
        timing.coarseSleepMs = FakeCoarseSleep;
        timing.pump = FakePump;
        Timing_SetHooks(&timing);
        StepHooks s = Recorder();
        Step_SetHooks(&s);
        RoomSwitchHooks r = RoomRecorder();
        Room_SetSwitchHooks(&r);
        FrameHooks f = FrameRecorder();
        Mainloop_SetHooks(&f);
        g_GameHeader.version2 = false;
        g_Options = GameOptions();
        g_FrameTiming = FrameTiming();
        g_NewRoom = -1;
        g_RunRoom = nullptr;
        g_DrawEnabled = true;
        g_DebuggerPaused = false;
        g_StepCount = 0;
        g_Running = 1;
    }
    void TearDown() override
    {
        g_RunRoom = nullptr;
        g_Running = 0;
        g_NewRoom = -1;
        g_DebuggerPaused = false;
        g_GameHeader.version2 = false;
        Step_SetHooks(nullptr);
        Room_SetSwitchHooks(nullptr);
        Mainloop_SetHooks(nullptr);
        Timing_SetHooks(nullptr);
    }
};

const std::vector<std::string> kFullStep = {
    "gc", "gpu", "loadbuffer", "io", "platform", "backgrounds",
    "begin", "U", "network", "steam", "U", "U", "alarm", "U", "keyboard", "U", "joystick", "U", "mouse", "U",
    "step", "U", "movement", "U", "other", "U", "async", "U", "collision", "U", "end", "U", "particles",
    "removedead", "draw", "U", "scroll", "U"};
}  // namespace

TEST_F(StepTest, StagesRunInOrderWithAListUpdateAfterEach)
{
    DoAStep();
    EXPECT_EQ(g_log, kFullStep);
    EXPECT_EQ(g_StepCount, 1);
}

TEST_F(StepTest, RoomChangeInAStageStopsTheStepAfterItsListUpdate)
{
    for (const char* stage : {"begin", "alarm", "mouse", "step", "movement", "async", "end"}) {
        SCOPED_TRACE(stage);
        g_log.clear();
        g_NewRoom = -1;
        g_changeAt = stage;
        g_changeTo = 4;
        DoAStep();
        std::vector<std::string> expected;
        for (const std::string& s : kFullStep) {
            expected.push_back(s);
            if (s == stage) break;
        }
        expected.push_back("U");
        EXPECT_EQ(g_log, expected);
        EXPECT_EQ(g_NewRoom, 4);
    }
    EXPECT_EQ(g_StepCount, 0);
    // A change asked for while drawing does not stop the draw and scroll.
    g_log.clear();
    g_NewRoom = -1;
    g_changeAt = "draw";
    DoAStep();
    EXPECT_EQ(g_log, kFullStep);
}

TEST_F(StepTest, StagesThatAreSkipped)
{
    // Physics moved the instances: no collision stage, its list update stays.
    g_physicsMoved = true;
    DoAStep();
    std::vector<std::string> expected;
    for (const std::string& s : kFullStep)
        if (s != "collision") expected.push_back(s);
    EXPECT_EQ(g_log, expected);

    // Drawing disabled: no draw and no list update there.
    g_physicsMoved = false;
    g_DrawEnabled = false;
    g_log.clear();
    DoAStep();
    expected = kFullStep;
    expected.erase(expected.end() - 4, expected.end() - 2);  // "draw", "U"
    EXPECT_EQ(g_log, expected);

    // Frozen while the window is inactive: the step ends after the input.
    g_DrawEnabled = true;
    g_Options.freezeWhileInactive = true;
    g_windowActive = false;
    g_log.clear();
    DoAStep();
    EXPECT_EQ(g_log, (std::vector<std::string>{"gc", "gpu", "loadbuffer", "io", "platform"}));
    g_windowActive = true;
    g_log.clear();
    DoAStep();
    EXPECT_EQ(g_log, kFullStep);
}

TEST_F(StepTest, DeltaTimeIsTheClockSinceTheLastStep)
{
    Step_SetClock(g_clock);
    g_clock += 12345;
    DoAStep();
    EXPECT_EQ(Step_DeltaTime(), 12345);
}

TEST_F(StepTest, FramePacingAtRoomSpeeds)
{
    // The renderer times itself: no present-interval shortcut, plain waits.
    struct Case {
        int32_t speed;
        int64_t firstWait;  // nothing done yet since the reset
        int64_t wait;       // after a step of 2 ms
    } cases[] = {{30, 33333, 31333}, {60, 16666, 14666}, {144, 6944, 4944}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.speed);
        SetUp();
        g_FrameTiming.timingMethod = 1;
        room.m_speed = k.speed;
        g_RunRoom = &room;
        g_work = 2000;
        Mainloop_ResetTiming();
        const int frames = k.speed * 3;
        for (int i = 0; i < frames; ++i) EXPECT_EQ(Mainloop_Process(), k.speed);
        ASSERT_EQ((int)g_waits.size(), frames);
        EXPECT_EQ(g_waits[0], k.firstWait);
        for (int i = 1; i < frames; ++i) ASSERT_EQ(g_waits[i], k.wait) << "frame " << i;
        // Three seconds of frames at the room speed, frames per second counted.
        EXPECT_NEAR((double)(g_clock - 1000000), 3e6, 1e6 / k.speed + 2000);
        EXPECT_NEAR(g_FrameTiming.fps, k.speed, 1);
        TearDown();
    }
}

TEST_F(StepTest, WaitLimitsAndSlowFrames)
{
    EXPECT_EQ(Mainloop_FrameWait(60, 20000), 0);        // slow frame: no make-up
    EXPECT_EQ(Mainloop_FrameWait(1, 0), 1000000);
    EXPECT_EQ(Mainloop_FrameWait(60, 0), 16666);
    // A room speed of 0 is stored back as 1 and the frame lasts a second.
    g_FrameTiming.timingMethod = 1;
    room.m_speed = 0;
    g_RunRoom = &room;
    Mainloop_ResetTiming();
    Mainloop_Process();
    EXPECT_EQ(room.m_speed, 1);
    EXPECT_EQ(g_waits.at(0), 1000000);
}

TEST_F(StepTest, PresentIntervalReplacesTheWaitNearADivisorOfTheRefresh)
{
    struct Case {
        int32_t speed;
        bool vsync;
        bool waits;
        int32_t interval;
    } cases[] = {{60, true, false, 1}, {30, true, false, 2}, {25, true, true, 1},
                 {15, true, false, 4}, {12, true, true, 1}, {60, false, false, 1}, {90, false, true, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.speed);
        SetUp();
        room.m_speed = k.speed;
        g_RunRoom = &room;
        g_FrameTiming.vsync = k.vsync;
        Mainloop_ResetTiming();
        Mainloop_Process();
        EXPECT_EQ(g_waits.at(0) > 0, k.waits);
        EXPECT_EQ(g_FrameTiming.presentInterval, k.interval);
        TearDown();
    }
}

// The loop tells the present when the next frame is due, so a present
// without vertical blanks can aim before it; a loop that does not wait
// between frames (no rate, the wait turned off, or no wait at all) tells
// nothing, and its presents add no wait of their own.
TEST_F(StepTest, TheFrameDueIsToldOnlyWhenTheLoopWaits)
{
    const struct {
        const char* name;
        bool version2;
        double timerRate;
        bool timingWait;
        bool waitHook;
        int64_t due;  // after the frame start; 0: none
    } cases[] = {
        {"room speed 60", false, 0, true, true, 16666},
        {"game speed 50", true, 50, true, true, 20000},
        {"no game speed", true, 0, true, true, 0},
        {"timing wait off", false, 0, false, true, 0},
        {"no wait hook", false, 0, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        room.m_speed = 60;
        g_RunRoom = &room;
        g_GameHeader.version2 = c.version2;
        g_FrameTiming.timingMethod = 1;  // no present interval in place of the wait
        g_FrameRateTimer.SetFrameRate(c.timerRate);
        g_FrameTiming.timingWait = c.timingWait;
        if (!c.waitHook) Mainloop_Hooks().wait = nullptr;
        Mainloop_ResetTiming();
        Mainloop_Process();
        const FrameTiming& t = g_FrameTiming;
        EXPECT_EQ(t.frameDue, c.due ? t.frameStart + c.due : 0);
        TearDown();
    }
}

TEST_F(StepTest, Version2GamesTakeTheRateFromTheTimer)
{
    g_GameHeader.version2 = true;
    g_FrameTiming.timingMethod = 1;
    g_FrameRateTimer.SetFrameRate(50.0);
    Mainloop_ResetTiming();
    EXPECT_EQ(Mainloop_Process(), 50);
    EXPECT_EQ(g_waits.at(0), 20000);
    // No game speed: nothing waited here.
    g_FrameRateTimer.SetFrameRate(0.0);
    EXPECT_EQ(g_FrameRateTimer.GetFPS(), 30.0);
    g_waits.clear();
    Mainloop_Process();
    EXPECT_EQ(g_waits.at(0), 0);

    CFrameRateTimer t;
    t.SetFrameRate(60.0);
    const int64_t start = t.m_lastTick;
    t.Tick();
    t.Tick();
    EXPECT_EQ(t.m_lastTick - start, 2 * 16666);
    EXPECT_EQ(t.m_interval, 16666);
    EXPECT_EQ(t.m_accumulated, 2 * 16666);
    t.Reset();
    EXPECT_EQ(t.m_accumulated, 0);
    EXPECT_EQ(t.m_rate, 60.0);
}

TEST_F(StepTest, PendingRoomCodesAfterTheStep)
{
    struct Case {
        int code;
        bool running;
        std::vector<std::string> after;  // what follows the frame's present decision
    } cases[] = {
        {5, true, {"nopresent", "roomend 0", "roomstart 5", "debugtick"}},
        // Codes below 0 are no change to a room: the frame presents.
        {-100, false, {"present"}},
        {-400, false, {"present"}},
        {-200, true, {"present", "roomend 0 gameend", "gameend", "gamestart", "roomstart 2 first", "debugtick"}},
        {-300, true, {"present", "loadpending", "debugtick"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        SetUp();
        g_RoomIndex = 0;
        g_changeAt = "begin";
        g_changeTo = k.code;
        Mainloop_ResetTiming();
        Mainloop_Process();
        auto it = std::find_if(g_log.begin(), g_log.end(),
                               [](const std::string& s) { return s == "present" || s == "nopresent"; });
        ASSERT_NE(it, g_log.end()) << ::testing::PrintToString(g_log);
        EXPECT_EQ(std::vector<std::string>(it, g_log.end()), k.after);
        EXPECT_EQ(g_Running == 1, k.running);
        if (k.running) {
            EXPECT_EQ(g_NewRoom, -1);
        }
        TearDown();
    }
    // Without a change the frame presents.
    SetUp();
    Mainloop_Process();
    EXPECT_EQ(std::vector<std::string>(g_log.end() - 2, g_log.end()),
              (std::vector<std::string>{"present", "debugtick"}));
}

TEST_F(StepTest, DebuggerPauseKeepsTimingWithoutSteps)
{
    g_DebuggerPaused = true;
    Mainloop_Process();
    EXPECT_EQ(g_log, (std::vector<std::string>{"sound", "debugtick"}));
    EXPECT_EQ(g_waits.size(), 1u);
}

TEST_F(StepTest, RunStartStartsTheGameInItsFirstRoom)
{
    g_Running = 0;
    Run_Start();
    EXPECT_EQ(g_Running, 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"gamestart", "roomstart 2 first"}));
    EXPECT_EQ(g_RoomIndex, 2);
    // A running game is not started again.
    g_log.clear();
    Run_Start();
    EXPECT_TRUE(g_log.empty());
}

TEST_F(StepTest, FramesPerSecondChangeOnlyWhenTheClockCrossesASecond)
{
    g_FrameTiming.timingMethod = 1;
    room.m_speed = 10;
    g_RunRoom = &room;
    g_clock = 5000000;  // on a whole second
    Mainloop_ResetTiming();
    std::vector<int32_t> seen;
    for (int i = 0; i < 25; ++i) {
        Mainloop_Process();
        seen.push_back(g_FrameTiming.fps);
    }
    // Each frame waits first, so frames start at 5.1, 5.2, ... s: the first
    // second reports 0; the frame starting at 6.0 s reports the nine frames
    // of 5.1 to 5.9, the one at 7.0 s the ten frames of 6.0 to 6.9.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(seen[i], 0) << i;
    for (int i = 9; i < 19; ++i) EXPECT_EQ(seen[i], 9) << i;
    for (int i = 19; i < 25; ++i) EXPECT_EQ(seen[i], 10) << i;
}

TEST_F(StepTest, InstanceWalkKeepsPreviousPositionsAndDecidesTimelinesAndPaths)
{
    VariableNames_FreeAll();
    Variable_InitTables(4, 6);
    ObjectTable_Reset();
    CInstance* a = new CInstance(5, 6, 100001, -1, false);
    CInstance* b = new CInstance(7, 8, 100002, -1, false);
    CInstanceList::AddByDepth(&room.m_Active, a);
    CInstanceList::AddByDepth(&room.m_Active, b);
    g_RunRoom = &room;
    a->m_x = 50;
    b->PathState()->pathPosition = 0.25f;
    DoAStep();
    EXPECT_EQ(a->m_xprevious, 50);
    EXPECT_EQ(a->m_yprevious, 6);
    EXPECT_EQ(b->m_pathState->pathPositionPrevious, 0.25f);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "timelines"), 0);

    static bool s_anyPath;
    Step_Hooks().handleInstanceMovement = [](bool anyPath) {
        s_anyPath = anyPath;
        return false;
    };
    b->m_pathState->pathIndex = 0;
    b->m_instFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
    g_log.clear();
    DoAStep();
    EXPECT_TRUE(s_anyPath);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "timelines"), 1);

    // A depth change waiting in its list re-sorts the room's instances.
    a->m_depth = 10;
    InstanceArray_AddOnce(&g_DepthChangeQueue, a);
    UpdateActiveLists();
    EXPECT_EQ(g_DepthChangeQueue.count, 0);
    EXPECT_EQ(room.m_Active.first, b);
    EXPECT_EQ(room.m_Active.last, a);

    CInstanceList::Remove(&room.m_Active, a);
    CInstanceList::Remove(&room.m_Active, b);
    delete a;
    delete b;
    Instance_FreePendingLists();
    TRObjectBase_FreeRecycled();
    ObjectTable_Reset();
    VariableNames_FreeAll();
}

// Three instances in list order, front, middle and back: the still ones show
// sprite 0 (three frames) at rest, the back one on its last frame; the
// middle one has no sprite, so its animation ends every step.
struct StillRoom {
    CInstance* front = nullptr;
    CInstance* middle = nullptr;
    CInstance* back = nullptr;
    CSprite* sprite = nullptr;

    void Make(CRoom& room)
    {
        VariableNames_FreeAll();
        Variable_InitTables(4, 6);
        ObjectTable_Reset();
        Sprite_ResizeList(1);
        sprite = new CSprite;
        sprite->m_frameCount = 3;
        Sprite_SetSlot(0, sprite, "spr_still");
        front = Make(room, 100001, 0);
        middle = Make(room, 100002, -1);
        back = Make(room, 100003, 0);
        back->m_imageIndex = 2;
        g_RunRoom = &room;
    }
    static CInstance* Make(CRoom& room, int32_t id, int32_t sprite)
    {
        auto* inst = new CInstance(10, 20, id, -1, false);
        inst->SetSpriteIndex(sprite);
        inst->m_imageSpeed = 0;
        CInstanceList::AddByDepth(&room.m_Active, inst);
        return inst;
    }
    void Free(CRoom& room)
    {
        for (CInstance* inst : {front, middle, back}) {
            CInstanceList::Remove(&room.m_Active, inst);
            delete inst;
        }
        Sprite_FreeAll();
        Instance_FreePendingLists();
        TRObjectBase_FreeRecycled();
        ObjectTable_Reset();
        VariableNames_FreeAll();
    }
};

std::vector<CInstance*> g_ended;

// Runs an action built-in on the instance, as its event would.
void Act(const char* name, CInstance* self, std::initializer_list<double> numbers)
{
    Action_RegisterBuiltins();
    int32_t id = -1;
    ASSERT_TRUE(Function_Find(name, &id)) << name;
    std::vector<RValue> args(numbers.size());
    int32_t n = 0;
    for (double d : numbers) RValue_InitReal(&args[size_t(n++)], d);
    RValue result;
    RValue_InitReal(&result, 0);
    g_BuiltinFunctions[id].routine(result, self, self, n, args.data());
}

TEST_F(StepTest, StillInstancesLeaveTheFirstWalkAndComeBackWhenTheyChange)
{
    StillRoom r;
    r.Make(room);
    Step_Hooks().animationEnd = [](CInstance* inst) { g_ended.push_back(inst); };
    g_ended.clear();
    DoAStep();
    EXPECT_FALSE(StepList_Holds(r.front));
    EXPECT_TRUE(StepList_Holds(r.middle));
    EXPECT_FALSE(StepList_Holds(r.back));
    EXPECT_EQ(g_ended, (std::vector<CInstance*>{r.middle}));

    const struct {
        const char* what;
        void (*change)(StillRoom&);
        void (*check)(StillRoom&);
    } rows[] = {
        {"moved", [](StillRoom& s) { s.back->SetPosition(50, 60); },
         [](StillRoom& s) {
             EXPECT_EQ(s.back->m_xprevious, 50);
             EXPECT_EQ(s.back->m_yprevious, 60);
         }},
        {"sprite changed", [](StillRoom& s) { s.back->SetSpriteIndex(-1); },
         [](StillRoom& s) { EXPECT_EQ(g_ended, (std::vector<CInstance*>{s.middle, s.back})); }},
        {"given a speed", [](StillRoom& s) { s.front->SetHspeed(3); },
         [](StillRoom& s) { EXPECT_TRUE(StepList_Holds(s.front)); }},
        // These actions write the instance's fields themselves: the step's
        // walks must still come to it, to pull it down (the movement stage
        // walks the set) or to animate it.
        {"given gravity by the action", [](StillRoom& s) { Act("action_set_gravity", s.front, {270, 0.5}); },
         [](StillRoom& s) {
             EXPECT_TRUE(StepList_Holds(s.front));
             EXPECT_FALSE(StepList_IsIdle(s.front));
         }},
        {"animated by the action", [](StillRoom& s) { Act("action_sprite_set", s.front, {0, -1, 1}); },
         [](StillRoom& s) {
             EXPECT_TRUE(StepList_Holds(s.front));
             EXPECT_FLOAT_EQ(s.front->m_imageIndex, 1.0f);
         }},
        // Its index past the frames: every still instance is looked at again.
        {"sprite shortened", [](StillRoom& s) { s.sprite->m_frameCount = 2; },
         [](StillRoom& s) {
             EXPECT_EQ(g_ended, (std::vector<CInstance*>{s.middle, s.back}));
             EXPECT_EQ(s.back->m_imageIndex, 0);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        StillRoom fresh;
        r.Free(room);
        r = fresh;
        r.Make(room);
        DoAStep();
        ASSERT_FALSE(StepList_Holds(r.back));
        g_ended.clear();
        row.change(r);
        DoAStep();
        row.check(r);
    }
    r.Free(room);
}

// The middle instance's animation end moves the other two: the one behind
// it takes its new previous position in the same walk, the one in front of
// it in the next.
TEST_F(StepTest, AnAnimationEndMovingOthersKeepsTheWalkOrder)
{
    static StillRoom r;
    r.Make(room);
    DoAStep();
    Step_Hooks().animationEnd = [](CInstance*) {
        for (CInstance* inst : {r.front, r.back}) inst->SetPosition(inst->m_x + 1, inst->m_y);
    };
    DoAStep();
    EXPECT_EQ(r.front->m_xprevious, 10);
    EXPECT_EQ(r.back->m_xprevious, 11);
    DoAStep();
    EXPECT_EQ(r.front->m_xprevious, 11);
    EXPECT_EQ(r.back->m_xprevious, 12);
    r.Free(room);
}

// Another room current: its instances are all walked, still or not.
TEST_F(StepTest, ARoomChangeWalksTheNewRoomWhole)
{
    StillRoom r;
    r.Make(room);
    DoAStep();
    CRoom other;
    for (CInstance* inst : {r.front, r.back}) {
        CInstanceList::Remove(&room.m_Active, inst);
        CInstanceList::AddByDepth(&other.m_Active, inst);
    }
    DoAStep();  // room's own walk lets the two go
    for (CInstance* inst : {r.front, r.back}) {
        ASSERT_FALSE(StepList_Holds(inst));
        inst->m_x = 90;  // written behind the set's back: only a whole walk sees it
    }
    g_RunRoom = &other;
    DoAStep();
    EXPECT_EQ(r.front->m_xprevious, 90);
    EXPECT_EQ(r.back->m_xprevious, 90);
    for (CInstance* inst : {r.front, r.back}) {
        CInstanceList::Remove(&other.m_Active, inst);
        CInstanceList::AddByDepth(&room.m_Active, inst);
    }
    g_RunRoom = &room;
    r.Free(room);
}

TEST_F(StepTest, AQueuedGameChangeEndsTheLoop)
{
    Runner_QueueGameChange("other.win", "", "");
    Mainloop_Process();
    EXPECT_EQ(g_Running, 0);
    EXPECT_EQ(g_NewRoom, kRoomChangeGame);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "debugtick"), 0);
    std::string game, back, save;
    EXPECT_TRUE(Runner_TakeGameChange(&game, &back, &save));
    EXPECT_EQ(game, "other.win");
}

namespace {
TEST_F(StepTest, AnimationMovesByTheSpritesSpeedTypeInVersion2Games)
{
    StillRoom still;
    still.Make(room);
    struct Case {
        bool version2;
        int32_t speedType;
        float spriteSpeed;
        double timerRate;
        float step;  // the index move of an image speed of 0.5
    };
    const Case cases[] = {
        {false, 0, 30.0f, 60.0, 0.5f},   // older games: the image speed itself
        {true, 1, 2.0f, 60.0, 1.0f},     // frames per game frame
        {true, 0, 30.0f, 60.0, 0.25f},   // frames per second at the timer's rate
        {true, 0, 15.0f, 30.0, 0.25f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.step);
        g_GameHeader.version2 = k.version2;
        still.sprite->m_playbackSpeedType = k.speedType;
        still.sprite->m_playbackSpeed = k.spriteSpeed;
        g_FrameRateTimer.SetFrameRate(k.timerRate);
        still.front->m_imageIndex = 0;
        still.front->m_imageSpeed = 0.5f;
        Instance_AdvanceAnimation(still.front);
        EXPECT_FLOAT_EQ(still.front->m_imageIndex, k.step);
    }
    g_GameHeader.version2 = false;
    g_FrameRateTimer.SetFrameRate(0.0);
    still.Free(room);
}
}  // namespace
