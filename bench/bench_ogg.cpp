// Ogg decoding. OggDecode: DecompressOgg of a 10-second 44,100 Hz stereo Ogg
// held in memory, against the anchor, a bare ov_open_callbacks + ov_read loop
// of the same decoder into a preallocated buffer. OggStreams32 (a report):
// the streaming threads' CPU milliseconds per second of audio while 32
// looping streamed voices play, the blocks mixed here as a device would.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "audio/Audio_Load.h"
#include "audio/Audio_Main.h"
#include "audio/Audio_Ogg.h"
#include "audio/Audio_OggDecode.h"
#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_Device.h"
#include "audio/mixer/Mixer_Layout.h"
#include "audio/mixer/Mixer_Mix.h"
#include "audio/mixer/Mixer_State.h"
#include "gamedata/Options_Chunk.h"
#include "runtime/Console.h"
#include "runtime/Runner_Settings.h"

#ifdef LX_OGG_FIXTURE_DIR
namespace {

const std::vector<uint8_t>& TenSeconds()
{
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(std::string(LX_OGG_FIXTURE_DIR) + "/stereo_10s.ogg", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// A float stereo device without a thread and a context current on it.
ALCdevice_struct* Device()
{
    static ALCdevice_struct* device = [] {
        auto* d = new ALCdevice_struct();
        d->format = AL_FORMAT_STEREO_FLOAT32;
        d->frequency = 48000;
        Mixer_SetupSpeakerLayout(d);
        Mixer_MakeContextCurrent(Mixer_CreateContext(d));
        return d;
    }();
    return device;
}

void BM_OggDecode_Ours(benchmark::State& state)
{
    Device();
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = g_QuietConsole;
    AudioSoundData sound;
    sound.compressedData = TenSeconds().data();
    sound.compressedSize = int32_t(TenSeconds().size());
    for (auto _ : state) {
        uint32_t buffer = DecompressOgg(&sound);
        benchmark::DoNotOptimize(buffer);
        Mixer_SetBufferOwnsData(buffer);
        Mixer_DeleteBuffers(1, &buffer);
    }
    g_DebugConsole = saved;
}
BENCHMARK(BM_OggDecode_Ours)->Unit(benchmark::kMillisecond);

void BM_OggDecode_Anchor(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = TenSeconds();
    std::vector<char> out(441000 * 4);
    for (auto _ : state) {
        OggMemory memory{bytes.data(), int64_t(bytes.size()), 0};
        OggVorbis_File vf;
        const ov_callbacks callbacks = {OggMemory_Read, OggMemory_Seek, OggMemory_Close, OggMemory_Tell};
        ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks);
        size_t done = 0;
        int bitstream = 0;
        for (long got; done < out.size() && (got = ov_read(&vf, out.data() + done, int(out.size() - done), &bitstream)) > 0;)
            done += size_t(got);
        benchmark::DoNotOptimize(out.data());
        ov_clear(&vf);
    }
}
BENCHMARK(BM_OggDecode_Anchor)->Unit(benchmark::kMillisecond);

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_OggStreams32_Report(benchmark::State& state)
{
    ALCdevice_struct* device = Device();
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = g_QuietConsole;
    g_Options.newAudio = true;
    g_CommandLine.noAudio = false;
    Audio_ResetState();
    Audio_Init();
    // One streamed sound over the ten seconds, played by 32 looping voices.
    std::vector<uint8_t> entry(4 + TenSeconds().size());
    const uint32_t n = uint32_t(TenSeconds().size());
    memcpy(entry.data(), &n, 4);
    memcpy(entry.data() + 4, TenSeconds().data(), n);
    auto* r = new AudioSoundData();
    r->streamed = 1;
    r->data = entry.data();
    Audio_State().sounds.push_back(r);
    Audio_State().names.push_back(nullptr);
    Audio_PrepareSoundData(r, 0);
    for (int i = 0; i < 32; ++i) Audio_PlaySimpleSound(0, 1.0, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    constexpr uint32_t kBlock = 480;
    std::vector<float> out(kBlock * 2);
    double workerSeconds = 0.0, audioSeconds = 0.0;
    for (auto _ : state) {
        const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), thread0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        // One second of audio at the device's pace, so the threads refill as
        // they would behind a real device.
        for (int b = 0; b < 100; ++b) {
            Mixer_Mix(device, out.data(), kBlock);
            Mixer_AdvanceSources(device, kBlock);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        workerSeconds += (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) - (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0);
        audioSeconds += 1.0;
    }
    state.counters["thread_ms_per_audio_s"] = audioSeconds > 0 ? 1000.0 * workerSeconds / audioSeconds : 0.0;
    COggAudio::Shutdown();
    Audio_StopAll(true);
    Audio_ResetState();
    g_DebugConsole = saved;
}
BENCHMARK(BM_OggStreams32_Report)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
#endif
