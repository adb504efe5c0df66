// Sources: records and reuse, property ranges and codes, states and queues.
#include <cfloat>
#include <climits>
#include <cmath>

#include "audio/Mixer_TestDevice.h"

namespace {
using MixerSourceTest = MixerTest;

TEST_F(MixerSourceTest, NewSourceReadsItsDefaults)
{
    const uint32_t s = NewSource();
    EXPECT_EQ(s, 1u);
    struct IntCase {
        int32_t param;
        int32_t value;
    };
    const IntCase ints[] = {
        {AL_SOURCE_RELATIVE, 0},  {AL_CONE_INNER_ANGLE, 360}, {AL_CONE_OUTER_ANGLE, 360},
        {AL_LOOPING, 0},          {AL_BUFFER, 0},             {AL_SOURCE_STATE, AL_INITIAL},
        {AL_BUFFERS_QUEUED, 0},   {AL_BUFFERS_PROCESSED, 0},  {AL_REFERENCE_DISTANCE, 1},
        {AL_ROLLOFF_FACTOR, 1},   {AL_MAX_DISTANCE, INT_MAX}, {AL_SEC_OFFSET, 0},
        {AL_SAMPLE_OFFSET, 0},    {AL_BYTE_OFFSET, 0},        {AL_SOURCE_TYPE, AL_UNDETERMINED},
        {MIXER_DOPPLER_FACTOR, 1}, {MIXER_DISTANCE_MODEL, AL_INVERSE_DISTANCE_CLAMPED},
    };
    for (const IntCase& c : ints) EXPECT_EQ(SourceInt(s, c.param), c.value) << std::hex << c.param;
    struct FloatCase {
        int32_t param;
        float value;
    };
    const FloatCase floats[] = {
        {AL_PITCH, 1.0f},           {AL_GAIN, 1.0f},         {AL_MIN_GAIN, 0.0f},
        {AL_MAX_GAIN, 1.0f},        {AL_CONE_OUTER_GAIN, 0.0f}, {AL_MAX_DISTANCE, FLT_MAX},
        {AL_REFERENCE_DISTANCE, 1.0f}, {MIXER_DOPPLER_FACTOR, 1.0f},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(SourceFloat(s, c.param), c.value) << std::hex << c.param;
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);
    // Properties that have no reading in one of the two forms.
    SourceFloat(s, AL_LOOPING);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_ENUM);
    SourceInt(s, AL_PITCH);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_ENUM);
}

TEST_F(MixerSourceTest, DeletedRecordsComeBackLastFirstWithTheirProperties)
{
    uint32_t ids[4];
    Mixer_GenSources(4, ids);
    EXPECT_EQ(ids[3], 4u);
    Mixer_SetSourceFloat(2, AL_PITCH, 1.5f);
    Mixer_SetSourceFloat(3, AL_PITCH, 0.5f);
    const uint32_t gone[] = {3, 2, 99};
    Mixer_DeleteSources(3, gone);
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);
    SourceInt(2, AL_SOURCE_STATE);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_NAME);

    uint32_t again[3];
    Mixer_GenSources(3, again);
    EXPECT_EQ(again[0], 3u);
    EXPECT_EQ(again[1], 2u);
    EXPECT_EQ(again[2], 5u);
    EXPECT_EQ(SourceFloat(3, AL_PITCH), 0.5f);
    EXPECT_EQ(SourceFloat(2, AL_PITCH), 1.5f);
    // Reused records go to the end of the list, after 1 and 4.
    EXPECT_EQ(m_context->sourceHead->id, 1u);
    EXPECT_EQ(m_context->sourceHead->next->id, 4u);
    EXPECT_EQ(m_context->sourceTail->id, 5u);
}

