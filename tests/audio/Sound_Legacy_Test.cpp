// The legacy sound layer: the table, the device's four sources per sound,
// per-frame fades, music routing, the "sound_" built-ins and the sound rows
// of the resource table.
#include "Audio_Fixture.h"
#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "support/Script_Errors.h"
#include "support/Values.h"
#include "audio/Sound_Builtins.h"
#include "audio/Sound_Main.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "world/Resource_Builtins.h"

using namespace audiotest;
using builtincall::CallNumbers;

namespace {
int32_t s_fps = 60;
int32_t TestFps() { return s_fps; }

// The legacy layer in use (engine switch off) on the test device, with the
// built-ins registered and errors kept from ending the test.
class SoundLegacyTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        Audio_SetEngineSwitch(false);
        Sound_ResetState();
        Sound_State().hardware = new SoundHardware();
        Sound_State().initialised = true;
        m_savedHooks = Sound_Hooks();
        SoundHooks hooks;
        hooks.framesPerSecond = TestFps;
        s_fps = 60;
        Sound_SetHooks(&hooks);
        Function_FreeAll();
        InitSoundFunctions();
        m_savedExit = g_ExitCode;
        Error_SetHeadless(true);
        Error_SetSuppressed(true);
        Error_SetLast("");
    }
    void TearDown() override
    {
        Error_SetHeadless(false);
        Error_SetSuppressed(false);
        Error_SetOccurred(false);
        g_ExitCode = m_savedExit;
        Function_FreeAll();
        Sound_SetHooks(&m_savedHooks);
        Sound_ResetState();
        AudioTest::TearDown();
    }

    // A sound of the table over WAV data the fixture keeps; its index.
    int32_t AddLegacy(const char* name, const char* fileName, int32_t kind = 0, size_t samples = 4800)
    {
        std::vector<uint8_t> wav = Wav(1, 16, 48000, Samples16(std::vector<int16_t>(samples, 500)));
        std::vector<uint8_t> block;
        Put32(block, uint32_t(wav.size()));
        block.insert(block.end(), wav.begin(), wav.end());
        m_images.push_back(block);
        LegacySoundState& s = Sound_State();
        auto* sound = new LegacySound();
        sound->kind = kind;
        sound->fileName = String_Duplicate(fileName);
        sound->extension = String_Duplicate(strrchr(fileName, '.'));
        sound->preload = 0;
        sound->wave = m_images.back().data();
        s.objects.push_back(sound);
        s.names.push_back(String_Duplicate(name));
        return s.count++;
    }
    HardwareSound* Hardware(int32_t index)
    {
        const int32_t handle = Sound_Get(index)->handle;
        return handle >= 0 ? Sound_State().slots[size_t(handle)].sound : nullptr;
    }
    static double Real(const RValue& v) { return v.kind == VALUE_REAL ? v.val : -99999.0; }
    std::string LastError() { return Error_GetLast() ? Error_GetLast() : ""; }

private:
    SoundHooks m_savedHooks;
    int m_savedExit = 0;
};
}  // namespace

TEST_F(SoundLegacyTest, FivePlaysOfOneSoundUseTheFourSourcesInTurn)
{
    const int32_t s = AddLegacy("snd_hit", "hit.wav");
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        CallNumbers("sound_play", {double(s)});
        HardwareSound* hw = Hardware(s);
        ASSERT_NE(hw, nullptr);
        for (int k = 0; k < 4; ++k) {
            if (SourceInt(hw->sources[k], AL_SOURCE_STATE) == AL_PLAYING) order.push_back(k);
            Mixer_StopSource(hw->sources[k]);
        }
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(Sound_State().slots.size(), 1u);  // prepared once
    EXPECT_EQ(LastError(), "");
}

