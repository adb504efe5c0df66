#pragma once
// The audio engine's tests: the engine started on the mixer's thread-less
// test device (blocks are mixed by hand), a clock the test moves, and WAV
// images built in memory.
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "Mixer_TestDevice.h"
#include "audio/Audio_Emitter.h"
#include "audio/Audio_Load.h"
#include "audio/Audio_Main.h"
#include "audio/mixer/Mixer_State.h"
#include "gamedata/Options_Chunk.h"
#include "runtime/RValue_String.h"
#include "runtime/Runner_Settings.h"
#include "runtime/Timing.h"

namespace audiotest {

inline void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

// A RIFF WAVE image: a "fmt " chunk of fmtSize bytes (16 or more) with the
// given tag, then `data` as the "data" chunk.
inline std::vector<uint8_t> Wav(int channels, int bits, int rate, const std::vector<uint8_t>& data, int tag = 1,
                                uint32_t fmtSize = 16)
{
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 0);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, fmtSize);
    Put16(out, uint16_t(tag));
    Put16(out, uint16_t(channels));
    Put32(out, uint32_t(rate));
    // Rates past a signed number are written too, as a damaged file has them.
    Put32(out, uint32_t(rate) * uint32_t(channels) * uint32_t(bits) / 8);
    Put16(out, uint16_t(channels * bits / 8));
    Put16(out, uint16_t(bits));
    for (uint32_t i = 16; i < fmtSize; ++i) out.push_back(0);
    PutTag(out, "data");
    Put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Mono 16-bit samples as bytes.
inline std::vector<uint8_t> Samples16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// The clock the engine reads, moved by the test.
inline int64_t& FakeNow()
{
    static int64_t now = 1000000;
    return now;
}
inline int64_t ReadFakeNow() { return FakeNow(); }

// Waits, up to two and a half seconds, for what a thread of the engine does.
inline bool WaitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace audiotest

// The engine enabled on a fresh test device with 128 sources.
class AudioTest : public MixerTest {
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        m_savedNewAudio = g_Options.newAudio;
        m_savedNoAudio = g_CommandLine.noAudio;
        g_Options.newAudio = true;
        g_CommandLine.noAudio = false;
        TimingHooks clock;
        clock.now = audiotest::ReadFakeNow;
        Timing_SetHooks(&clock);
        Audio_ResetState();
        Audio_Init();
    }
    void TearDown() override
    {
        Audio_ResetState();
        Timing_SetHooks(nullptr);
        g_Options.newAudio = m_savedNewAudio;
        g_CommandLine.noAudio = m_savedNoAudio;
        MixerTest::TearDown();
    }

    // A sound asset at the next index over a WAV image the fixture keeps,
    // prepared as the start-up does; its index.
    int32_t AddSound(const char* name, const std::vector<uint8_t>& wav, float gain = 1.0f)
    {
        std::vector<uint8_t> entry;
        audiotest::Put32(entry, uint32_t(wav.size()));
        entry.insert(entry.end(), wav.begin(), wav.end());
        m_images.push_back(entry);
        AudioEngineState& s = Audio_State();
        auto* r = new AudioSoundData();
        r->gain = gain;
        r->mixerBuffer = 0;
        r->data = m_images.back().data();
        s.sounds.push_back(r);
        s.names.push_back(String_Duplicate(name));
        Audio_PrepareSoundData(r, 0);
        return int32_t(s.sounds.size() - 1);
    }

    // A mono 16-bit sound of n samples of one value.
    int32_t AddTone(const char* name, size_t n = 4800, int16_t value = 1000, float gain = 1.0f)
    {
        return AddSound(name, audiotest::Wav(1, 16, 48000, audiotest::Samples16(std::vector<int16_t>(n, value))), gain);
    }

    AudioVoice* Voice(int32_t voiceId)
    {
        for (AudioVoice* v : Audio_State().voices)
            if (v->voiceId == voiceId) return v;
        return nullptr;
    }
    uint32_t SourceOf(int32_t voiceId) { return Audio_VoiceSource(Voice(voiceId)); }

    // Mixes n frames, as the device thread would.
    void Mix(uint32_t frames = 256) { Block(frames); }

    std::vector<std::vector<uint8_t>> m_images;

private:
    bool m_savedNewAudio = false;
    bool m_savedNoAudio = false;
};
