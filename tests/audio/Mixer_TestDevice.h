#pragma once
// The mixer's tests mix into memory: a device without a thread, a context on
// it made current, and helpers that make sources and buffers and run blocks
// the way a device thread does (one Mixer_Mix, then one
// Mixer_AdvanceSources of the same frame count).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_Device.h"
#include "audio/mixer/Mixer_Layout.h"
#include "audio/mixer/Mixer_Mix.h"
#include "audio/mixer/Mixer_State.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "support/Console_Recorder.h"

// The block totals do not count pool cells: a test that counts blocks turns
// the pools off for its length (they are on in every program).
struct PoolsOff {
    PoolsOff() { MemoryManager::SetPoolsOn(false); }
    ~PoolsOff() { MemoryManager::SetPoolsOn(true); }
};

// An environment variable set for the life of the object (SDL reads its
// driver names from the environment when its audio starts).
class EnvOverride {
public:
    EnvOverride(const char* name, const std::string& value) : m_name(name)
    {
        const char* old = getenv(name);
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvOverride()
    {
        if (m_had) setenv(m_name.c_str(), m_old.c_str(), 1);
        else unsetenv(m_name.c_str());
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string m_name, m_old;
    bool m_had = false;
};

// Plays mono 16-bit samples (which the caller keeps alive) on a new source
// of the current context; the source's id.
inline uint32_t PlaySamples(const std::vector<int16_t>& samples, int32_t frequency)
{
    uint32_t buffer = 0, source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), int32_t(samples.size() * 2), frequency);
    Mixer_GenSources(1, &source);
    Mixer_SetSourceInt(source, AL_BUFFER, int32_t(buffer));
    Mixer_PlaySource(source);
    return source;
}

// Waits, up to five seconds, for a source that a device thread mixes to
// reach a state.
inline bool WaitForSourceState(uint32_t source, int32_t wanted)
{
    for (int i = 0; i < 500; ++i) {
        int32_t state = 0;
        Mixer_GetSourceInt(source, AL_SOURCE_STATE, &state);
        if (state == wanted) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Recorded samples of the ramp 1 .. last: whatever came before recording
// started is zeros; then the ramp runs on without a gap to its end (caught in
// its first half), then silence.
inline void ExpectRampAfterZeros(const std::vector<int16_t>& got, int16_t last)
{
    size_t i = 0;
    while (i < got.size() && got[i] == 0) ++i;
    ASSERT_LT(i, got.size());
    const int16_t first = got[i];
    EXPECT_LE(first, last / 2);
    for (int16_t v = first; v <= last; ++v, ++i) {
        ASSERT_LT(i, got.size());
        ASSERT_EQ(got[i], v);
    }
    for (; i < got.size(); ++i) ASSERT_EQ(got[i], 0) << i;
}

// A context current on a thread-less device of the given format.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { UseDevice(AL_FORMAT_STEREO_FLOAT32, 48000); }
    void TearDown() override
    {
        Mixer_DestroyContext(m_context);
        m_context = nullptr;
        Mixer_ResetState();
    }

    // Starts again with a fresh context on a device of that format.
    void UseDevice(int32_t format, int32_t frequency)
    {
        if (m_context) Mixer_DestroyContext(m_context);
        Mixer_ResetState();
        m_device.format = format;
        m_device.frequency = frequency;
        Mixer_SetupSpeakerLayout(&m_device);
        m_context = Mixer_CreateContext(&m_device);
        Mixer_MakeContextCurrent(m_context);
    }

    uint32_t NewSource()
    {
        uint32_t id = 0;
        Mixer_GenSources(1, &id);
        return id;
    }

    // A buffer over samples the test keeps alive.
    template <typename T>
    uint32_t NewBuffer(int32_t format, const std::vector<T>& samples, int32_t frequency)
    {
        uint32_t id = 0;
        alGenBuffers(1, &id);
        alBufferData(id, format, samples.data(), int32_t(samples.size() * sizeof(T)), frequency);
        return id;
    }

    // One block of float output (the device must have a float format).
    std::vector<float> Block(uint32_t frames)
    {
        std::vector<float> out(size_t(frames) * size_t(m_device.outputChannels), -99.0f);
        Mixer_Mix(&m_device, out.data(), frames);
        Mixer_AdvanceSources(&m_device, frames);
        return out;
    }

    int32_t SourceInt(uint32_t id, int32_t param)
    {
        int32_t v = -12345;
        Mixer_GetSourceInt(id, param, &v);
        return v;
    }

    float SourceFloat(uint32_t id, int32_t param)
    {
        float v = -12345.0f;
        Mixer_GetSourceFloat(id, param, &v);
        return v;
    }

    MixerSource* Source(uint32_t id) { return Mixer_FindSource(m_context, id); }

    ALCdevice_struct m_device;
    MixerContext* m_context = nullptr;
};