TEST_F(SoundLegacyTest, FadeOverASecondAtSixtyFramesTakesSixtyTwoFrames)
{
    const int32_t s = AddLegacy("snd", "a.wav", 0, 480000);
    CallNumbers("sound_play", {double(s)});
    Sound_Get(s)->volume = 1.0;
    CallNumbers("sound_fade", {double(s), 0, 1000});
    HardwareSound* hw = Hardware(s);
    EXPECT_EQ(hw->fadeFrames, 62);
    EXPECT_FLOAT_EQ(hw->fadeStep, -1.0f / 62.0f);
    int ticks = 0;
    while (hw->fadeFrames > 0 && ticks < 100) {
        SoundTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 62);
    EXPECT_NEAR(hw->volume, 0.0f, 1e-5);
    EXPECT_NEAR(Source(hw->sources[0])->gain, 0.0f, 1e-5);
    EXPECT_EQ(Sound_Get(s)->volume, 1.0);  // the stored volume stays
    // A room speed of 0 counts as one frame a second.
    s_fps = 0;
    CallNumbers("sound_fade", {double(s), 1, 3000});
    EXPECT_EQ(hw->fadeFrames, 3);
}

TEST_F(SoundLegacyTest, VolumeSetBeforeAPlayReachesTheSourceAtTheNextTick)
{
    const int32_t s = AddLegacy("snd", "a.wav", 0, 48000);
    CallNumbers("sound_global_volume", {0.5});
    CallNumbers("sound_volume", {double(s), 0.5});
    CallNumbers("sound_play", {double(s)});
    HardwareSound* hw = Hardware(s);
    EXPECT_FLOAT_EQ(Source(hw->sources[0])->gain, 0.5f);  // current volume 1 x master 0.5
    SoundTick();
    EXPECT_FLOAT_EQ(Source(hw->sources[0])->gain, 0.25f);
    EXPECT_EQ(Real(CallNumbers("sound_isplaying", {double(s)})), 1.0);
}

TEST_F(SoundLegacyTest, MissingSoundsAndTheEngineSwitch)
{
    EXPECT_EQ(CallNumbers("sound_isplaying", {-1}).val, 0.0);
    EXPECT_EQ(LastError(), "");
    CallNumbers("sound_play", {4});
    EXPECT_NE(LastError().find("Sound does not exist."), std::string::npos);

    Error_SetLast("");
    Audio_SetEngineSwitch(true);
    const int32_t s = AddLegacy("snd", "a.wav");
    CallNumbers("sound_play", {double(s)});
    EXPECT_EQ(Sound_Get(s)->handle, -1);  // stood aside: not even prepared
    CallNumbers("sound_3d_set_sound_position", {9, 0, 0, 0});
    EXPECT_EQ(LastError(), "");
    CallNumbers("sound_3d_set_sound_cone", {9, 0, 0, 0, 0, 0, 0});
    EXPECT_NE(LastError().find("Sound does not exist."), std::string::npos);
}

TEST_F(SoundLegacyTest, TableOperations)
{
    const int32_t a = AddLegacy("snd_A", "a.wav");
    EXPECT_EQ(Sound_Find("snd_A"), a);
    EXPECT_EQ(Sound_Find("snd_a"), -1);
    EXPECT_EQ(Sound_Add("/no/such/file.wav", 0, true), -1);
    EXPECT_EQ(Sound_Count(), 2);
    EXPECT_STREQ(Sound_GetName(1), "/no/such/file.wav");
    EXPECT_EQ(Sound_Get(1)->kind, -1);
    EXPECT_TRUE(Sound_Delete(a));
    EXPECT_FALSE(Sound_Exists(a));
    EXPECT_STREQ(Sound_GetName(a), "<undefined>");
    EXPECT_EQ(Sound_Find("snd_A"), -1);
    EXPECT_FALSE(Sound_Replace(5, "x.wav", 0, false));
}

