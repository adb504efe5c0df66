// The hero's skin script, its Alarm 0, the dust piece without a hero and the
// kill zone's fading, against recording fakes of the built-ins they call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "world/Room_Switch.h"

namespace {

using namespace bridge;

struct GameplayUnitsTest : BridgeTest {
    int32_t previousRoom = 0;
    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({});
        previousRoom = g_RoomIndex;
    }
    void TearDown() override
    {
        g_RoomIndex = previousRoom;
        BridgeTest::TearDown();
    }
    std::string Builtin(BuiltinVariable v, int32_t index = ARRAY_INDEX_NONE)
    {
        Temp t;
        Builtin_Get(self, v, index, &t.value);
        return builtinfakes::Printed(&t.value);
    }
};

TEST_F(GameplayUnitsTest, SkinsFallBackToTheFirstOutsideTheirRange)
{
    Global_SetReal(OWN_spr_player, 2);
    const struct {
        std::vector<double> args;
        const char* sprites;  // standing, running, jumping, falling
    } cases[] = {
        {{}, "13 14 15 16"},   // global.spr_player
        {{3}, "17 18 19 20"},  {{1.9}, "9 10 11 12"}, {{4}, "5 6 7 8"},
        {{-1}, "5 6 7 8"},     {{0}, "5 6 7 8"},      {{1, 2}, "13 14 15 16"},  // two arguments: the global
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunScript(lxs_Script_scr_player_sprites, c.args), "0");
        EXPECT_EQ(Own(OWN_player_stand) + " " + Own(OWN_player_run) + " " + Own(OWN_player_jump) + " " +
                      Own(OWN_player_fall),
                  c.sprites)
            << c.args.size();
        EXPECT_EQ(Own(OWN_spr_max), "4");
    }
}

TEST_F(GameplayUnitsTest, AlarmZeroCountsTheAttemptAndRaisesTheRestartUnlessWon)
{
    for (int i = 0; i < 3; ++i) {
        Temp sound(double(10 + i));
        Global_SetElement(OWN_aud, i, &sound.value);
    }
    Global_SetReal(OWN_snd_length, 2);  // only the listed length is stopped
    Global_SetReal(OWN_attempts, 1);
    Global_SetReal(OWN_restart, 0);
    Global_SetReal(OWN_won, 0);
    lxs_Object_obj_player_Alarm_0(self, self);
    EXPECT_EQ(CallsOf({"audio_stop_sound"}), "audio_stop_sound(10); audio_stop_sound(11)");
    EXPECT_EQ(Global(OWN_attempts) + " " + Global(OWN_restart) + " " + Builtin(VAR_alarm, 2), "2 1 3");

    fakes.Clear();
    Global_SetReal(OWN_restart, 0);
    Global_SetReal(OWN_won, 1);
    lxs_Object_obj_player_Alarm_0(self, self);
    EXPECT_EQ(CallsOf({"audio_stop_sound"}), "");
    EXPECT_EQ(Global(OWN_attempts) + " " + Global(OWN_restart), "3 0");
}

TEST_F(GameplayUnitsTest, DustWithoutAHeroDriftsByNothing)
{
    fakes.AnswerReal("instance_exists", 0);
    fakes.AnswerReal("random_range", 0.7);
    lxs_Object_obj_pixel_walk_Create_0(self, self);
    EXPECT_EQ(Own(OWN_xdir) + " " + Own(OWN_ydir), "0 0");
    EXPECT_EQ(Own(OWN_scale) + " " + Builtin(VAR_image_xscale) + " " + Builtin(VAR_depth), "0.7 0.7 -9");
}

TEST_F(GameplayUnitsTest, KillZonesHideOutsideTestRunsAndFadeByDistanceInThem)
{
    g_RoomIndex = 5;
    lxs_Object_obj_killzone_Create_0(self, self);
    EXPECT_EQ(Builtin(VAR_image_alpha) + " " + Builtin(VAR_depth), "0 -12");
    fakes.AnswerReal("distance_to_object", 60);
    lxs_Object_obj_killzone_Step_0(self, self);
    EXPECT_EQ(Builtin(VAR_image_alpha), "0") << "no fading outside the editor's room";

    g_RoomIndex = 4;
    Temp one(1);
    Builtin_Set(self, VAR_image_alpha, ARRAY_INDEX_NONE, &one.value);
    lxs_Object_obj_killzone_Create_0(self, self);
    EXPECT_EQ(Builtin(VAR_image_alpha), "1");
    const char* alphas[] = {"0.95", "0.905", "0.8645"};
    for (const char* a : alphas) {
        lxs_Object_obj_killzone_Step_0(self, self);
        EXPECT_EQ(Builtin(VAR_image_alpha), a);
    }
    EXPECT_EQ(Own(OWN_al), "0.5");
}

}  // namespace
