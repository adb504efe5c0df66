#pragma once
// The system's sound output over the platform audio layer: 48,000 Hz float
// stereo in blocks of 512 frames, where the system may change only the
// frequency. Each block the system asks for is one Mixer_Mix and one
// Mixer_AdvanceSources of its frame count, on the system's audio thread. The
// device stays stereo: other layouts are served by the silent device only.
#include "audio/mixer/Mixer_Device.h"

struct AudioOutput;

struct ALCdevice_sdl : ALCdevice_struct {
    ~ALCdevice_sdl() override;  // closes the system device

    // Opens the default output (the name is not used); a failure leaves
    // AL_INVALID_VALUE in the error word.
    void Open(const char* name) override;
    // Starts the blocks; StopThread stops them and waits out a block that was
    // being mixed.
    void StartThread() override;
    void StopThread() override;

    AudioOutput* output = nullptr;
};