TEST_F(SoundLegacyTest, ADeletedSoundTakesItsSourcesAndBufferWithIt)
{
    const int32_t s = AddLegacy("snd", "a.wav");
    CallNumbers("sound_play", {double(s)});
    HardwareSound* hw = Hardware(s);
    const uint32_t source = hw->sources[0];
    const uint32_t buffer = hw->buffer;
    const int32_t slot = Sound_Get(s)->handle;
    ASSERT_TRUE(Sound_Delete(s));
    EXPECT_EQ(Sound_State().slots[size_t(slot)].sound, nullptr);
    EXPECT_TRUE(Sound_State().slots[size_t(slot)].used);  // never reused
    EXPECT_FALSE(Mixer_IsBuffer(buffer));
    EXPECT_EQ(Source(source), nullptr);
    Block(64);  // nothing mixes freed memory
    // A new preparation takes a new slot.
    const int32_t t = AddLegacy("snd2", "b.wav");
    CallNumbers("sound_play", {double(t)});
    EXPECT_EQ(Sound_Get(t)->handle, slot + 1);
}

TEST_F(SoundLegacyTest, MusicNamesRouteToTheMusicAndMidiPlaysTheMp3OfItsStem)
{
    struct Case {
        const char* name;
        const char* music;
    } cases[] = {{"theme.mp3", "theme.mp3"}, {"theme.mid", "theme.mp3"}, {"intro.midi", "intro.mp3"}};
    for (const Case& c : cases) {
        Sound_Play(c.name, -1, false);
        EXPECT_STREQ(Sound_State().musicName, c.music) << c.name;
        EXPECT_STREQ(Sound_State().musicReference, c.name) << c.name;
    }
    Sound_Stop("intro.midi", -1);
    EXPECT_STREQ(Sound_State().musicName, "");
    EXPECT_EQ(Sound_State().musicReference, nullptr);
    ConsoleRecorder debug(&g_DebugConsole);
    const std::string longName = std::string(300, 'a') + ".mp3";
    Sound_Play(longName.c_str(), -1, false);
    EXPECT_STREQ(Sound_State().musicName, "");
    EXPECT_NE(debug.text.find("music name too long"), std::string::npos);
    // A music sound's slot fades the music volume.
    const int32_t m = AddLegacy("mus", "song.mp3", 1);
    CallNumbers("sound_fade", {double(m), 0.5, 1000});
    EXPECT_EQ(Sound_State().musicFadeFrames, 62);
    EXPECT_EQ(Hardware(m), nullptr);
}

// ---------------------------------------------------------------- the resource table's sound rows

namespace {
// The resource table registered too, the options choosing the legacy layer,
// and a game folder to hold sound files.
class SoundAssetRowsTest : public SoundLegacyTest {
protected:
    void SetUp() override
    {
        SoundLegacyTest::SetUp();
        g_Options.newAudio = false;  // the fixture above restores it
        Resource_RegisterBuiltins();
    }
    // Selects the audio engine as a game made for it does.
    void UseAudioEngine()
    {
        g_Options.newAudio = true;
        Audio_SetEngineSwitch(true);
    }
    // A WAV file of n samples at that path; the path.
    static std::string WavFile(const std::string& path, size_t samples = 4800)
    {
        const std::vector<uint8_t> wav = Wav(1, 16, 48000, Samples16(std::vector<int16_t>(samples, 300)));
        FileTestTree::Put(path, std::string(wav.begin(), wav.end()));
        return path;
    }
    RValue CallText(const char* name, const std::string& text, std::initializer_list<double> after)
    {
        std::vector<RValue> args{testvalue::Str(text.c_str())};
        for (double d : after) args.push_back(testvalue::Real(d));
        RValue r = builtincall::CallValues(name, args);
        RValue_Free(&args[0]);
        return r;
    }
    RValue CallIndexText(const char* name, double index, const std::string& text, std::initializer_list<double> after)
    {
        std::vector<RValue> args{testvalue::Real(index), testvalue::Str(text.c_str())};
        for (double d : after) args.push_back(testvalue::Real(d));
        RValue r = builtincall::CallValues(name, args);
        RValue_Free(&args[1]);
        return r;
    }
    static std::string Text(RValue v)
    {
        std::string s = v.kind == VALUE_STRING && v.pStr && v.pStr->m_text ? v.pStr->m_text : "<not a string>";
        RValue_Free(&v);
        return s;
    }
    static bool Undefined(const RValue& v) { return v.kind == VALUE_UNDEFINED; }

