// End to end on the real system device: SDL's disk driver writes what the
// mixer played to a file and records from a file, sample for sample.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "audio/Mixer_TestDevice.h"
#include "audio/mixer/Mixer_Capture.h"
#include "audio/mixer/Mixer_DeviceSDL.h"
#include "Test_Paths.h"

namespace {
std::string TempPath(const char* name)
{
    return std::string(LX_TEST_BINARY_DIR) + "/mixer_disk_" + std::to_string(getpid()) + "_" + name;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MixerDiskDriver, PlayedBufferLandsInTheFileSampleForSample)
{
    const std::string file = TempPath("out.raw");
    EnvOverride driver("SDL_AUDIODRIVER", "disk");
    EnvOverride output("SDL_DISKAUDIOFILE", file);
    Mixer_ResetState();
    ConsoleRecorder main(&g_MainConsole);
    ASSERT_TRUE(Mixer_Startup(nullptr, nullptr));
    ASSERT_NE(dynamic_cast<ALCdevice_sdl*>(Mixer_GetContextDevice(Mixer_CurrentContext())), nullptr);
    ASSERT_EQ(Mixer_GetContextDevice(Mixer_CurrentContext())->frequency, 48000);

    // A quarter second of 440 Hz, its first sample not zero.
    std::vector<int16_t> tone(12000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t(std::lround(12000.0 * std::sin(2.0 * M_PI * 440.0 * double(i) / 48000.0 + 0.3)));
    // Once a block has been mixed, the file starts with silence.
    for (int i = 0; i < 500 && Mixer_LastMixTime() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_NE(Mixer_LastMixTime(), 0);
    // At the listener: the ambient gain on both sides.
    ASSERT_TRUE(WaitForSourceState(PlaySamples(tone, 48000), AL_STOPPED));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // a few blocks of silence
    ASSERT_TRUE(Mixer_Shutdown());
    EXPECT_EQ(main.text, "");

    const std::vector<uint8_t> bytes = ReadFile(file);
    unlink(file.c_str());
    std::vector<float> played(bytes.size() / sizeof(float));
    memcpy(played.data(), bytes.data(), played.size() * sizeof(float));
    const size_t frames = played.size() / 2;
    size_t start = 0;
    while (start < frames && played[2 * start] == 0.0f) ++start;
    ASSERT_GT(start, 0u);  // silence first
    ASSERT_GE(frames, start + tone.size() + 1);
    const float gain = 0.70710677f;
    // Every frame of the tone but the last, which the resampler drops.
    for (size_t i = 0; i + 1 < tone.size(); ++i) {
        const float expected = float(tone[i]) * (1.0f / 32768.0f) * gain;
        ASSERT_EQ(played[2 * (start + i)], expected) << i;
        ASSERT_EQ(played[2 * (start + i) + 1], expected) << i;
    }
    for (size_t f = start + tone.size() - 1; f < frames; ++f) {
        ASSERT_EQ(played[2 * f], 0.0f) << f;
        ASSERT_EQ(played[2 * f + 1], 0.0f) << f;
    }
    Mixer_ResetState();
}

TEST(MixerDiskDriver, CaptureFromAFileReturnsItsRampInOrder)
{
    const std::string in = TempPath("in.raw");
    const int16_t kLast = 8000;
    {
        std::vector<int16_t> ramp;
        for (int16_t v = 1; v <= kLast; ++v) ramp.push_back(v);
        std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(ramp.data()), std::streamsize(ramp.size() * 2));
    }
    EnvOverride driver("SDL_AUDIODRIVER", "disk");
    EnvOverride input("SDL_DISKAUDIOFILEIN", in);
    EnvOverride output("SDL_DISKAUDIOFILE", TempPath("unused.raw"));
    Mixer_ResetState();
    const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list[0], '\0');
    ALCdevice_struct* device = alcCaptureOpenDevice(list, 16000, AL_FORMAT_MONO16, 32000);
    ASSERT_NE(device, nullptr);
    alcCaptureStart(device);

    // The file lasts half a second; read until well past it.
    std::vector<int16_t> got;
    for (int i = 0; i < 400 && got.size() < size_t(kLast) + 4000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        int32_t waiting = 0;
        alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &waiting);
        const size_t at = got.size();
        got.resize(at + size_t(waiting));
        Mixer_CaptureSamples(device, got.data() + at, waiting);
    }
    EXPECT_TRUE(Mixer_CaptureCloseDevice(device));
    unlink(in.c_str());

    ExpectRampAfterZeros(got, kLast);
}
}  // namespace
