// The gesture recogniser over fingers and a clock of the test's own: taps
// with and without the tap count, double taps, drags and flicks, pinches and
// rotations, the instances each event reaches (under the point, then the
// global form on every instance that has it), the event maps' values and
// their lifetime, and nothing at all for games without the version-2 flag.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "gamedata/Options_Chunk.h"
#include "library/ds/Ds_Map.h"
#include "render/Window_Views.h"
#include "runtime/Timing.h"
#include "shell/Gesture.h"
#include "support/Values.h"
#include "support/World_Support.h"
#include "world/Instance_Commands.h"
#include "world/Variable_Globals.h"

using namespace world_test;

namespace {

enum : int32_t { OBJ_TOUCH = 0, OBJ_GLOBAL = 1 };
constexpr double kDpi = 100.0;  // 10 pixels are 0.1 inch, the default distances
constexpr int64_t kStep = 16000;

struct Finger {
    bool down = false;
    int32_t x = 0, y = 0;
};
Finger s_fingers[10];
int64_t s_now = 0;

bool FakeDown(int32_t t) { return s_fingers[t].down; }
void FakePosition(int32_t t, int32_t* x, int32_t* y)
{
    *x = s_fingers[t].x;
    *y = s_fingers[t].y;
}
double FakeDpi() { return kDpi; }
int64_t FakeNow() { return s_now; }

bool MapValue(int32_t map, const char* key, double* out)
{
    CDS_Map* m = DsMap_Get(map);
    if (!m) return false;
    RValue k = testvalue::Str(key);
    CDS_MapEntry* e = m->Find(&k);
    RValue_Free(&k);
    if (!e) return false;
    *out = e->value.val;
    return true;
}

// One performed gesture event: who got it, which, and its map's values.
struct Seen {
    int32_t instance;
    int32_t subType;
    int32_t map;
    std::map<std::string, double> values;
};
std::vector<Seen>& SeenEvents()
{
    static std::vector<Seen> seen;
    return seen;
}
const char* const kKeys[] = {"gesture", "touch", "posX", "posY", "rawposX", "rawposY", "rawdiffX", "rawdiffY",
                             "rawstartposX", "rawstartposY", "tapcount", "isflick", "touch1", "touch2",
                             "rawmidpointX", "rawmidpointY", "relativescale", "absolutescale", "rawpivotX",
                             "rawpivotY", "relativeangle", "absoluteangle", "rawposX2"};

void RecordGesture(CInstance* self, CInstance*)
{
    Seen s{self->m_id, g_CurrentEventState.eventNumber, Gesture_CurrentMap(), {}};
    EXPECT_EQ(g_PendingBuiltins.eventData, Gesture_CurrentMap());
    for (const char* key : kKeys) {
        double v = 0;
        if (MapValue(Gesture_CurrentMap(), key, &v)) s.values[key] = v;
    }
    SeenEvents().push_back(s);
}

const GestureInput kFakeInput = {FakeDown, FakePosition, FakeDpi, FakeDpi};
const TimingHooks kFakeClock = {FakeNow, nullptr, nullptr};

struct GestureTest : WorldTest {
    CRoom* live = nullptr;
    GameOptions savedOptions;
    CInstance* box = nullptr;     // 20 x 20 at (100, 100)
    CInstance* watcher = nullptr; // global events only

    void SetUp() override
    {
        WorldTest::SetUp();
        const int32_t rec = code.Add("lxs_gesture", RecordGesture);
        code.Install();
        savedOptions = g_Options;
        g_Options.collisionTree = false;
        g_GameHeader.version2 = true;
        ASSERT_TRUE(Sprite_ResizeList(1));
        CSprite* s = new CSprite;
        s->m_bbox = {0, 0, 19, 19};
        s->m_frameCount = 1;
        s->m_width = s->m_height = 20;
        Sprite_SetSlot(0, s, "spr_box");
        View_ResetMappings();
        View_SetDisplayInfo(ViewDisplayInfo{640, 480, 640, 480, 1.0f, 1.0f});

        Image image;
        ObjectDef touch("obj_touch");
        touch.sprite = 0;
        for (int t = 0; t <= 12; ++t) touch.events.push_back({EVENT_GESTURE, t, rec});
        ObjectDef global("obj_global");
        for (int t = 64; t <= 76; ++t) global.events.push_back({EVENT_GESTURE, t, rec});
        ASSERT_NO_FATAL_FAILURE(StartOneRoom(image, {touch, global}, &live));
        box = Command_CreateInstance(100, 100, OBJ_TOUCH);
        watcher = Command_CreateInstance(0, 0, OBJ_GLOBAL);
        ASSERT_TRUE(box && watcher);

        for (Finger& f : s_fingers) f = Finger();
        s_now = 1000000;
        Gesture_SetInput(&kFakeInput);
        Timing_SetHooks(&kFakeClock);
        SeenEvents().clear();
    }
    void TearDown() override
    {
        Gesture_FreeAll();
        Gesture_SetInput(nullptr);
        Timing_SetHooks(nullptr);
        Gesture_ResetSettings();
        g_RunRoom = nullptr;
        delete live;
        live = nullptr;
        Sprite_FreeAll();
        View_SetDisplayInfo(ViewDisplayInfo{});
        g_Options = savedOptions;
        g_GameHeader.version2 = false;
        WorldTest::TearDown();
    }

