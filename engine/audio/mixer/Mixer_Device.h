#pragma once
// Devices of the mixer: the base every output and capture device shares, and
// the calls that open and close the output device. A device decides when a
// block is due and hands it to the system; the block itself is always one
// Mixer_Mix followed by one Mixer_AdvanceSources of the same frame count.
//
// Output goes to the system's sound device (Mixer_DeviceSDL.h); when it
// cannot be opened the silent device (Mixer_DeviceNull.h) keeps time instead,
// so sounds still end and their events still fire.
#include <cstddef>
#include <cstdint>

#include "audio/mixer/Mixer_Constants.h"

class Thread;

// Pan positions around the listener: 0 straight ahead, 128 right, 256
// behind, 384 left.
constexpr int kMixerPanPositions = 512;

struct ALCdevice_struct {
    ALCdevice_struct();
    virtual ~ALCdevice_struct();
    ALCdevice_struct(const ALCdevice_struct&) = delete;
    ALCdevice_struct& operator=(const ALCdevice_struct&) = delete;
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // Output: Open sets the format and frequency (a failure leaves
    // AL_INVALID_VALUE in the error word); Start and Stop the device;
    // StartThread begins mixing blocks, StopThread ends it.
    virtual void Open(const char* name);
    virtual void Stop();
    virtual void Start();
    virtual void StartThread();
    virtual void StopThread();
    // Capture: open for `samples` samples of room at `frequency`, close,
    // recording on and off, read samples, samples waiting.
    virtual void OpenCapture(int32_t frequency, int32_t samples);
    virtual void CloseCapture();
    virtual void StartCapture();
    virtual void StopCapture();
    virtual void CaptureSamples(void* buffer, int32_t samples);
    virtual int32_t AvailableSamples();

    int32_t format = AL_FORMAT_STEREO16;
    int32_t frequency = 48000;
    int32_t updateSize = 1600;       // frames per block of the silent device
    int32_t numUpdates = 1;
    float reserved = 0.25f;          // carried, not used by the mixing
    uint32_t listenerMask = 1;       // sources sharing no bit are not mixed
    uint8_t stereoDuplication = 0;
    int32_t outputChannels = 2;
    // Entry i: the channel whose panning gain feeds output position i.
    int32_t speakerOrder[MIXER_CHANNEL_COUNT] = {};
    // Row p: the gain of each channel for a sound from pan position p.
    float panning[kMixerPanPositions][MIXER_CHANNEL_COUNT] = {};
    Thread* thread = nullptr;
};

// Opens the system output; when any step leaves an error in the error word,
// prints the fall-back line on the main console and returns a started
// silent device instead.
ALCdevice_struct* Mixer_OpenDevice();
// Stops the thread and the device, then deletes it (which waits for the
// thread to end). Null does nothing.
bool Mixer_CloseDevice(ALCdevice_struct* device);

