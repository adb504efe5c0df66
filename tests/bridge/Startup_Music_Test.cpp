// The music controller against recording audio fakes that keep whether the
// track plays: the two sound lists, the effects' gain every step, the fade in
// the play room with the track started in the third step, the pause that
// lowers it only after the level started, and the fade out that stops it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "world/Room_Switch.h"

namespace {

using namespace bridge;

struct MusicTest : BridgeTest {
    bool playing = false;
    int32_t previousRoom = 0;

    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({});
        previousRoom = g_RoomIndex;
        fakes.answers["audio_is_playing"] = [this](RValue& r, int, RValue*) { RValue_InitReal(&r, playing); };
        fakes.answers["audio_play_sound"] = [this](RValue& r, int, RValue*) {
            playing = true;
            RValue_InitReal(&r, 1);
        };
        fakes.answers["audio_stop_sound"] = [this](RValue&, int, RValue*) { playing = false; };
        fakes.AnswerReal("irandom", 0);
        for (OwnName v : {OWN_fx_volume, OWN_mus_volume, OWN_gen_volume}) Global_SetReal(v, 1);
        Global_SetReal(OWN_pause, 0);
        Global_SetReal(OWN_lvl_start, 0);
        lxs_Object_obj_sound_controller_Create_0(self, self);
    }
    void TearDown() override
    {
        g_RoomIndex = previousRoom;
        BridgeTest::TearDown();
    }
    void Step() { lxs_Object_obj_sound_controller_Step_0(self, self); }
    // Steps until the track was started (or stopped); the step, 0 when it
    // never was within `limit`.
    int StepsUntil(const char* call, int limit)
    {
        for (int step = 1; step <= limit; ++step) {
            fakes.Clear();
            Step();
            if (!CallsOf({call}).empty()) return step;
        }
        return 0;
    }
    double Level() { return RValue_GetReal(self->SlotByIndex(OWN_volume_in_game)); }
};

TEST_F(MusicTest, CreateListsTheEffectsAndTheTrackWithTheirLengths)
{
    const int effects[] = {2, 9, 1, 3, 8, 0, 10, 7, 5, 6, 12, 4, 11, 13};
    ASSERT_EQ(GlobalLength(OWN_aud), 14);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(GlobalElement(OWN_aud, i), std::to_string(effects[i])) << i;
    EXPECT_EQ(Global(OWN_snd_length), "14");
    EXPECT_EQ(GlobalLength(OWN_mus), 1);
    EXPECT_EQ(GlobalElement(OWN_mus, 0), "14");
    EXPECT_EQ(Global(OWN_msc_length), "1");
    EXPECT_EQ(Own(OWN_volume_in_game), "0");
}

TEST_F(MusicTest, EveryEffectTakesTheVolumesInTheNextStep)
{
    g_RoomIndex = 1;
    const struct {
        double fx, gen;
        const char* gain;
    } cases[] = {{1, 1, "1"}, {0.5, 0.8, "0.4"}, {1, 0, "0"}};
    for (const auto& c : cases) {
        Global_SetReal(OWN_fx_volume, c.fx);
        Global_SetReal(OWN_gen_volume, c.gen);
        fakes.Clear();
        Step();
        std::string expected;
        for (int sound : {2, 9, 1, 3, 8, 0, 10, 7, 5, 6, 12, 4, 11, 13})
            expected += (expected.empty() ? "" : "; ") + std::string("audio_sound_gain(") + std::to_string(sound) +
                        ", " + c.gain + ", 0)";
        EXPECT_EQ(CallsOf({"audio_sound_gain"}), expected) << c.gain;
    }
    // Outside the play room the music is never touched while silent.
    EXPECT_EQ(CallsOf({"audio_play_sound", "audio_stop_sound", "audio_is_playing"}), "");
}

TEST_F(MusicTest, ThePlayRoomStartsTheTrackInTheThirdStepAndItsGainFollowsTheVolumes)
{
    g_RoomIndex = 5;
    Global_SetReal(OWN_mus_volume, 0.5);
    EXPECT_EQ(StepsUntil("audio_play_sound", 10), 3);
    EXPECT_EQ(CallsOf({"audio_play_sound"}), "audio_play_sound(14, 1, 1)");
    // 1 - 0.95^3 of full, times music and general volume.
    const double level = 1 - std::pow(0.95, 3);
    EXPECT_NEAR(Level(), level, 1e-12);
    char gain[64];
    std::snprintf(gain, sizeof gain, "audio_sound_gain(14, %g, 0)", 0.5 * level);
    EXPECT_NE(fakes.Log().find(gain), std::string::npos) << fakes.Log();
    // Playing: never started again; 0.9 of full after 45 steps.
    EXPECT_EQ(StepsUntil("audio_play_sound", 42), 0);
    EXPECT_GT(Level(), 0.9);
    // A general volume of 0 silences the track but keeps it running.
    Global_SetReal(OWN_gen_volume, 0);
    fakes.Clear();
    Step();
    EXPECT_NE(fakes.Log().find("audio_sound_gain(14, 0, 0)"), std::string::npos) << fakes.Log();
    EXPECT_TRUE(playing);
}

TEST_F(MusicTest, APauseLowersTheMusicOnlyOnceTheLevelHasStarted)
{
    g_RoomIndex = 5;
    Own_SetReal(self, OWN_volume_in_game, 1);
    Global_SetReal(OWN_pause, 1);
    Step();
    EXPECT_DOUBLE_EQ(Level(), 1);
    Global_SetReal(OWN_lvl_start, 1);
    for (int i = 0; i < 200; ++i) Step();
    EXPECT_NEAR(Level(), 0.2, 1e-4);
    EXPECT_TRUE(playing);
    // Leaving the paused level stops the track after 14 steps.
    g_RoomIndex = 3;
    EXPECT_EQ(StepsUntil("audio_stop_sound", 60), 14);
}

TEST_F(MusicTest, LeavingThePlayRoomStopsTheTrackInThe45thStepUnlessThePlayerReturns)
{
    g_RoomIndex = 5;
    for (int i = 0; i < 400; ++i) Step();
    ASSERT_TRUE(playing);
    g_RoomIndex = 3;
    for (int i = 0; i < 20; ++i) Step();
    // Back within the fade: raised again, not restarted.
    g_RoomIndex = 5;
    EXPECT_EQ(StepsUntil("audio_play_sound", 100), 0);
    EXPECT_GT(Level(), 0.9);
    for (int i = 0; i < 400; ++i) Step();
    g_RoomIndex = 3;
    EXPECT_EQ(StepsUntil("audio_stop_sound", 60), 45);
    EXPECT_FALSE(playing);
    // Stopped again in every later step, and never started outside room 5.
    EXPECT_EQ(StepsUntil("audio_play_sound", 100), 0);
    EXPECT_EQ(CallsOf({"audio_stop_sound"}), "audio_stop_sound(14)");
}

TEST_F(MusicTest, PreCreateRunsOnlyTheInheritedEventAndDrawDrawsNothing)
{
    fakes.Clear();
    lxs_Object_obj_sound_controller_PreCreate_0(self, self);
    lxs_Object_obj_sound_controller_Draw_0(self, self);
    EXPECT_EQ(fakes.Log(), "event_inherited()");
}

}  // namespace
