// The keyboard and mouse stages: which events reach which instances, in what
// order, from the visible input state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/World_Support.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "world/Instance.h"
#include "shell/Gesture.h"
#include "shell/IO_Events.h"
#include "world/IO_Main.h"
#include "gamedata/Options_Chunk.h"
#include "shell/Window_Main.h"
#include "render/Window_Views.h"
#include "world/Instance_Commands.h"
#include "world/Object_Main.h"

using namespace world_test;

namespace {
enum : int32_t { OBJ_KEYS = 0, OBJ_MOUSE = 1, OBJ_SPAWN = 2 };

// Key event code that creates one more instance of its own object the first time.
int s_spawned = 0;
void SpawnOnce(CInstance* self, CInstance* other)
{
    Record(self, other);
    if (s_spawned++ == 0) Command_CreateInstance(0, 0, OBJ_SPAWN);
}

struct InputEventsTest : WorldTest {
    Image image;
    CRoom* live = nullptr;
    GameOptions savedOptions;

    void SetUp() override
    {
        WorldTest::SetUp();
        const int32_t spawn = code.Add("lxs_spawn", SpawnOnce);
        code.Install();
        savedOptions = g_Options;
        g_Options.collisionTree = false;
        ASSERT_TRUE(Sprite_ResizeList(1));
        // A 20 x 20 box with its origin at the top-left.
        CSprite* s = new CSprite;
        s->m_bbox = {0, 0, 19, 19};
        s->m_frameCount = 1;
        s->m_width = s->m_height = 20;
        Sprite_SetSlot(0, s, "spr_box");
        View_ResetMappings();
        View_SetDisplayInfo(ViewDisplayInfo{640, 480, 640, 480, 1.0f, 1.0f});

        ObjectDef keys("obj_keys");
        for (int t : {EVENT_KEYBOARD, EVENT_KEYPRESS, EVENT_KEYRELEASE})
            for (int sub : {0, 1, int('A'), int('B'), 160}) keys.events.push_back({t, sub, 0});
        ObjectDef mouse("obj_mouse");
        mouse.sprite = 0;
        for (int sub : {0, 1, 3, 4, 5, 7, 10, 11, 12, 13, 50, 53, 54, 56, 60, 61}) mouse.events.push_back({EVENT_MOUSE, sub, 0});
        ObjectDef spawner("obj_spawn");
        spawner.events = {{EVENT_KEYPRESS, 'A', spawn}};
        ASSERT_NO_FATAL_FAILURE(StartOneRoom(image, {keys, mouse, spawner}, &live));
        IO_Init();
        IO_Update();  // the first merge after start takes the visible state as pending
        g_Window.pendingMouseX = g_Window.pendingMouseY = 0;
    }
    void TearDown() override
    {
        IO_End();
        // The mouse stage followed the pointer as a finger: what it tracked
        // goes with the test.
        Gesture_FreeAll();
        g_RunRoom = nullptr;
        delete live;
        live = nullptr;
        Sprite_FreeAll();
        View_SetDisplayInfo(ViewDisplayInfo{});
        g_Options = savedOptions;
        g_GameHeader.version2 = false;
        WorldTest::TearDown();
    }

    CInstance* Make(int32_t object, float x = 0, float y = 0)
    {
        CInstance* inst = Command_CreateInstance(x, y, object);
        EXPECT_NE(inst, nullptr);
        return inst;
    }
    // One frame: the live pointer table is copied, the pending input merged,
    // then the keyboard and mouse stages run.
    static void Frame()
    {
        IO_CopyPointerTable();
        IO_Update();
        HandleKeyboard();
        HandleMouse();
    }
    // The pointer moves there and the move is merged; no event runs.
    static void MoveTo(int x, int y)
    {
        g_Window.pendingMouseX = x;
        g_Window.pendingMouseY = y;
        IO_Update();
        IO_CopyPointerTable();
    }
    static std::vector<std::string> Events(int32_t id)
    {
        std::vector<std::string> out;
        const std::string prefix = std::to_string(id) + ":";
        for (const std::string& line : Log())
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line.substr(prefix.size(), line.find('@') - prefix.size()));
        return out;
    }
};
using Lines = std::vector<std::string>;
}  // namespace