    FileTestTree tree;
};
}  // namespace

TEST_F(SoundAssetRowsTest, QueriesAnswerFromTheListTheOptionsChoose)
{
    const int32_t a = AddLegacy("snd_a", "a.wav", 0);
    const int32_t b = AddLegacy("snd_b", "b.mp3", 1);
    Sound_Get(b)->preload = 1;
    const int32_t gone = AddLegacy("snd_gone", "c.wav");
    ASSERT_TRUE(Sound_Delete(gone));
    const struct {
        double index;
        double exists;
        const char* name;
        double kind, preload;
    } cases[] = {
        {double(a), 1, "snd_a", 0, 0},
        {double(b), 1, "snd_b", 1, 1},
        {double(gone), 0, "<undefined>", -1, 0},
        {-1, 0, "<undefined>", -1, 0},
        {99, 0, "<undefined>", -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Real(CallNumbers("sound_exists", {c.index})), c.exists) << c.index;
        EXPECT_EQ(Text(CallNumbers("sound_name", {c.index})), c.name) << c.index;
        EXPECT_EQ(Text(CallNumbers("sound_get_name", {c.index})), c.name) << c.index;
        EXPECT_EQ(Real(CallNumbers("sound_get_kind", {c.index})), c.kind) << c.index;
        EXPECT_EQ(Real(CallNumbers("sound_get_preload", {c.index})), c.preload) << c.index;
    }
    // With the audio engine chosen, existence and names come from its
    // assets; kind and preload stay the legacy list's.
    UseAudioEngine();
    const int32_t tone = AddTone("aud_tone");
    ASSERT_EQ(tone, 0);
    EXPECT_EQ(Real(CallNumbers("sound_exists", {0})), 1);
    EXPECT_EQ(Text(CallNumbers("sound_get_name", {0})), "aud_tone");
    EXPECT_EQ(Real(CallNumbers("sound_exists", {double(b)})), 0);
    EXPECT_EQ(Text(CallNumbers("sound_name", {double(b)})), "<undefined>");
    EXPECT_EQ(Real(CallNumbers("sound_get_kind", {double(b)})), 1);
    EXPECT_EQ(Real(CallNumbers("sound_get_preload", {double(b)})), 1);
    EXPECT_EQ(LastError(), "");
}

TEST_F(SoundAssetRowsTest, DeleteReportsAMissingSoundAndStandsAsideForTheAudioEngine)
{
    const int32_t a = AddLegacy("snd_a", "a.wav");
    const int32_t b = AddLegacy("snd_b", "b.wav");
    for (const char* row : {"sound_delete", "audio_delete"}) {
        const double index = row[0] == 's' ? a : b;
        EXPECT_EQ(Real(CallNumbers(row, {index})), 1) << row;
        EXPECT_FALSE(Sound_Exists(int32_t(index))) << row;
        EXPECT_EQ(LastError(), "");
        EXPECT_EQ(Real(CallNumbers(row, {index})), 0) << row;
        EXPECT_NE(LastError().find("Trying to delete non-existing sound."), std::string::npos) << row;
        Error_SetLast("");
    }
    const int32_t c = AddLegacy("snd_c", "c.wav");
    UseAudioEngine();
    EXPECT_TRUE(Undefined(CallNumbers("sound_delete", {double(c)})));
    EXPECT_TRUE(Undefined(CallNumbers("audio_delete", {42})));
    EXPECT_TRUE(Sound_Exists(c));
    EXPECT_EQ(LastError(), "");
}