    static void Down(int t, int32_t x, int32_t y) { s_fingers[t] = {true, x, y}; }
    static void Up(int t) { s_fingers[t].down = false; }
    static void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            s_now += kStep;
            Gesture_Update();
        }
    }
    // "sub-type" per event the box got, and "g<sub-type>" per global one.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const Seen& s : SeenEvents())
            out.push_back((s.instance == watcher->m_id ? "g" : "") + std::to_string(s.subType));
        return out;
    }
    // The events the box got, in order.
    std::vector<Seen> Local() const
    {
        std::vector<Seen> out;
        for (const Seen& s : SeenEvents())
            if (s.instance == box->m_id) out.push_back(s);
        return out;
    }
};
using Lines = std::vector<std::string>;

TEST(GestureSubTypes, LocalAndGlobalFormsOfTheThirteenGestures)
{
    const struct {
        int32_t gesture;
        int32_t local, global;
    } cases[] = {{0, 0, 64}, {5, 5, 69}, {12, 12, 76}, {-1, -1, -1}, {13, -1, -1}, {64, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Gesture_SubTypeFor(c.gesture, false), c.local) << c.gesture;
        EXPECT_EQ(Gesture_SubTypeFor(c.gesture, true), c.global) << c.gesture;
    }
}

TEST_F(GestureTest, TapsAreReportedAtOnceWithAGrowingCountAndASecondPressAlsoDoubleTaps)
{
    Down(0, 105, 106);
    Step(2);
    Up(0);
    Step();
    EXPECT_EQ(Names(), (Lines{"0", "g64"}));
    Down(0, 107, 106);  // within time and 0.02 inch of the first press
    Step();
    Up(0);
    Step();
    EXPECT_EQ(Names(), (Lines{"0", "g64", "0", "g64", "1", "g65"}));
    const std::vector<Seen> local = Local();
    ASSERT_EQ(local.size(), 3u);
    EXPECT_EQ(local[0].values.at("tapcount"), 1);
    EXPECT_EQ(local[0].values.at("rawposX"), 105);
    EXPECT_EQ(local[0].values.at("rawposY"), 106);
    EXPECT_EQ(local[0].values.at("posX"), 105);  // no views: the room point is the window point
    EXPECT_EQ(local[0].values.at("touch"), 0);
    EXPECT_EQ(local[1].values.at("tapcount"), 2);
    EXPECT_EQ(local[1].values.at("rawposX"), 107);
    EXPECT_EQ(local[1].values.count("tapcount"), 1u);
    EXPECT_EQ(local[2].values.count("tapcount"), 0u);  // the double tap's own map
    EXPECT_EQ(local[2].values.at("rawstartposX"), 107);
    // The tap gesture outlives the double-tap time and then ends quietly.
    Step(10);
    EXPECT_EQ(SeenEvents().size(), 6u);
}

TEST_F(GestureTest, WithoutTheTapCountATapWaitsForTheDoubleTapTime)
{
    Gesture_Settings().tapCount = 0;
    Down(0, 105, 105);
    Step();
    Up(0);
    Step();
    Step(6);  // 96 ms of the 100 ms
    EXPECT_TRUE(Names().empty());
    Step();
    EXPECT_EQ(Names(), (Lines{"0", "g64"}));
    EXPECT_EQ(Local()[0].values.at("tapcount"), 1);
    SeenEvents().clear();

    // A second press in time and near: only the double tap.
    Step(10);
    Down(0, 105, 105);
    Step();
    Up(0);
    Step();
    Down(0, 108, 105);
    Step();
    Up(0);
    Step(10);
    EXPECT_EQ(Names(), (Lines{"1", "g65"}));
    SeenEvents().clear();

    // A second press too far away reports the tap, at the new press (outside
    // the box), and starts anew.
    Down(0, 105, 105);
    Step();
    Up(0);
    Step();
    Down(0, 160, 105);
    Step();
    EXPECT_EQ(Names(), (Lines{"g64"}));
    EXPECT_EQ(SeenEvents()[0].values.at("rawposX"), 160);
}

