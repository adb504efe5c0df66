// Voices: playing, voice choice by priority, soft and immediate stops,
// pausing, look-ups and the channel count.
#include "Audio_Fixture.h"
#include "audio/mixer/Mixer_Records.h"

using namespace audiotest;

namespace {
class AudioVoiceTest : public AudioTest {
protected:
    int32_t State(int32_t voiceId) { return SourceInt(SourceOf(voiceId), AL_SOURCE_STATE); }
    // Makes every mixer source of the engine end its sound.
    void EndAll()
    {
        for (uint32_t id : Audio_State().sources) Mixer_StopSource(id);
    }
};
}  // namespace

TEST_F(AudioVoiceTest, SimplePlaySetsUpAHeadRelativeSourceAndCountsVoiceIds)
{
    const int32_t s = AddTone("snd", 4800, 1000, 0.5f);
    Audio_State().sounds[size_t(s)]->pitch = 1.5f;
    const int32_t v1 = Audio_PlaySimpleSound(s, 10, 1);
    const int32_t v2 = Audio_PlaySimpleSound(s, 10, 0);
    EXPECT_EQ(v1, 400001);
    EXPECT_EQ(v2, 400002);
    const uint32_t src = SourceOf(v1);
    EXPECT_EQ(State(v1), AL_PLAYING);
    EXPECT_FLOAT_EQ(Source(src)->gain, 0.5f);
    EXPECT_FLOAT_EQ(SourceFloat(src, AL_PITCH), 1.5f);
    EXPECT_EQ(SourceInt(src, AL_SOURCE_RELATIVE), 1);
    EXPECT_EQ(SourceInt(src, AL_LOOPING), 1);
    EXPECT_FLOAT_EQ(SourceFloat(src, AL_MAX_DISTANCE), 100000.0f);
    EXPECT_EQ(SourceInt(src, AL_BUFFER), Audio_State().sounds[size_t(s)]->mixerBuffer);
    EXPECT_TRUE(Audio_IsPlaying(v1));
    EXPECT_TRUE(Audio_IsPlaying(s));
    EXPECT_STREQ(Audio_GetName(v2), "snd");
    EXPECT_NE(SourceOf(v1), SourceOf(v2));
}

TEST_F(AudioVoiceTest, PlayResultsForMissingAndUnplayableSounds)
{
    ConsoleRecorder debug(&g_DebugConsole);
    EXPECT_EQ(Audio_PlaySimpleSound(7, 1, 0), 0);
    EXPECT_EQ(debug.Count("Error: no sound exists for soundid 7\n"), 1);
    EXPECT_EQ(Audio_PlaySoundAt(7, 0, 0, 0, 1, 2, 1, 0, 1), 0);
    // A sound whose data could not be prepared gives a voice id, and the
    // voice stays inactive.
    const int32_t bad = AddSound("bad", Wav(1, 16, 48000, {}, 3));
    const int32_t v = Audio_PlaySimpleSound(bad, 1, 0);
    EXPECT_GE(v, 400001);
    ASSERT_NE(Voice(v), nullptr);
    EXPECT_EQ(Voice(v)->active, 0);
    EXPECT_FALSE(Audio_IsPlaying(v));

    Audio_SetEngineSwitch(false);
    EXPECT_EQ(Audio_PlaySimpleSound(bad, 1, 0), -1);
    EXPECT_STREQ(Audio_GetName(bad), "<undefined>");
}

TEST_F(AudioVoiceTest, VoicesRunOutThenStrictlyLowerPriorityIsTakenFirstInListOrder)
{
    Audio_SetChannelCount(4);
    ASSERT_EQ(Audio_State().channelCount, 4);
    const int32_t s = AddTone("snd");
    std::vector<int32_t> ids;
    const double priorities[] = {10, 5, 10, 5};
    for (double p : priorities) ids.push_back(Audio_PlaySimpleSound(s, p, 1));
    for (int32_t id : ids) EXPECT_GT(id, 400000);
    // Equal priority never takes a voice.
    EXPECT_EQ(Audio_PlaySimpleSound(s, 5, 0), -1);
    // Priority 6 takes the first voice of priority 5.
    const int32_t taken = Audio_PlaySimpleSound(s, 6, 0);
    EXPECT_GT(taken, 0);
    EXPECT_EQ(Voice(taken)->sourceSlot, 1);
    EXPECT_EQ(Audio_FindVoice(ids[1]), nullptr);
    EXPECT_NE(Audio_FindVoice(ids[3]), nullptr);
    // Ended sounds free their voices for anyone.
    EndAll();
    EXPECT_GT(Audio_PlaySimpleSound(s, 0, 0), 0);
}