TEST_F(MixerSourceTest, FloatSettersCheckTheirRanges)
{
    const uint32_t s = NewSource();
    struct Case {
        int32_t param;
        float value;
        int32_t error;
        float stored;  // read back when there is no error
    };
    const Case cases[] = {
        {AL_PITCH, 0.0f, AL_NO_ERROR, 0.001f},
        {AL_PITCH, 2.5f, AL_NO_ERROR, 2.5f},
        {AL_PITCH, -1.0f, AL_INVALID_VALUE, 0},
        {AL_GAIN, -0.5f, AL_INVALID_VALUE, 0},
        {AL_MAX_GAIN, 1.5f, AL_INVALID_VALUE, 0},
        {AL_MAX_GAIN, 0.5f, AL_NO_ERROR, 0.5f},
        {AL_MIN_GAIN, 0.25f, AL_NO_ERROR, 0.25f},
        {AL_MIN_GAIN, -0.1f, AL_INVALID_VALUE, 0},
        {AL_CONE_INNER_ANGLE, 361.0f, AL_INVALID_VALUE, 0},
        {AL_CONE_INNER_ANGLE, 90.0f, AL_NO_ERROR, 90.0f},
        {AL_CONE_OUTER_ANGLE, -1.0f, AL_INVALID_VALUE, 0},
        {AL_CONE_OUTER_GAIN, 0.75f, AL_NO_ERROR, 0.75f},
        {AL_CONE_OUTER_GAIN, 1.01f, AL_INVALID_VALUE, 0},
        {AL_REFERENCE_DISTANCE, 3.0f, AL_NO_ERROR, 3.0f},
        {AL_ROLLOFF_FACTOR, -2.0f, AL_INVALID_VALUE, 0},
        {AL_MAX_DISTANCE, 100.0f, AL_NO_ERROR, 100.0f},
        {MIXER_DOPPLER_FACTOR, 0.5f, AL_NO_ERROR, 0.5f},
        {MIXER_DOPPLER_FACTOR, 2.0f, AL_INVALID_VALUE, 0},
        {AL_GAIN, std::nanf(""), AL_INVALID_VALUE, 0},
        {AL_BYTE_OFFSET, 12.0f, AL_NO_ERROR, 0.0f},
        {AL_BYTE_OFFSET, -1.0f, AL_INVALID_VALUE, 0},
        {AL_LOOPING, 1.0f, AL_INVALID_ENUM, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.param << " " << c.value);
        const float before = SourceFloat(s, c.param);
        Mixer_GetError();
        Mixer_SetSourceFloat(s, c.param, c.value);
        EXPECT_EQ(Mixer_GetError(), c.error);
        if (c.error == AL_NO_ERROR && c.param != AL_GAIN) {
            EXPECT_EQ(SourceFloat(s, c.param), c.stored);
        }
        if (c.error == AL_INVALID_VALUE) {
            EXPECT_EQ(SourceFloat(s, c.param), before);
        }
    }
}

TEST_F(MixerSourceTest, IntSettersCheckTheirValuesAndStates)
{
    const uint32_t s = NewSource();
    Mixer_SetSourceInt(s, AL_LOOPING, 2);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_VALUE);
    Mixer_SetSourceInt(s, AL_SOURCE_RELATIVE, 1);
    Mixer_SetSourceInt(s, AL_LOOPING, 1);
    Mixer_SetSourceInt(s, MIXER_UNPANNED, 7);
    Mixer_SetSourceInt(s, MIXER_DISTANCE_MODEL, AL_LINEAR_DISTANCE);
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);
    EXPECT_EQ(SourceInt(s, AL_SOURCE_RELATIVE), 1);
    EXPECT_EQ(SourceInt(s, AL_LOOPING), 1);
    EXPECT_EQ(Source(s)->unpanned, 1);
    EXPECT_EQ(SourceInt(s, MIXER_DISTANCE_MODEL), AL_LINEAR_DISTANCE);
    Mixer_SetSourceInt(s, AL_PITCH, 1);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_ENUM);
    Mixer_SetSourceVector(s, AL_VELOCITY, 1, 2, 3);
    EXPECT_EQ(Source(s)->velocity[2], 3.0f);
    Mixer_SetSourceVector(s, AL_GAIN, 1, 2, 3);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_ENUM);
}

TEST_F(MixerSourceTest, BufferPropertyOnlyWhileStoppedOrInitial)
{
    const std::vector<int16_t> data(100, 1000);
    const uint32_t b = NewBuffer(AL_FORMAT_MONO16, data, 48000);
    const uint32_t s = NewSource();
    Mixer_SetSourceInt(s, AL_BUFFER, int32_t(b));
    EXPECT_EQ(SourceInt(s, AL_BUFFER), 1);
    Mixer_PlaySource(s);
    Mixer_SetSourceInt(s, AL_BUFFER, 0);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_VALUE);
    Mixer_PauseSource(s);
    Mixer_SetSourceInt(s, AL_BUFFER, 0);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_VALUE);
    EXPECT_EQ(SourceInt(s, AL_BUFFER), 1);

    Mixer_StopSource(s);
    Source(s)->playPosition = 40;
    Source(s)->buffersProcessed = 3;
    Mixer_SetSourceInt(s, AL_BUFFER, 0);
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);
    EXPECT_EQ(SourceInt(s, AL_BUFFER), 0);
    EXPECT_EQ(Source(s)->playPosition, 0u);
    EXPECT_EQ(SourceInt(s, AL_BUFFERS_PROCESSED), 0);
}

TEST_F(MixerSourceTest, UnknownIdsAreIgnoredBySettersAndNamedByGetters)
{
    NewSource();
    Mixer_SetSourceFloat(42, AL_GAIN, -5.0f);
    Mixer_SetSourceInt(42, AL_LOOPING, 9);
    Mixer_PlaySource(42);
    Mixer_QueueBuffers(42, 0, nullptr);
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);

    int32_t i = 17;
    Mixer_GetSourceInt(42, AL_SOURCE_STATE, &i);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_NAME);
    Mixer_GetSourceInt(0, AL_SOURCE_STATE, &i);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_NAME);
    Mixer_GetSourceInt(1, AL_SOURCE_STATE, nullptr);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_VALUE);
    Mixer_GetSourceInt(1, 0x9999, &i);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_ENUM);
    float f = 17.0f;
    Mixer_GetSourceFloat(42, AL_GAIN, &f);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_NAME);
    EXPECT_EQ(i, 17);
    EXPECT_EQ(f, 17.0f);
}

