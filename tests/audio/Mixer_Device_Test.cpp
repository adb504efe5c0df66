// Output devices: the silent device's clock, the system device, the
// fall-back, start-up and shutdown.
#include "audio/Mixer_TestDevice.h"
#include "audio/mixer/Mixer_DeviceNull.h"
#include "audio/mixer/Mixer_DeviceSDL.h"

namespace {
const char kFallbackLine[] = "Could not initialize audio output device.  Falling back to use dummy output.\n";

TEST(MixerNullDevice, TwoSecondSoundStopsAfterTwoSecondsOfItsClock)
{
    Mixer_ResetState();
    ALCdevice_null device;
    device.Open("null");
    Mixer_SetupSpeakerLayout(&device);
    EXPECT_EQ(device.format, AL_FORMAT_STEREO16);
    EXPECT_EQ(device.frequency, 48000);
    EXPECT_EQ(device.updateSize, 1600);
    MixerContext* context = Mixer_CreateContext(&device);
    Mixer_MakeContextCurrent(context);
    const std::vector<int16_t> data(96000, 1000);
    const uint32_t source = PlaySamples(data, 48000);

    const int64_t start = 5000000;
    device.BeginClock(start);
    EXPECT_EQ(device.MixDue(start + 33332), 0);  // 1,599 frames are not a block
    EXPECT_EQ(device.MixDue(start + 33334), 1);
    EXPECT_EQ(device.MixDue(start + 100000), 2);
    int32_t state = 0;
    device.MixDue(start + 1900000);
    Mixer_GetSourceInt(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    device.MixDue(start + 2050000);
    Mixer_GetSourceInt(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    Mixer_DestroyContext(context);
    Mixer_ResetState();
}

TEST(MixerOpenDevice, AnEarlierErrorFallsBackToTheSilentDeviceWithOneLine)
{
    Mixer_ResetState();
    ConsoleRecorder main(&g_MainConsole);
    Mixer_SetError(AL_INVALID_ENUM);
    ALCdevice_struct* device = Mixer_OpenDevice();
    EXPECT_NE(dynamic_cast<ALCdevice_null*>(device), nullptr);
    EXPECT_EQ(main.Count(kFallbackLine), 1);
    EXPECT_EQ(main.text.size(), sizeof kFallbackLine - 1);
    EXPECT_EQ(device->outputChannels, 2);
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);
    EXPECT_TRUE(Mixer_CloseDevice(device));
}

TEST(MixerOpenDevice, NoSoundSystemFallsBackToTheSilentDeviceWithOneLine)
{
    Mixer_ResetState();
    EnvOverride driver("SDL_AUDIODRIVER", "ludaxis-no-such-driver");
    ConsoleRecorder main(&g_MainConsole);
    ALCdevice_struct* device = Mixer_OpenDevice();
    EXPECT_NE(dynamic_cast<ALCdevice_null*>(device), nullptr);
    EXPECT_EQ(main.Count(kFallbackLine), 1);
    Mixer_CloseDevice(device);
    EXPECT_FALSE(Mixer_CloseDevice(nullptr));
}

TEST(MixerOpenDevice, SystemDeviceRunsInFloatStereo)
{
    Mixer_ResetState();
    EnvOverride driver("SDL_AUDIODRIVER", "dummy");
    ConsoleRecorder main(&g_MainConsole);
    ALCdevice_struct* device = Mixer_OpenDevice();
    EXPECT_NE(dynamic_cast<ALCdevice_sdl*>(device), nullptr);
    EXPECT_EQ(device->format, AL_FORMAT_STEREO_FLOAT32);
    EXPECT_GT(device->frequency, 0);
    EXPECT_EQ(device->outputChannels, 2);
    EXPECT_EQ(main.text, "");
    Mixer_CloseDevice(device);
}

TEST(MixerStartup, PlaysOnTheSystemDeviceAndShutsDownOnce)
{
    Mixer_ResetState();
    EnvOverride driver("SDL_AUDIODRIVER", "dummy");
    int argc = 0;
    EXPECT_FALSE(Mixer_Startup(&argc, nullptr));
    EXPECT_FALSE(Mixer_Shutdown());
    char empty[1] = "";
    char* argv[] = {empty};
    ASSERT_TRUE(Mixer_Startup(&argc, argv));
    EXPECT_FALSE(Mixer_Startup(nullptr, nullptr));
    EXPECT_TRUE(Mixer_IsStarted());

    const std::vector<int16_t> data(4800, 3000);  // 0.1 s
    EXPECT_TRUE(WaitForSourceState(PlaySamples(data, 48000), AL_STOPPED));

    EXPECT_TRUE(Mixer_Shutdown());
    EXPECT_EQ(Mixer_CurrentContext(), nullptr);
    EXPECT_FALSE(Mixer_IsStarted());
    EXPECT_FALSE(Mixer_Shutdown());
    Mixer_ResetState();
}

TEST(MixerStartup, SilentDeviceKeepsTimeWhenThereIsNoSoundSystem)
{
    Mixer_ResetState();
    EnvOverride driver("SDL_AUDIODRIVER", "ludaxis-no-such-driver");
    ConsoleRecorder main(&g_MainConsole);
    ASSERT_TRUE(Mixer_Startup(nullptr, nullptr));
    EXPECT_NE(dynamic_cast<ALCdevice_null*>(Mixer_GetContextDevice(Mixer_CurrentContext())), nullptr);
    const std::vector<int16_t> data(4800, 3000);
    EXPECT_TRUE(WaitForSourceState(PlaySamples(data, 48000), AL_STOPPED));
    EXPECT_TRUE(Mixer_Shutdown());
    EXPECT_EQ(main.Count(kFallbackLine), 1);
    Mixer_ResetState();
}
}  // namespace
