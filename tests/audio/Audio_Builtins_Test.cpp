// The audio, legacy sound and CD built-ins: registration order, the
// switch-off rule, argument conversion and each family's results.
#include "Audio_Fixture.h"
#include "support/Builtin_Call.h"
#include "support/Script_Errors.h"
#include "audio/Audio_Builtins.h"
#include "audio/Sound_Builtins.h"
#include "audio/Sound_MCI.h"
#include "library/ds/Ds_Map.h"
#include "runtime/Function_Registry.h"

using namespace audiotest;
using builtincall::CallNumbers;
using builtincall::CallValues;

namespace {
class AudioBuiltinsTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        Function_FreeAll();
        InitSoundFunctions();
    }
    void TearDown() override
    {
        Function_FreeAll();
        AudioTest::TearDown();
    }
    static double Real(const RValue& v) { return v.kind == VALUE_REAL ? v.val : -99999.0; }
    static bool Undefined(const RValue& v) { return v.kind == VALUE_UNDEFINED; }
};

int32_t IndexOf(const char* name)
{
    for (int32_t i = 0; i < g_BuiltinFunctionCount; ++i)
        if (strcmp(g_BuiltinFunctions[i].name, name) == 0) return i;
    return -1;
}
}  // namespace

TEST_F(AudioBuiltinsTest, TheRegistrarAddsTheFamilyInItsOrder)
{
    ASSERT_EQ(g_BuiltinFunctionCount, 137);
    struct Row {
        int32_t index;
        const char* name;
        int32_t count;
        uint8_t flag;
    } rows[] = {{0, "sound_play", 1, 0},           {11, "sound_effect_set", 2, 1},
                {22, "sound_3d_set_sound_cone", 7, 1}, {23, "cd_init", 0, 1},
                {41, "MCI_command", 1, 1},          {42, "audio_listener_position", 3, 1},
                {50, "audio_play_sound", 3, 1},     {52, "audio_play_sound_at", 9, 1},
                {71, "audio_play_music", 2, 0},     {136, "audio_debug", 1, 0}};
    for (const Row& r : rows) {
        const BuiltinFunctionEntry& e = g_BuiltinFunctions[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.argumentCount, r.count) << r.name;
        EXPECT_EQ(e.flag, r.flag) << r.name;
    }
    const int32_t trackPos = IndexOf("audio_sync_group_get_track_pos");
    EXPECT_EQ(IndexOf("audio_sync_group_is_playing"), trackPos + 1);
    EXPECT_EQ(IndexOf("audio_sync_group_debug"), trackPos + 2);
    EXPECT_EQ(g_BuiltinFunctions[IndexOf("audio_sync_group_is_playing")].argumentCount, 1);
    for (int32_t i = 0; i < g_BuiltinFunctionCount; ++i) EXPECT_EQ(IndexOf(g_BuiltinFunctions[i].name), i);
}