TEST_F(MixerSourceTest, GainReadsTheMixedGainUntilABlockUsesTheNewOne)
{
    const uint32_t s = NewSource();
    Mixer_SetSourceFloat(s, AL_GAIN, 0.25f);
    EXPECT_EQ(SourceFloat(s, AL_GAIN), 1.0f);
    const std::vector<int16_t> data(4800, 100);
    Mixer_SetSourceInt(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_MONO16, data, 48000)));
    Mixer_PlaySource(s);
    Block(64);
    EXPECT_EQ(SourceFloat(s, AL_GAIN), 0.25f);
}

TEST_F(MixerSourceTest, OffsetsReadOnlyWhilePlayingOrPaused)
{
    const std::vector<int16_t> data(48000, 100);
    const uint32_t s = NewSource();
    Mixer_SetSourceInt(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_MONO16, data, 24000)));
    Mixer_PlaySource(s);
    Mixer_SetSourceFloat(s, AL_SEC_OFFSET, 1.5f);
    EXPECT_EQ(SourceInt(s, AL_SAMPLE_OFFSET), 36000);
    EXPECT_EQ(SourceFloat(s, AL_SEC_OFFSET), 1.5f);
    Mixer_SetSourceFloat(s, AL_SAMPLE_OFFSET, 100.7f);
    Mixer_PauseSource(s);
    EXPECT_EQ(SourceInt(s, AL_SAMPLE_OFFSET), 100);
    EXPECT_EQ(SourceFloat(s, AL_SAMPLE_OFFSET), 100.0f);
    EXPECT_EQ(SourceInt(s, AL_SEC_OFFSET), 0);

    // Playing on from a pause keeps the place.
    Mixer_PlaySource(s);
    EXPECT_EQ(SourceInt(s, AL_SAMPLE_OFFSET), 100);
    Mixer_StopSource(s);
    EXPECT_EQ(SourceInt(s, AL_SAMPLE_OFFSET), 0);
    EXPECT_EQ(Source(s)->playPosition, 100u);
    Mixer_PlaySource(s);
    EXPECT_EQ(SourceInt(s, AL_SAMPLE_OFFSET), 0);
}

TEST_F(MixerSourceTest, PlayStampsTheSourceForItsFirstBlock)
{
    const uint32_t s = NewSource();
    Mixer_SetAudioFrameTime(777000);
    Mixer_SetPlayListenerMask(6);
    Source(s)->framesMixed = 5;
    Mixer_PlaySource(s);
    const MixerSource* r = Source(s);
    EXPECT_EQ(r->state, AL_PLAYING);
    EXPECT_EQ(r->startTime, 777000);
    EXPECT_EQ(r->listenerMask, 6u);
    EXPECT_EQ(r->firstMix, 1);
    EXPECT_EQ(r->framesMixed, 0u);
    Mixer_SetSourceListenerMask(s, 2);
    EXPECT_EQ(r->listenerMask, 2u);
}

TEST_F(MixerSourceTest, QueueAndUnqueueKeepTheirCounts)
{
    const std::vector<int16_t> data(10, 1);
    const uint32_t b1 = NewBuffer(AL_FORMAT_MONO16, data, 48000);
    const uint32_t b2 = NewBuffer(AL_FORMAT_MONO16, data, 48000);
    const uint32_t s = NewSource();
    const uint32_t queue[] = {b1, 0, 999, b2};
    Mixer_QueueBuffers(s, 4, queue);
    EXPECT_EQ(SourceInt(s, AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(Source(s)->currentBuffer->id, b1);

    Source(s)->buffersProcessed = 1;
    uint32_t out[2] = {0, 0};
    Mixer_UnqueueBuffers(s, 2, out);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_VALUE);
    EXPECT_EQ(SourceInt(s, AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(out[0], 0u);

    Mixer_StopSource(s);
    EXPECT_EQ(SourceInt(s, AL_BUFFERS_PROCESSED), 2);
    Mixer_UnqueueBuffers(s, 2, out);
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);
    EXPECT_EQ(out[0], b1);
    EXPECT_EQ(out[1], b2);
    EXPECT_EQ(SourceInt(s, AL_BUFFERS_QUEUED), 0);
    EXPECT_EQ(SourceInt(s, AL_BUFFERS_PROCESSED), 0);
    EXPECT_EQ(SourceInt(s, AL_BUFFER), 0);  // the current buffer went with the queue
    EXPECT_EQ(Source(s)->queueHead, nullptr);
}
}  // namespace