TEST_F(GestureTest, AFingerHeldStillBecomesADragAndAFastReleaseFlicks)
{
    Down(0, 110, 110);
    Step();
    Step(10);  // 160 ms: still waiting
    EXPECT_TRUE(Names().empty());
    Step();
    EXPECT_EQ(Names(), (Lines{"2", "g66"}));
    EXPECT_EQ(Local()[0].values.at("rawposX"), 110);
    Step();  // no movement, no dragging
    EXPECT_EQ(SeenEvents().size(), 2u);
    // Dragging reaches the box although the finger has left it: the drag's
    // instances are fixed at its start.
    Down(0, 170, 110);
    Step();
    Down(0, 230, 110);
    Step();
    Up(0);
    Step();
    EXPECT_EQ(Names(), (Lines{"2", "g66", "3", "g67", "3", "g67", "4", "g68", "5", "g69"}));
    const std::vector<Seen> local = Local();
    EXPECT_EQ(local[1].values.at("rawdiffX"), 60);
    EXPECT_EQ(local[1].values.at("rawstartposX"), 110);
    EXPECT_EQ(local[3].values.at("isflick"), 1);  // 60 pixels in 16 ms: 37.5 inches a second
    EXPECT_EQ(local[3].values.at("rawposX"), 230);
}

TEST_F(GestureTest, ASlowDragEndsWithoutAFlick)
{
    Down(0, 105, 105);
    Step();
    Down(0, 125, 105);  // 0.2 inch at once: a drag before the drag time
    Step();
    Down(0, 126, 105);
    Step();
    Up(0);
    Step();
    EXPECT_EQ(Names(), (Lines{"2", "g66", "3", "g67", "4", "g68"}));
    EXPECT_EQ(Local()[2].values.at("isflick"), 0);
    EXPECT_EQ(Local()[0].values.at("rawposX"), 105);  // drag start reports its start point
}

TEST_F(GestureTest, APressOutsideEveryShapeReachesOnlyTheGlobalEvents)
{
    Down(0, 300, 300);
    Step();
    Up(0);
    Step();
    EXPECT_EQ(Names(), (Lines{"g64"}));
}

TEST_F(GestureTest, TwoFingersMovingApartPinchAndReportTheirScales)
{
    CInstance* middle = Command_CreateInstance(240, 190, OBJ_TOUCH);  // under the midpoint
    ASSERT_NE(middle, nullptr);
    Down(0, 200, 200);
    Down(1, 300, 200);
    Step();
    Down(0, 180, 200);
    Down(1, 320, 200);
    Step();  // the pinch is found
    Step();  // and starts
    Down(0, 160, 200);
    Down(1, 340, 200);
    Step();
    Down(0, 170, 200);
    Down(1, 330, 200);
    Step();
    Up(0);
    Step();
    std::vector<Seen> pinch;
    for (const Seen& s : SeenEvents())
        if (s.instance == middle->m_id) pinch.push_back(s);
    ASSERT_EQ(pinch.size(), 4u);
    const struct {
        int32_t subType;
        double relative, absolute;
    } expected[] = {{6, 1, 1}, {8, 1.8 / 1.4, 1.8 / 1.4}, {7, 1.6 / 1.8, 1.6 / 1.4}, {9, 1, 1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pinch[i].subType, expected[i].subType) << i;
        EXPECT_NEAR(pinch[i].values.at("relativescale"), expected[i].relative, 1e-5) << i;
        EXPECT_NEAR(pinch[i].values.at("absolutescale"), expected[i].absolute, 1e-5) << i;
        EXPECT_EQ(pinch[i].values.at("rawmidpointX"), 250) << i;  // fixed at the start
        EXPECT_EQ(pinch[i].values.at("touch1"), 0) << i;
        EXPECT_EQ(pinch[i].values.at("touch2"), 1) << i;
    }
    EXPECT_EQ(pinch[1].values.at("rawposX2"), 340);
    // The global forms came too, in the same order.
    std::vector<int32_t> globals;
    for (const Seen& s : SeenEvents())
        if (s.instance == watcher->m_id && s.subType >= 70 && s.subType <= 73) globals.push_back(s.subType);
    EXPECT_EQ(globals, (std::vector<int32_t>{70, 72, 71, 73}));
}