TEST_F(AudioBuiltinsTest, TheGamesPlayRowsGiveVoiceIdsAndNeutralResults)
{
    const int32_t s = AddTone("snd", 48000);
    const RValue v = CallNumbers("audio_play_sound", {double(s), 10, 0});
    EXPECT_EQ(Real(v), 400001.0);
    EXPECT_EQ(Real(CallNumbers("audio_is_playing", {400001})), 1.0);
    EXPECT_EQ(Real(CallNumbers("audio_is_playing", {double(s)})), 1.0);
    EXPECT_EQ(Real(CallNumbers("audio_play_sound", {99, 10, 0})), 0.0);
    const int32_t e = int32_t(Real(CallNumbers("audio_emitter_create", {})));
    EXPECT_EQ(e, 0);
    EXPECT_TRUE(Undefined(CallNumbers("audio_emitter_position", {double(e), 30, 0, 0})));
    EXPECT_TRUE(Undefined(CallNumbers("audio_emitter_falloff", {double(e), 10, 100, 1})));
    const double onEmitter = Real(CallNumbers("audio_play_sound_on", {double(e), double(s), 0, 5}));
    EXPECT_EQ(onEmitter, 400002.0);
    EXPECT_FLOAT_EQ(Source(SourceOf(400002))->position[0], 30.0f);
    EXPECT_EQ(Real(CallNumbers("audio_play_sound_on", {7, double(s), 0, 5})), -1.0);
    EXPECT_TRUE(Undefined(CallNumbers("audio_sound_gain", {400001, 0.25, 0})));
    EXPECT_FLOAT_EQ(Real(CallNumbers("audio_sound_get_gain", {400001})), 0.25f);
    EXPECT_TRUE(Undefined(CallNumbers("audio_stop_sound", {400001})));
    EXPECT_EQ(Real(CallNumbers("audio_is_playing", {400001})), 0.0);
    EXPECT_TRUE(Undefined(CallNumbers("audio_emitter_free", {double(e)})));
    EXPECT_EQ(Real(CallNumbers("audio_emitter_get_pitch", {double(e) + 1})), 1.0);
    EXPECT_EQ(Real(CallNumbers("audio_emitter_get_gain", {double(e) + 1})), 0.0);
    EXPECT_EQ(Real(CallNumbers("audio_emitter_get_listener_mask", {double(e) + 1})), 1.0);
    EXPECT_EQ(Real(CallNumbers("audio_emitter_get_x", {double(e)})), 30.0);
    EXPECT_EQ(Real(CallNumbers("audio_get_listener_count", {})), 1.0);
    EXPECT_EQ(Real(CallNumbers("audio_get_listener_info", {1})), -1.0);
    EXPECT_GE(Real(CallNumbers("audio_listener_get_data", {0})), 0.0);
    EXPECT_TRUE(Undefined(CallNumbers("audio_listener_set_position", {0, 4, 5, 6})));
    EXPECT_EQ(Audio_State().listener->y, 5.0f);
    EXPECT_TRUE(Undefined(CallNumbers("audio_listener_orientation", {1, 2, 3, 4, 5, 6})));
    EXPECT_EQ(Audio_State().listener->upZ, 6.0f);
    EXPECT_TRUE(Undefined(CallNumbers("audio_set_listener_mask", {double(0x80000000u)})));
    EXPECT_EQ(Real(CallNumbers("audio_get_listener_mask", {})), 2147483648.0);
    RValue name = CallNumbers("audio_get_name", {double(s)});
    ASSERT_EQ(name.kind, VALUE_STRING);
    RValue_Free(&name);
    EXPECT_EQ(Real(CallNumbers("audio_system", {})), 1.0);
}