TEST_F(AudioVoiceTest, SoftStopMutesAtOnceAndFreesTheVoiceAtTheSecondTick)
{
    ConsoleRecorder debug(&g_DebugConsole);
    const int32_t s = AddTone("snd");
    const int32_t v = Audio_PlaySimpleSound(s, 1, 1);
    AudioVoice* voice = Voice(v);
    Audio_StopSound(v);
    EXPECT_EQ(voice->stopCountdown, 1);
    EXPECT_FLOAT_EQ(Source(SourceOf(v))->gain, 0.0f);
    EXPECT_FALSE(Audio_IsPlaying(v));  // stopping voices are not found
    Audio_StopSound(v);                 // a second soft stop changes nothing
    Audio_StopSound(s);
    EXPECT_EQ(voice->stopCountdown, 1);
    Audio_Tick();
    EXPECT_EQ(voice->active, 1);
    EXPECT_EQ(State(v), AL_PLAYING);
    Audio_Tick();
    EXPECT_EQ(voice->active, 0);
    EXPECT_EQ(SourceInt(Audio_VoiceSource(voice), AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_STREQ(Audio_GetName(v), "<undefined>");
    EXPECT_EQ(debug.text, "");
}

TEST_F(AudioVoiceTest, PauseAndResumeActOnTheRightStates)
{
    const int32_t s = AddTone("snd");
    const int32_t v1 = Audio_PlaySimpleSound(s, 1, 1);
    const int32_t v2 = Audio_PlaySimpleSound(s, 1, 1);
    Audio_PauseSound(v1);
    EXPECT_EQ(State(v1), AL_PAUSED);
    EXPECT_EQ(State(v2), AL_PLAYING);
    EXPECT_TRUE(Audio_IsPaused(v1));
    EXPECT_TRUE(Audio_IsPaused(s));
    EXPECT_TRUE(Audio_IsPlaying(v1));  // paused counts as playing
    Audio_PauseAll();
    EXPECT_EQ(State(v2), AL_PAUSED);
    Audio_ResumeSound(s);
    EXPECT_EQ(State(v1), AL_PLAYING);
    EXPECT_EQ(State(v2), AL_PLAYING);
    // Resuming a stopped source does not restart it.
    Mixer_StopSource(SourceOf(v1));
    Audio_ResumeAll();
    EXPECT_EQ(State(v1), AL_STOPPED);
}

TEST_F(AudioVoiceTest, ExistsFollowsTheIdRanges)
{
    const int32_t s = AddTone("snd");
    const int32_t v = Audio_PlaySimpleSound(s, 1, 0);
    struct Case {
        int32_t id;
        bool exists;
    } cases[] = {{s, true}, {s + 1, false}, {-1, false}, {100000, false}, {200000, true}, {299999, true},
                 {300000, true}, {399999, true}, {v, true}, {v + 1, false}};
    for (const Case& c : cases) EXPECT_EQ(Audio_Exists(c.id), c.exists) << c.id;
    Audio_StopVoice(Voice(v), true);
    EXPECT_FALSE(Audio_Exists(v));
}

TEST_F(AudioVoiceTest, ChannelCountRoundsAndRebuildsOnlyOnChange)
{
    struct Case {
        int32_t asked, got;
    } cases[] = {{1, 4}, {5, 6}, {6, 8}, {7, 10}, {8, 8}};
    for (const Case& c : cases) {
        Audio_SetChannelCount(c.asked);
        EXPECT_EQ(Audio_State().channelCount, c.got) << c.asked;
        EXPECT_EQ(Audio_State().sources.size(), size_t(c.got)) << c.asked;
        EXPECT_EQ(Audio_State().voiceLimit, c.got) << c.asked;
    }
    const int32_t s = AddTone("snd");
    const int32_t v = Audio_PlaySimpleSound(s, 1, 1);
    ConsoleRecorder debug(&g_DebugConsole);
    Audio_SetChannelCount(8);
    EXPECT_EQ(debug.text, "");
    EXPECT_TRUE(Audio_IsPlaying(v));
    Audio_SetChannelCount(12);
    EXPECT_EQ(debug.Count("Audio setting channel count to 12\n"), 1);
    EXPECT_FALSE(Audio_IsPlaying(v));
    EXPECT_TRUE(Audio_State().voices.empty());
}

TEST_F(AudioVoiceTest, PlayTickAndStopAllocateNothingOnceTheVoicesExist)
{
    PoolsOff pools;
    const int32_t s = AddTone("snd");
    // Reach the working size: eight voices, each played and stopped once.
    std::vector<int32_t> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(Audio_PlaySimpleSound(s, 1, 0));
    Audio_StopAll(true);
    Audio_Tick();
    const int32_t blocks = MemoryManager::BlockCount();
    const int64_t bytes = MemoryManager::BytesInUse();
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 8; ++i) ids[size_t(i)] = Audio_PlaySimpleSound(s, 1, 0);
        Audio_Tick();
        Audio_StopSound(ids[0]);
        Audio_Tick();
        Audio_StopAll(true);
        Audio_Tick();
    }
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes);
}

TEST_F(AudioVoiceTest, ShutdownEmptiesEverythingAndDeletesTheSources)
{
    const int32_t s = AddTone("snd");
    Audio_PlaySimpleSound(s, 1, 1);
    const uint32_t first = Audio_State().sources[0];
    Audio_Shutdown();
    EXPECT_TRUE(Audio_State().sounds.empty());
    EXPECT_TRUE(Audio_State().voices.empty());
    EXPECT_TRUE(Audio_State().names.empty());
    EXPECT_TRUE(Audio_State().sources.empty());
    EXPECT_EQ(SourceInt(first, AL_SOURCE_STATE), -12345);  // deleted: the getter refuses it
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_NAME);
}
