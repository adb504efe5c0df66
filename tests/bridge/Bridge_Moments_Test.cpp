// Timeline moments and the creation code of rooms and placed instances.
#include <gtest/gtest.h>

#include <string>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "runtime/Script_Frame.h"
#include "world/Frame_RateTimer.h"

namespace {

using namespace bridge;

struct MomentsTest : BridgeTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({});
    }
};

TEST_F(MomentsTest, IntroMomentsSetTheirVariablesAndPlayTheirSounds)
{
    const struct {
        PFUNC_EVENT moment;
        OwnName variable;
        const char* value;
        const char* log;
    } cases[] = {
        {Timeline_tml_intro_0, OWN_event, "1", ""},
        {Timeline_tml_intro_1, OWN_event, "2", ""},
        {Timeline_tml_intro_2, OWN_event, "3", "audio_play_sound(0, 100, false)"},
        {Timeline_tml_intro_3, OWN_event, "4", "audio_play_sound(8, 100, false); audio_play_sound(3, 100, false)"},
        {Timeline_tml_intro_4, OWN_shake, "0", ""},
    };
    for (const auto& c : cases) {
        fakes.Clear();
        c.moment(self, self);
        EXPECT_EQ(Own(c.variable), c.value);
        EXPECT_EQ(fakes.Log(), c.log);
    }
    EXPECT_EQ(Own(OWN_lx), "0");
    EXPECT_EQ(Own(OWN_yspeed), "-8");
    EXPECT_EQ(Own(OWN_frame), "0");
}

TEST_F(MomentsTest, TheLastIntroMomentSetsTheAlarmFromTheRoomSpeed)
{
    const struct {
        double speed;
        int32_t alarm;
    } cases[] = {{60, 36}, {30, 18}};
    for (const auto& c : cases) {
        g_FrameRateTimer.SetFrameRate(c.speed);
        self->SetAlarm(0, -1);
        Timeline_tml_intro_5(self, self);
        EXPECT_EQ(Own(OWN_end_intro), "1");
        EXPECT_EQ(self->GetAlarm(0), c.alarm) << c.speed;
    }
    g_FrameRateTimer.SetFrameRate(60);
}

TEST_F(MomentsTest, VsyncMomentsSwitchTwiceAndEndOnThePlayersValueAsItIs)
{
    const PFUNC_EVENT first[] = {Timeline_tml_fix_vsync_0, Timeline_tml_fix_vsync_1, Timeline_tml_fix_vsync_2,
                                 Timeline_tml_fix_vsync_3};
    fakes.Clear();
    for (PFUNC_EVENT m : first) m(self, self);
    EXPECT_EQ(fakes.Log(), "display_reset(0, 1); display_reset(0, 0); display_reset(0, 1); display_reset(0, 0)");

    const struct {
        const char* kind;
        void (*make)(RValue*);
        const char* log;
    } cases[] = {
        {"number", [](RValue* v) { RValue_InitReal(v, 0.75); }, "display_reset(0, 0.75)"},
        {"text", [](RValue* v) { RValue_InitString(v, "on"); }, "display_reset(0, \"on\")"},
        {"bool", [](RValue* v) { RValue_InitBool(v, true); }, "display_reset(0, true)"},
        {"undefined", [](RValue* v) { RValue_SetUndefined(v); }, "display_reset(0, undefined)"},
    };
    for (const auto& c : cases) {
        Temp vsync;
        c.make(&vsync.value);
        Global_Set(OWN_vsync, &vsync.value);
        fakes.Clear();
        Timeline_tml_fix_vsync_4(self, self);
        EXPECT_EQ(fakes.Log(), c.log) << c.kind;
    }
}

TEST_F(MomentsTest, RoomCreationCodes)
{
    const struct {
        PFUNC_EVENT unit;
        bool f2;
        const char* log;
    } cases[] = {
        {lxs_Room_rm_initializer_Create, true, "keyboard_check_pressed(113); room_goto(1)"},
        {lxs_Room_rm_initializer_Create, false, "keyboard_check_pressed(113)"},
        {lxs_Room_rm_return_Create, false, "room_goto(3)"},
        {lxs_Room_rm_test_Create, false, ""},
    };
    for (const auto& c : cases) {
        fakes.answers["keyboard_check_pressed"] = [f2 = c.f2](RValue& r, int, RValue*) { RValue_InitBool(&r, f2); };
        fakes.Clear();
        c.unit(self, self);
        EXPECT_EQ(fakes.Log(), c.log);
        EXPECT_EQ(g_ScriptFrameHead, nullptr);
    }
}