TEST_F(AudioBuiltinsTest, WithNoAudioTheRowsLeaveTheirResultButTheThreeExceptions)
{
    const int32_t s = AddTone("snd");
    g_CommandLine.noAudio = true;
    ScriptErrorRecording errors;
    ScriptErrors().clear();
    EXPECT_TRUE(Undefined(CallNumbers("audio_play_sound", {double(s), 1, 0})));
    EXPECT_TRUE(Audio_State().voices.empty());
    EXPECT_EQ(Real(CallNumbers("audio_system_is_available", {})), 1.0);
    EXPECT_EQ(Real(CallNumbers("audio_sound_is_playable", {double(s)})), 0.0);
    EXPECT_EQ(Real(CallNumbers("audio_stop_recording", {0})), -1.0);
    // No argument is read: a wrong kind raises nothing.
    std::vector<RValue> bad(3);
    for (RValue& b : bad) RValue_InitUnset(&b), b.kind = VALUE_UNDEFINED;
    EXPECT_TRUE(Undefined(CallValues("audio_sound_gain", bad)));
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(AudioBuiltinsTest, ArgumentsAreReadFromTheLastAndCountsAreChecked)
{
    ScriptErrorRecording errors;
    ScriptErrors().clear();
    std::vector<RValue> bad(3);
    for (RValue& b : bad) RValue_InitUnset(&b), b.kind = VALUE_UNDEFINED;
    CallValues("audio_sound_gain", bad);
    ASSERT_FALSE(ScriptErrors().empty());
    EXPECT_NE(ScriptErrors()[0].find("audio_sound_gain argument 3"), std::string::npos) << ScriptErrors()[0];
    // The listener index of the "set" forms is read first.
    ScriptErrors().clear();
    std::vector<RValue> bad4(4);
    for (RValue& b : bad4) RValue_InitUnset(&b), b.kind = VALUE_UNDEFINED;
    CallValues("audio_listener_set_position", bad4);
    ASSERT_FALSE(ScriptErrors().empty());
    EXPECT_NE(ScriptErrors()[0].find("argument 1"), std::string::npos) << ScriptErrors()[0];
    ScriptErrors().clear();
    CallNumbers("audio_play_sound", {0, 1});
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_NE(ScriptErrors()[0].find("audio_play_sound"), std::string::npos) << ScriptErrors()[0];
    EXPECT_TRUE(Audio_State().voices.empty());
}

TEST_F(AudioBuiltinsTest, DeprecatedAndNumberKindRows)
{
    ConsoleRecorder debug(&g_DebugConsole);
    EXPECT_TRUE(Undefined(CallNumbers("audio_play_music", {1, 2})));
    EXPECT_EQ(Real(CallNumbers("audio_music_is_playing", {})), 0.0);
    EXPECT_EQ(debug.Count("audio_play_music :: deprecated function\n"), 1);
    EXPECT_EQ(debug.Count("audio_music_is_playing :: deprecated function\n"), 1);
    EXPECT_EQ(Real(CallNumbers("audio_debug", {0.5})), 0.0);
    EXPECT_EQ(Real(CallNumbers("audio_start_sync_group", {0})), 0.0);
    EXPECT_TRUE(Undefined(CallNumbers("audio_channel_num", {5})));
    EXPECT_EQ(Audio_State().channelCount, 6);
    EXPECT_TRUE(Undefined(CallNumbers("audio_falloff_set_model", {4})));
    EXPECT_EQ(Audio_State().falloffModel, 4u);
}

TEST_F(AudioBuiltinsTest, TheStatusEventIsQueuedAlsoWithNoAudio)
{
    g_CommandLine.noAudio = true;
    Audio_PostSystemStatus();
    // The event's map names the system's status.
    bool found = false;
    for (int32_t id = 0; id < 64 && !found; ++id) {
        CDS_Map* map = DsMap_Get(id);
        if (!map) continue;
        RValue key;
        RValue_InitString(&key, "event_type");
        found = map->Find(&key) != nullptr;
        RValue_Free(&key);
    }
    EXPECT_TRUE(found);
}

namespace {
// A drive holding a disc of 10 tracks, stopped, that logs the commands.
std::vector<std::string>& DiscLog()
{
    static std::vector<std::string> log;
    return log;
}
uint32_t DiscSend(const char* command, char* reply, uint32_t size)
{
    DiscLog().push_back(command);
    const std::string c = command;
    const char* answer = c == "status cdaudio media present" ? "true"
                         : c == "status cdaudio number of tracks" ? "10"
                         : c == "status cdaudio mode" ? "stopped"
                         : c == "status cdaudio position" ? "04:02:07:00"
                                                            : "";
    if (reply && size > 0) snprintf(reply, size, "%s", answer);
    return 0;
}
}  // namespace

TEST_F(AudioBuiltinsTest, TheCdRowsAnswerNumbersAndTheCommandRowText)
{
    // The system's drive has no disc.
    for (const char* name : {"cd_present", "cd_number", "cd_playing", "cd_length", "cd_position"})
        EXPECT_EQ(Real(CallNumbers(name, {})), 0.0) << name;
    EXPECT_TRUE(Undefined(CallNumbers("cd_play", {1, 2})));
    RValue command;
    RValue_InitString(&command, "status cdaudio media present");
    std::vector<RValue> args{command};
    RValue reply = CallValues("MCI_command", args);
    ASSERT_EQ(reply.kind, VALUE_STRING);
    EXPECT_STREQ(RValue_GetStringText(&reply), "false");
    RValue_Free(&reply);
    RValue_Free(&command);

    const MciSendFn saved = SoundMCI_Sender();
    SoundMCI_SetSender(DiscSend);
    EXPECT_EQ(Real(CallNumbers("cd_number", {})), 10.0);
    EXPECT_EQ(Real(CallNumbers("cd_paused", {})), 1.0);
    EXPECT_EQ(Real(CallNumbers("cd_track", {})), 4.0);
    EXPECT_EQ(Real(CallNumbers("cd_track_position", {})), 2 * 60000.0 + 7000.0);
    DiscLog().clear();
    EXPECT_TRUE(Undefined(CallNumbers("cd_play", {2, 4})));
    EXPECT_EQ(DiscLog().back(), "play cdaudio from 2 to 5");
    EXPECT_TRUE(Undefined(CallNumbers("cd_set_position", {5000})));
    EXPECT_EQ(DiscLog()[DiscLog().size() - 2], "seek cdaudio to 5000");
    SoundMCI_SetSender(saved);
}
