// The context, the error word, the shared times and the listener.
#include "audio/Mixer_TestDevice.h"
#include "runtime/MemoryManager.h"

namespace {
using MixerContextTest = MixerTest;

TEST_F(MixerContextTest, ErrorWordKeepsTheLastFailureUntilRead)
{
    Mixer_SetDistanceModel(0x1234);         // AL_INVALID_VALUE
    Mixer_SetListenerVector(0x7777, 0, 0, 0);  // AL_INVALID_ENUM overwrites it
    Mixer_SetDistanceModel(AL_LINEAR_DISTANCE);  // a success clears nothing
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_ENUM);
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);
    EXPECT_EQ(m_context->lastError, AL_INVALID_ENUM);
}

TEST_F(MixerContextTest, DistanceModelTakesNoneAndTheSixModels)
{
    for (int32_t model : {AL_NONE, AL_INVERSE_DISTANCE, AL_INVERSE_DISTANCE_CLAMPED, AL_LINEAR_DISTANCE,
                          AL_LINEAR_DISTANCE_CLAMPED, AL_EXPONENT_DISTANCE, AL_EXPONENT_DISTANCE_CLAMPED}) {
        Mixer_SetDistanceModel(model);
        EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR) << model;
        EXPECT_EQ(m_context->distanceModel, model);
    }
    for (int32_t model : {1, 0xD000, 0xD007}) {
        Mixer_SetDistanceModel(model);
        EXPECT_EQ(Mixer_GetError(), AL_INVALID_VALUE) << model;
    }
    EXPECT_EQ(m_context->distanceModel, AL_EXPONENT_DISTANCE_CLAMPED);
}

TEST_F(MixerContextTest, NewContextHasItsDefaults)
{
    const MixerListener& l = m_context->listener;
    EXPECT_EQ(l.up[1], 1.0f);
    EXPECT_EQ(l.at[2], -1.0f);
    EXPECT_EQ(l.gain, 1.0f);
    EXPECT_EQ(m_context->dopplerFactor, 1.0f);
    EXPECT_EQ(m_context->dopplerVelocity, 1.0f);
    EXPECT_EQ(m_context->speedOfSound, 343.3f);
    EXPECT_EQ(m_context->playListenerMask, 1u);
    EXPECT_EQ(m_context->nextSourceId, 1u);
    EXPECT_EQ(m_context->nextBufferId, 1u);
    EXPECT_EQ(Mixer_GetContextDevice(m_context), &m_device);
    EXPECT_EQ(Mixer_CurrentContext(), m_context);
}

TEST_F(MixerContextTest, ListenerCallsSetTheirFieldsAndRefuseOthers)
{
    Mixer_SetListenerVector(AL_POSITION, 1, 2, 3);
    Mixer_SetListenerVector(AL_VELOCITY, 4, 5, 6);
    Mixer_SetListenerFloat(AL_GAIN, 0.5f);
    const MixerListener& l = m_context->listener;
    EXPECT_EQ(l.position[2], 3.0f);
    EXPECT_EQ(l.velocity[0], 4.0f);
    EXPECT_EQ(l.gain, 0.5f);
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);

    Mixer_SetListenerFloat(AL_GAIN, -0.1f);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_VALUE);
    Mixer_SetListenerFloat(AL_POSITION, 1.0f);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_ENUM);
    Mixer_SetListenerVector(AL_GAIN, 1, 1, 1);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_ENUM);
    EXPECT_EQ(l.gain, 0.5f);

    const float orientation[6] = {1, 0, 0, 0, 0, 1};
    Mixer_SetListenerFloats(AL_ORIENTATION, orientation);
    EXPECT_EQ(l.at[0], 1.0f);
    EXPECT_EQ(l.up[2], 1.0f);
    const float position[3] = {7, 8, 9};
    Mixer_SetListenerFloats(AL_POSITION, position);
    EXPECT_EQ(l.position[1], 8.0f);
    const float gain[1] = {0.25f};
    Mixer_SetListenerFloats(AL_GAIN, gain);
    EXPECT_EQ(l.gain, 0.25f);
    Mixer_SetListenerFloats(AL_DIRECTION, position);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_ENUM);
}

TEST_F(MixerContextTest, CallsWithoutAContextDoNothing)
{
    Mixer_MakeContextCurrent(nullptr);
    uint32_t ids[2] = {77, 77};
    Mixer_GenSources(2, ids);
    alGenBuffers(2, ids);
    EXPECT_EQ(ids[0], 77u);
    Mixer_SetDistanceModel(0x1234);
    Mixer_SetPlayListenerMask(8);
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);
    std::vector<float> out(8, 3.0f);
    Mixer_Mix(&m_device, out.data(), 4);  // the output stays as it was
    EXPECT_EQ(out[5], 3.0f);
    Mixer_MakeContextCurrent(m_context);
    EXPECT_EQ(m_context->playListenerMask, 1u);
}

TEST_F(MixerContextTest, LastMixTimeIsSeededOnlyWhileZero)
{
    Mixer_SeedLastMixTime(500);
    EXPECT_EQ(Mixer_LastMixTime(), 500);
    Mixer_SeedLastMixTime(900);
    EXPECT_EQ(Mixer_LastMixTime(), 500);
    Block(16);
    EXPECT_NE(Mixer_LastMixTime(), 500);  // each block writes the clock
    Mixer_SetAudioFrameTime(1234);
    EXPECT_EQ(Mixer_AudioFrameTime(), 1234);
}

TEST_F(MixerContextTest, DestroyingAContextFreesItsSourcesBuffersAndOwnedData)
{
    PoolsOff pools;
    Mixer_DestroyContext(m_context);
    const int32_t blocks = MemoryManager::BlockCount();
    m_context = Mixer_CreateContext(&m_device);
    Mixer_MakeContextCurrent(m_context);
    uint32_t sources[3], buffers[2];
    Mixer_GenSources(3, sources);
    Mixer_DeleteSources(1, sources);  // one on the free list
    alGenBuffers(2, buffers);
    void* data = LX_ALLOC(64);
    alBufferData(buffers[0], AL_FORMAT_MONO16, data, 64, 22050);
    Mixer_SetBufferOwnsData(buffers[0]);
    Mixer_SetBufferName(buffers[1], "a longer name than test");
    Mixer_DestroyContext(m_context);
    EXPECT_EQ(Mixer_CurrentContext(), nullptr);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
    m_context = nullptr;
}
}  // namespace