TEST_F(MomentsTest, TheEmptyRoomCodeLinksNoFrame)
{
    // Any unit that links a frame shows it to a built-in it calls; the empty
    // one calls nothing and links nothing, so the chain stays as it was.
    ScriptFrame outer;
    ScriptFrame_Push(&outer, "outer");
    const char* seen = nullptr;
    fakes.answers["room_goto"] = [&seen](RValue&, int, RValue*) { seen = g_ScriptFrameHead->name; };
    lxs_Room_rm_return_Create(self, self);
    EXPECT_STREQ(seen, "lxs_Room_rm_return_Create");
    lxs_Room_rm_test_Create(self, self);
    EXPECT_EQ(g_ScriptFrameHead, &outer);
    ScriptFrame_Pop(&outer);
}

TEST_F(MomentsTest, InstanceCreationCodesSetTheirOptions)
{
    const struct {
        PFUNC_EVENT unit;
        const char* values;  // ID gr tp time start_time symbol
    } cases[] = {
        {lxs_RoomCC_rm_TestRoom_0_Create, "1 - - - - -"},     {lxs_RoomCC_rm_TestRoom_1_Create, "1 - - - - -"},
        {lxs_RoomCC_rm_TestRoom_2_Create, "- -1 - - - -"},    {lxs_RoomCC_rm_TestRoom_3_Create, "1 - - - - -"},
        {lxs_RoomCC_rm_TestRoom_4_Create, "1 - - - - -"},     {lxs_RoomCC_rm_TestRoom_5_Create, "- - 1 - - -"},
        {lxs_RoomCC_rm_TestRoom_6_Create, "1 - - - - -"},     {lxs_RoomCC_rm_TestRoom_7_Create, "- -1 1 - - -"},
        {lxs_RoomCC_rm_TestRoom_8_Create, "- - - 1 0.5 -"},   {lxs_RoomCC_rm_TestRoom_9_Create, "- - - - - 3"},
        {lxs_RoomCC_rm_TestRoom_10_Create, "- - - - - 6"},    {lxs_RoomCC_rm_GuitarLevel_0_Create, "1 - - - - -"},
        {lxs_RoomCC_rm_GuitarLevel_1_Create, "1 - - - - -"},  {lxs_RoomCC_rm_GuitarLevel_2_Create, "1 - - - - -"},
        {lxs_RoomCC_rm_GuitarLevel_3_Create, "- - - 1 - -"},  {lxs_RoomCC_rm_GuitarLevel_4_Create, "- - - 1 - -"},
        {lxs_RoomCC_rm_GuitarLevel_5_Create, "- - - 1 - -"},
    };
    const OwnName options[] = {OWN_ID, OWN_gr, OWN_tp, OWN_time, OWN_start_time, OWN_symbol};
    for (const auto& c : cases) {
        delete self;
        self = new CInstance(0, 0, 100001, -1, false);
        Temp unset(-99);
        for (OwnName v : options) Own_Set(self, v, &unset.value);
        c.unit(self, self);
        std::string values;
        for (OwnName v : options) values += (values.empty() ? "" : " ") + (Own(v) == "-99" ? std::string("-") : Own(v));
        EXPECT_EQ(values, c.values);
    }
}

TEST_F(MomentsTest, ANumberReplacingATextReleasesTheText)
{
    Temp text("held");
    Own_Set(self, OWN_ID, &text.value);
    StringRef* held = self->SlotByIndex(OWN_ID)->pStr;
    const int32_t before = held->m_refCount;
    lxs_RoomCC_rm_TestRoom_0_Create(self, self);
    EXPECT_EQ(Own(OWN_ID), "1");
    EXPECT_EQ(held->m_refCount, before - 1);
}

}  // namespace
