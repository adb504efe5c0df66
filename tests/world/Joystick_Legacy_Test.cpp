// The joystick stage: the legacy joysticks' Mouse sub-events are raised only
// in a game whose objects have some of them, never with "-nodirectinput", and
// follow the stick and the first eight buttons of a joystick that answers.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Platform_Gamepad.h"
#include "support/World_Support.h"
#include "world/Event_Perform.h"
#include "world/Joystick_Legacy.h"

using namespace world_test;

namespace {

std::vector<int32_t> s_fired;
void Record(int32_t subType) { s_fired.push_back(subType); }

struct JoystickStageTest : WorldTest {
    int32_t stick = -1;
    void SetUp() override
    {
        WorldTest::SetUp();
        s_fired.clear();
        Joystick_Reset();
        ASSERT_TRUE(Platform_GamepadStart());
        stick = Platform_GamepadAttachVirtual(false, 10, 2, 0, 7, 8, "Legacy");
        ASSERT_GE(stick, 0);
    }
    void TearDown() override
    {
        Platform_GamepadDetachVirtual(stick);
        Platform_GamepadStop();
        Joystick_Reset();
        WorldTest::TearDown();
    }
    void LoadObjects(std::vector<EventDef> events)
    {
        Image im;
        ObjectDef o{"obj_o"};
        o.events = std::move(events);
        std::vector<uint32_t> recs = {WriteObject(im, o)};
        ASSERT_TRUE(Object_Load(WriteObjectChunk(im, recs))) << Loader_FailureText();
        ObjectLists_Build();
    }
};

TEST_F(JoystickStageTest, SubEventsFollowTheStickAndButtons)
{
    LoadObjects({{6, 36, 0}});  // any one joystick event makes the stage look
    Platform_GamepadSetVirtualAxis(stick, 0, 32767);   // right
    Platform_GamepadSetVirtualAxis(stick, 1, -32768);  // up
    Platform_GamepadSetVirtualButton(stick, 1, true);  // button 2
    Platform_GamepadSetVirtualButton(stick, 8, true);  // button 9: not an event
    Platform_GamepadPoll();
    Joystick_HandleStep(false, Record);
    EXPECT_EQ(Joystick_Presence(), kJoystickOne);
    EXPECT_EQ(s_fired, (std::vector<int32_t>{17, 18, 22}));

    s_fired.clear();
    Joystick_HandleStep(true, Record);
    EXPECT_TRUE(s_fired.empty());
}

TEST_F(JoystickStageTest, NothingIsPolledWithoutObjectsThatWantIt)
{
    LoadObjects({{6, 0, 0}, {6, 20, 0}, {6, 35, 0}});  // no joystick sub-event among them
    Platform_GamepadSetVirtualButton(stick, 0, true);
    Platform_GamepadPoll();
    Joystick_HandleStep(false, Record);
    EXPECT_TRUE(s_fired.empty());
    EXPECT_EQ(Joystick_Presence(), kJoystickRescan);  // not even looked for
}

}  // namespace