TEST_F(GestureTest, ARotationNeedsTheRotateTimeOfHistoryBeforeItStarts)
{
    // Finger 1 circles finger 0 by 3 degrees a step from the first step on.
    const double kRadius = 100;
    auto place = [&](int step) {
        const double a = step * 3.0 / 57.29577951308232;
        Down(1, 300 + int32_t(std::lround(kRadius * std::cos(a))), 300 + int32_t(std::lround(kRadius * std::sin(a))));
    };
    Down(0, 300, 300);
    place(0);
    int firstStart = -1;
    std::vector<Seen> rotate;
    for (int step = 1; step <= 16; ++step) {
        place(step);
        Step();
        for (const Seen& s : SeenEvents())
            if (s.instance == watcher->m_id && s.subType >= 74 && s.subType <= 76) rotate.push_back(s);
        if (firstStart < 0 && !rotate.empty()) firstStart = step;
        SeenEvents().clear();
    }
    // Found once 160 ms of samples exist (step 11), started the step after.
    EXPECT_EQ(firstStart, 12);
    ASSERT_GE(rotate.size(), 2u);
    EXPECT_EQ(rotate[0].subType, 74);
    EXPECT_EQ(rotate[0].values.at("relativeangle"), 0);
    EXPECT_EQ(rotate[0].values.at("rawpivotX"), 300 + (rotate[0].values.at("rawposX2") - 300) / 2);
    EXPECT_EQ(rotate[1].subType, 75);
    // The angle is measured from the y axis, so turning towards +y lowers it.
    EXPECT_NEAR(rotate[1].values.at("relativeangle"), -3, 0.6);
    EXPECT_NEAR(rotate[1].values.at("absoluteangle"), rotate[1].values.at("relativeangle"), 1e-4);
    Up(1);
    Step();
    bool ended = false;
    for (const Seen& s : SeenEvents()) ended = ended || (s.instance == watcher->m_id && s.subType == 76);
    EXPECT_TRUE(ended);
}

TEST_F(GestureTest, FingersHeldStillNeitherPinchNorRotate)
{
    Down(0, 200, 200);
    Down(1, 300, 200);
    Step(20);
    for (const Seen& s : SeenEvents()) EXPECT_TRUE(s.subType == 2 || s.subType == 66) << s.subType;
}

TEST_F(GestureTest, EventMapsLiveUntilTheNextUpdateAndEventDataIsNoneOutsideEvents)
{
    Down(0, 105, 105);
    Step();
    Up(0);
    Step();
    ASSERT_EQ(Local().size(), 1u);
    const int32_t first = Local()[0].map;
    EXPECT_EQ(SeenEvents()[1].map, first);  // the global form reads the same map
    EXPECT_EQ(Gesture_CurrentMap(), -1);
    EXPECT_EQ(g_PendingBuiltins.eventData, -1);
    EXPECT_TRUE(DsMap_IsLive(first));
    Step();
    EXPECT_FALSE(DsMap_IsLive(first));
    Step(8);  // past the double-tap time: the next press is a new tap
    SeenEvents().clear();
    Down(0, 105, 105);
    Step();
    Up(0);
    Step();
    ASSERT_EQ(Local().size(), 1u);
    EXPECT_TRUE(DsMap_IsLive(Local()[0].map));
    Gesture_FreeAll();
    EXPECT_FALSE(DsMap_IsLive(Local()[0].map));
}

TEST_F(GestureTest, HitTestAppendsOnlyNewInstances)
{
    CInstance* other = Command_CreateInstance(110, 110, OBJ_TOUCH);
    ASSERT_NE(other, nullptr);
    std::vector<int32_t> ids{7};
    Gesture_HitTest(0, 115, 115, ids, true);
    EXPECT_EQ(ids, (std::vector<int32_t>{7, box->m_id, other->m_id}));
    Gesture_HitTest(3, 115, 115, ids, true);
    EXPECT_EQ(ids.size(), 3u);
    Gesture_HitTest(0, 105, 105, ids, false);
    EXPECT_EQ(ids, (std::vector<int32_t>{box->m_id}));
    Gesture_HitTest(64, 105, 105, ids, false);  // the watcher has no shape
    EXPECT_TRUE(ids.empty());
}

TEST_F(GestureTest, GamesWithoutTheVersion2FlagHaveNoGestures)
{
    g_GameHeader.version2 = false;
    Down(0, 105, 105);
    Step(12);
    Up(0);
    Step(3);
    EXPECT_TRUE(SeenEvents().empty());
}

}  // namespace
