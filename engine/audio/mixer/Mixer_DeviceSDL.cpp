#include "audio/mixer/Mixer_DeviceSDL.h"

#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_Mix.h"
#include "platform/Platform_Audio.h"

namespace {
constexpr int kRequestedFrequency = 48000;
constexpr int kChannels = 2;
constexpr int kBlockFrames = 512;

void FillBlock(void* user, void* samples, int frames)
{
    ALCdevice_sdl* device = static_cast<ALCdevice_sdl*>(user);
    Mixer_Mix(device, samples, uint32_t(frames));
    Mixer_AdvanceSources(device, uint32_t(frames));
}
}  // namespace

ALCdevice_sdl::~ALCdevice_sdl() { AudioOutput_Close(output); }

void ALCdevice_sdl::Open(const char*)
{
    int obtained = kRequestedFrequency;
    output = AudioOutput_Open(kRequestedFrequency, kChannels, kBlockFrames, FillBlock, this, &obtained);
    if (!output) {
        Mixer_SetError(AL_INVALID_VALUE);
        return;
    }
    format = AL_FORMAT_STEREO_FLOAT32;
    frequency = obtained;
    numUpdates = 1;
    outputChannels = kChannels;
}

void ALCdevice_sdl::StartThread() { AudioOutput_Start(output); }

void ALCdevice_sdl::StopThread() { AudioOutput_Stop(output); }