TEST_F(SoundAssetRowsTest, AddAndReplaceLoadFiles)
{
    const std::string first = WavFile(tree.game + "first.wav"), second = WavFile(tree.game + "second.wav");
    const double s = Real(CallText("sound_add", first, {0, 1}));
    ASSERT_EQ(s, 0);
    EXPECT_EQ(Text(CallNumbers("sound_get_name", {s})), first);  // named by the path given
    EXPECT_EQ(Real(CallNumbers("sound_get_kind", {s})), 0);
    EXPECT_EQ(Real(CallNumbers("sound_get_preload", {s})), 1);
    EXPECT_GE(Sound_Get(0)->handle, 0);  // preloaded: prepared at once
    CallNumbers("sound_play", {s});
    ASSERT_NE(Hardware(0), nullptr);
    EXPECT_EQ(SourceInt(Hardware(0)->sources[0], AL_SOURCE_STATE), AL_PLAYING);

    // No file, and a file the game may not read, load nothing.
    const std::string outside = WavFile(tree.root + "/elsewhere/third.wav");
    for (const std::string& path : {tree.game + "none.wav", outside})
        EXPECT_EQ(Real(CallText("sound_add", path, {0, 1})), -1) << path;

    EXPECT_EQ(Real(CallIndexText("sound_replace", s, second, {1, 0})), 1);
    EXPECT_EQ(Real(CallNumbers("sound_get_kind", {s})), 1);
    EXPECT_EQ(Real(CallNumbers("sound_get_preload", {s})), 0);
    EXPECT_EQ(Sound_Get(0)->handle, -1);  // not preloaded
    EXPECT_STREQ(Sound_Get(0)->fileName, "second.wav");
    EXPECT_EQ(Real(CallIndexText("sound_replace", s, outside, {0, 0})), 0);
    EXPECT_EQ(Real(CallIndexText("sound_replace", 7, second, {0, 0})), 0);  // a missing sound
    EXPECT_EQ(LastError(), "");

    UseAudioEngine();
    const int32_t count = Sound_Count();
    EXPECT_TRUE(Undefined(CallText("sound_add", first, {0, 1})));
    EXPECT_EQ(Sound_Count(), count);
    EXPECT_TRUE(Undefined(CallIndexText("sound_replace", s, first, {0, 1})));
    EXPECT_EQ(Real(CallNumbers("sound_get_kind", {s})), -1);  // still the failed replace's
}

TEST_F(SoundAssetRowsTest, DiscardGivesTheSlotBackAndRestorePreparesAgain)
{
    const int32_t s = AddLegacy("snd", "a.wav");
    CallNumbers("sound_play", {double(s)});
    const int32_t slot = Sound_Get(s)->handle;
    ASSERT_GE(slot, 0);
    CallNumbers("sound_discard", {double(s)});
    EXPECT_EQ(Sound_Get(s)->handle, -1);
    // The next play prepares it in a new slot, and it plays.
    CallNumbers("sound_play", {double(s)});
    EXPECT_EQ(Sound_Get(s)->handle, slot + 1);
    EXPECT_EQ(Real(CallNumbers("sound_isplaying", {double(s)})), 1);
    CallNumbers("sound_restore", {double(s)});
    EXPECT_EQ(Sound_Get(s)->handle, slot + 2);
    CallNumbers("sound_discard", {99});  // a missing sound: nothing
    CallNumbers("sound_restore", {99});
    EXPECT_EQ(LastError(), "");

    UseAudioEngine();
    CallNumbers("sound_discard", {double(s)});
    EXPECT_EQ(Sound_Get(s)->handle, slot + 2);
    CallNumbers("sound_restore", {double(s)});
    EXPECT_EQ(Sound_Get(s)->handle, slot + 2);
}
