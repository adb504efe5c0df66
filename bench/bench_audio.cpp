// One mix block: Mixer_Mix and Mixer_AdvanceSources of 480 frames of float
// stereo at 48,000 Hz from 8, 32 or 128 looping mono 16-bit sources at
// 44,100 Hz placed around the listener, their gains constant. The anchor is a
// plain loop doing the same per source: 14-bit fixed-point interpolation and
// two constant gains into the float mix.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_Device.h"
#include "audio/mixer/Mixer_Layout.h"
#include "audio/mixer/Mixer_Mix.h"
#include "audio/mixer/Mixer_State.h"

namespace {
constexpr uint32_t kFrames = 480;
constexpr int32_t kDeviceFrequency = 48000;
constexpr int32_t kSourceFrequency = 44100;
constexpr size_t kSourceFrames = 44100;  // one second, looping

std::vector<int16_t> Tone(int voice)
{
    std::vector<int16_t> data(kSourceFrames);
    const double hz = 220.0 + 15.0 * voice;
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = int16_t(8000.0 * std::sin(2.0 * M_PI * hz * double(i) / kSourceFrequency));
    return data;
}

std::vector<std::vector<int16_t>> Tones(int voices)
{
    std::vector<std::vector<int16_t>> tones;
    for (int v = 0; v < voices; ++v) tones.push_back(Tone(v));
    return tones;
}

void BM_Mix_Ours(benchmark::State& state)
{
    const int voices = int(state.range(0));
    const std::vector<std::vector<int16_t>> tones = Tones(voices);
    Mixer_ResetState();
    ALCdevice_struct device;
    device.format = AL_FORMAT_STEREO_FLOAT32;
    device.frequency = kDeviceFrequency;
    Mixer_SetupSpeakerLayout(&device);
    MixerContext* context = Mixer_CreateContext(&device);
    Mixer_MakeContextCurrent(context);
    for (int v = 0; v < voices; ++v) {
        uint32_t buffer, source;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, tones[size_t(v)].data(), int32_t(kSourceFrames * 2), kSourceFrequency);
        Mixer_GenSources(1, &source);
        Mixer_SetSourceInt(source, AL_BUFFER, int32_t(buffer));
        Mixer_SetSourceInt(source, AL_LOOPING, 1);
        const float angle = float(v) * 0.7f;
        Mixer_SetSourceVector(source, AL_POSITION, 3.0f * std::sin(angle), 0.0f, -3.0f * std::cos(angle));
        Mixer_SetSourceFloat(source, AL_GAIN, 0.5f);
        Mixer_PlaySource(source);
    }
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        Mixer_Mix(&device, out.data(), kFrames);
        Mixer_AdvanceSources(&device, kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    Mixer_DestroyContext(context);
    Mixer_ResetState();
}
BENCHMARK(BM_Mix_Ours)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

struct PlainVoice {
    const int16_t* data;
    uint32_t frames;
    uint32_t position;
    uint32_t fraction;
    uint32_t step;
    float left, right;
};

void MixPlainVoice(PlainVoice& v, float* mix)
{
    uint32_t position = v.position, fraction = v.fraction;
    for (uint32_t i = 0; i < kFrames; ++i) {
        const uint32_t next = position + 1 < v.frames ? position + 1 : 0;
        const float t = float(fraction) * (1.0f / 16384.0f);
        const float s = float(v.data[position]) * (1.0f / 32768.0f) * (1.0f - t) +
                        float(v.data[next]) * (1.0f / 32768.0f) * t;
        mix[2 * i] += s * v.left;
        mix[2 * i + 1] += s * v.right;
        fraction += v.step;
        position += fraction >> 14;
        fraction &= 0x3FFF;
        if (position >= v.frames) position -= v.frames;
    }
    v.position = position;
    v.fraction = fraction;
}

void BM_Mix_Anchor(benchmark::State& state)
{
    const int voices = int(state.range(0));
    const std::vector<std::vector<int16_t>> tones = Tones(voices);
    std::vector<PlainVoice> plain;
    const uint32_t step = uint32_t(float(kSourceFrequency) / float(kDeviceFrequency) * 16384.0f);
    for (int v = 0; v < voices; ++v) {
        const float angle = float(v) * 0.7f;
        plain.push_back({tones[size_t(v)].data(), uint32_t(kSourceFrames), 0, 0, step,
                         0.5f * std::cos(angle * 0.5f), 0.5f * std::sin(angle * 0.5f)});
    }
    std::vector<float> mix(kFrames * 2);
    for (auto _ : state) {
        memset(mix.data(), 0, mix.size() * sizeof(float));
        for (PlainVoice& v : plain) MixPlainVoice(v, mix.data());
        benchmark::DoNotOptimize(mix.data());
    }
}
BENCHMARK(BM_Mix_Anchor)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);
}  // namespace
