// Gains, fades, pitch, track position and length.
#include "Audio_Fixture.h"
#include <limits>
#include "audio/Sound_Main.h"
#include "support/Console_Recorder.h"

using namespace audiotest;

namespace {
class AudioGainTest : public AudioTest {
protected:
    AudioSoundData* Record(int32_t s) { return Audio_State().sounds[size_t(s)]; }
    // The gain the next mixed block uses.
    float Gain(int32_t v) { return Source(SourceOf(v))->gain; }
    float Pitch(int32_t v) { return SourceFloat(SourceOf(v), AL_PITCH); }
};
}  // namespace

TEST_F(AudioGainTest, SoundFadeMovesInTicksAndEndsExactlyOnTheTarget)
{
    const int32_t s = AddTone("snd");
    const int32_t v = Audio_PlaySimpleSound(s, 1, 1);
    FakeNow() = 5000000;
    Audio_SoundSetGain(s, 0.0, 1000);
    EXPECT_FLOAT_EQ(Record(s)->gain, 1.0f);  // nothing moves before a tick
    FakeNow() += 500000;
    Audio_Tick();
    EXPECT_FLOAT_EQ(Record(s)->gain, 0.5f);
    EXPECT_FLOAT_EQ(Gain(v), 0.5f);  // voice gain x record gain
    FakeNow() += 500000;
    Audio_Tick();
    EXPECT_FLOAT_EQ(Record(s)->gain, 0.0f);
    EXPECT_NE(Record(s)->fadeEndTime, 0);  // at the end time: cleared by the next tick
    FakeNow() += 1;
    Audio_Tick();
    EXPECT_EQ(Record(s)->fadeEndTime, 0);
    EXPECT_FLOAT_EQ(Record(s)->gain, 0.0f);
}

TEST_F(AudioGainTest, VoiceGainFadesAndCombinesWithRecordAndEmitter)
{
    const int32_t s = AddTone("snd", 4800, 1000, 0.5f);
    const int32_t e = Audio_CreateEmitter();
    Audio_EmitterSetGain(e, 0.5f);
    const int32_t v = Audio_PlaySound(e, s, 1, 1);
    EXPECT_FLOAT_EQ(Gain(v), 0.25f);
    FakeNow() = 10000000;
    Audio_SoundSetGain(v, 0.0, 200);
    FakeNow() += 100000;
    Audio_Tick();
    EXPECT_FLOAT_EQ(Voice(v)->gain, 0.5f);
    EXPECT_FLOAT_EQ(Gain(v), 0.125f);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(v), 0.5f);
    // Set at once: applied without waiting for a tick.
    Audio_SoundSetGain(v, 2.0, 0);
    EXPECT_FLOAT_EQ(Gain(v), 0.5f);
}

TEST_F(AudioGainTest, GainSettersClampAndSkipUnchangedValues)
{
    const int32_t s = AddTone("snd");
    const int32_t v = Audio_PlaySimpleSound(s, 1, 1);
    Audio_SoundSetGain(s, -0.5, 0);
    EXPECT_FLOAT_EQ(Record(s)->gain, 0.0f);
    // Same value, no fade: the voices are left alone.
    Audio_SoundSetGain(s, 1.0, 0);
    Source(SourceOf(v))->gain = 0.75f;
    Audio_SoundSetGain(s, 1.0, 0);
    EXPECT_FLOAT_EQ(Gain(v), 0.75f);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(12345), 0.0f);
    EXPECT_FLOAT_EQ(Audio_GetSoundGain(12345), 1.0f);
}

TEST_F(AudioGainTest, PitchIsClampedAndCombinedWithTheEmitters)
{
    const int32_t s = AddTone("snd");
    Record(s)->pitch = 2.0f;
    const int32_t e = Audio_CreateEmitter();
    Audio_EmitterSetPitch(e, 0.5f);
    const int32_t v = Audio_PlaySound(e, s, 1, 1);
    EXPECT_FLOAT_EQ(Pitch(v), 1.0f);
    Audio_SoundSetPitch(s, 3.0);
    EXPECT_FLOAT_EQ(Pitch(v), 1.5f);
    Audio_EmitterSetPitch(e, 2.0f);
    EXPECT_FLOAT_EQ(Pitch(v), 6.0f);
    struct Case {
        double asked;
        float stored;
    } cases[] = {{1000, 256.0f}, {0, 0.0039f}, {-3, 0.0039f}, {1.25, 1.25f}};
    for (const Case& c : cases) {
        Audio_SoundSetPitch(s, c.asked);
        EXPECT_FLOAT_EQ(Audio_SoundGetPitch(s), c.stored) << c.asked;
    }
    Audio_SoundSetPitch(v, 0.5);
    EXPECT_FLOAT_EQ(Pitch(v), 0.5f);
    EXPECT_FLOAT_EQ(Audio_SoundGetPitch(v), 0.5f);
    EXPECT_FLOAT_EQ(Audio_SoundGetPitch(999), 1.0f);
}

TEST_F(AudioGainTest, LengthTrackPositionAndStartPosition)
{
    // 4800 mono 16-bit frames at 48 kHz: 0.1 s.
    const int32_t s = AddTone("snd", 4800);
    EXPECT_NEAR(Audio_GetSoundLength(s), 0.1, 1e-6);
    EXPECT_EQ(Audio_GetSoundLength(77), -1.0);
    Audio_SetTrackPos(s, 0.05);
    EXPECT_FLOAT_EQ(Record(s)->startPosition, 0.05f);
    Audio_SetTrackPos(s, 0.1);  // at the length: unchanged
    EXPECT_FLOAT_EQ(Record(s)->startPosition, 0.05f);
    EXPECT_NEAR(Audio_GetTrackPos(s), 0.05, 1e-6);
    // New voices start at the start position.
    const int32_t v = Audio_PlaySimpleSound(s, 1, 0);
    EXPECT_NEAR(Audio_GetTrackPos(v), 0.05, 1e-4);
    Audio_SetTrackPos(v, 0.02);
    EXPECT_NEAR(Audio_GetTrackPos(v), 0.02, 1e-4);
    EXPECT_NEAR(Audio_GetSoundLength(v), 0.1, 1e-6);

    ConsoleRecorder debug(&g_DebugConsole);
    Audio_SetTrackPos(200003, 1.0);
    EXPECT_EQ(debug.Count("Error: audio_sound_set_track_position not supported on sound queues.\n"), 1);
}

// A sound whose values the mixer refuses (a gain that is not a number, as a
// damaged data file can give) reports the fault once, not at every tick; a
// second such sound reports its own once.
TEST_F(AudioGainTest, AMixerFaultIsReportedOncePerSound)
{
    const float hostile = std::numeric_limits<float>::quiet_NaN();
    const int32_t first = AddTone("snd_a", 48000, 1000, hostile);
    const int32_t second = AddTone("snd_b", 48000, 1000, hostile);
    ConsoleRecorder debug(&g_DebugConsole);
    Audio_PlaySimpleSound(first, 1, 1);
    auto ticks = [](int n) {
        for (int i = 0; i < n; ++i) {
            FakeNow() += 16667;
            SoundTick();
        }
    };
    ticks(10);
    EXPECT_EQ(debug.Count("OpenAL error: 40963"), 1) << debug.text;
    Audio_PlaySimpleSound(second, 1, 1);
    ticks(10);
    EXPECT_EQ(debug.Count("OpenAL error: 40963"), 2) << debug.text;
}