TEST_F(InputEventsTest, KeyboardEventsInKeyOrderThenTheAnyEvents)
{
    CInstance* k = Make(OBJ_KEYS);
    IO_OnKeyDown('B', 0, false);
    Frame();
    EXPECT_EQ(Events(k->m_id), (Lines{"5/66", "9/66", "5/1", "9/1", "10/0"}));
    Log().clear();
    // A pressed and released between two steps counts as held, pressed and released.
    IO_OnKeyDown('A', 0, false);
    IO_OnKeyUp('A', 0);
    IO_OnKeyUp('B', 0);
    Frame();
    EXPECT_EQ(Events(k->m_id), (Lines{"5/65", "9/65", "10/65", "10/66", "5/1", "9/1", "10/1"}));
    Log().clear();
    Frame();
    EXPECT_EQ(Events(k->m_id), (Lines{"5/0", "9/0", "10/0"}));
    Log().clear();
    // The polled left Shift counts as a key held and pressed; codes above 128
    // have no event lists, so only the any-key events fire.
    IO_SetPoll(nullptr);
    IOPoll poll = {[](int vk) { return vk == 160; }, [](int* x, int* y) { *x = *y = 0; }};
    IO_SetPoll(&poll);
    Frame();
    IO_SetPoll(nullptr);
    EXPECT_EQ(Events(k->m_id), (Lines{"5/1", "9/1", "10/0"}));
}

TEST_F(InputEventsTest, InstancesCreatedDuringAPassAreNotReached)
{
    s_spawned = 0;
    Make(OBJ_SPAWN);
    IO_OnKeyDown('A', 0, false);
    Frame();
    EXPECT_EQ(Log().size(), 1u);  // the instance made by the press is not reached by it
    IO_OnKeyUp('A', 0);
    IO_OnKeyDown('A', 0, false);
    Log().clear();
    Frame();
    EXPECT_EQ(Log().size(), 2u);  // the next press reaches both
}

TEST_F(InputEventsTest, ClickOnAnInstanceFiresItsMouseEvents)
{
    CInstance* hit = Make(OBJ_MOUSE, 100, 100);
    CInstance* miss = Make(OBJ_MOUSE, 300, 300);
    MoveTo(105, 110);
    IO_OnMouseDown(1, 105, 110);
    Frame();
    // Version 1: held events first, then the press events.
    EXPECT_EQ(Events(hit->m_id), (Lines{"6/0", "6/50", "6/4", "6/12", "6/53", "6/10"}));
    EXPECT_EQ(Events(miss->m_id), (Lines{"6/50", "6/12", "6/53"}));
    Log().clear();
    IO_OnMouseUp(1, 105, 110);
    Frame();
    EXPECT_EQ(Events(hit->m_id), (Lines{"6/3", "6/7", "6/13", "6/56"}));
    EXPECT_EQ(Events(miss->m_id), (Lines{"6/13", "6/56"}));
    Log().clear();
    // Version 2: the held events after the press events; two buttons make two any-press events.
    g_GameHeader.version2 = true;
    IO_OnMouseDown(1, 105, 110);
    IO_OnMouseDown(2, 105, 110);
    Frame();
    EXPECT_EQ(Events(hit->m_id), (Lines{"6/4", "6/12", "6/53", "6/5", "6/12", "6/54", "6/0", "6/50", "6/1"}));
    Log().clear();
    // Wheel events reach every instance.
    IO_OnWheelUp(0, 0, 0, nullptr);
    Frame();
    EXPECT_EQ(Events(miss->m_id), (Lines{"6/50", "6/60"}));
    EXPECT_EQ(IO_MouseRoomX(), 105);
    EXPECT_EQ(IO_MouseRoomY(), 110);
}

TEST_F(InputEventsTest, EnterAndLeaveFollowThePointer)
{
    MoveTo(5, 5);
    CInstance* a = Make(OBJ_MOUSE, 0, 0);
    CInstance* b = Make(OBJ_MOUSE, 200, 0);
    Frame();
    // The first step inside a new instance enters it; the one outside gets no leave.
    EXPECT_EQ(Events(a->m_id), (Lines{"6/3", "6/10"}));
    EXPECT_EQ(Events(b->m_id), Lines{});
    Log().clear();
    Frame();
    EXPECT_EQ(Events(a->m_id), (Lines{"6/3"}));  // still inside: nothing new
    Log().clear();
    MoveTo(205, 5);
    Frame();
    EXPECT_EQ(Events(a->m_id), (Lines{"6/11"}));
    EXPECT_EQ(Events(b->m_id), (Lines{"6/3", "6/10"}));
    EXPECT_EQ(a->m_mouseOverState, (3 << 2) | 2);
}
