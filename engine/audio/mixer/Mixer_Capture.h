#pragma once
// Recording: a capture device opened by name records 16-bit mono samples at
// 16,000 Hz into a ring buffer on a thread of its own; the audio engine reads
// them on the main thread. While recording is off the device keeps writing
// zero samples in place of what it hears.
#include <atomic>
#include <cstdint>

#include "audio/mixer/Mixer_Device.h"

struct AudioCapture;
class RingBuffer;

// Frames per second of every capture device, and the sample room its ring
// buffer is opened with (2 s).
constexpr int32_t kCaptureFrequency = 16000;
constexpr int32_t kCaptureSamples = 32000;
// The fixed areas a recorded packet passes through, in pieces that fit both.
constexpr uint32_t kCaptureWorkBytes = 8192;
constexpr int32_t kCaptureConvertedSamples = 2048;

struct ALCdevice_capture_sdl : ALCdevice_struct {
    explicit ALCdevice_capture_sdl(const char* deviceName);
    ~ALCdevice_capture_sdl() override;  // stops and joins the thread, frees the ring

    // Opens the system device for signed 16-bit mono at `frequency`, makes a
    // ring of `samples` samples and starts "ALCdevice_capture_sdl recording".
    void OpenCapture(int32_t frequency, int32_t samples) override;
    // Ends the thread and closes the system device; the ring stays until
    // the device is deleted.
    void CloseCapture() override;
    void StartCapture() override;  // recording on
    void StopCapture() override;   // recording off
    void CaptureSamples(void* buffer, int32_t samples) override;
    int32_t AvailableSamples() override;

    // The thread's loop body: moves every waiting packet into the ring, in
    // pieces of at most kCaptureConvertedSamples. False when none waited.
    bool CaptureStep();

    char* name = nullptr;
    AudioCapture* capture = nullptr;
    int32_t captureFrequency = kCaptureFrequency;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    std::atomic<bool> recording{false};
    alignas(8) uint8_t work[kCaptureWorkBytes] = {};
    int16_t converted[kCaptureConvertedSamples] = {};
    RingBuffer* ring = nullptr;
};

// Converts `frames` frames of a recorded piece to 16-bit mono at 16,000 Hz
// into `out` (at most `capacity` samples) and returns the sample count:
// 16-bit mono is copied; float mono and stereo at `frequency` are stepped
// down in 14-bit fixed point, stereo averaged. Any other format prints
// "Unhandled input format" and gives nothing.
int32_t Mixer_ConvertCapture(int32_t channels, int32_t bitsPerSample, int32_t frequency, const void* in,
                             int32_t frames, int16_t* out, int32_t capacity);

// The capture device names, each ended by a NUL, the list ended by an empty
// name; the area is rebuilt by each call and opening looks names up in it.
const char* Mixer_ListCaptureDevices();
// A capture device recording from the named device of the last list, or
// null (not in the list: "could not find device %s").
ALCdevice_struct* Mixer_OpenCaptureDevice(const char* name);

// Only the name is used: the device always records 16,000 Hz 16-bit mono.
ALCdevice_struct* alcCaptureOpenDevice(const char* name, uint32_t frequency, int32_t format, int32_t samples);
void alcCaptureStart(ALCdevice_struct* device);
void Mixer_CaptureStop(ALCdevice_struct* device);
// Reads up to `samples` recorded samples into `buffer`.
void Mixer_CaptureSamples(ALCdevice_struct* device, void* buffer, int32_t samples);
// Stops recording, closes the device and frees it.
bool Mixer_CaptureCloseDevice(ALCdevice_struct* device);
// ALC_CAPTURE_SAMPLES: the samples waiting (written only when size > 0).
void alcGetIntegerv(ALCdevice_struct* device, int32_t param, int32_t size, int32_t* out);
// ALC_CAPTURE_DEVICE_SPECIFIER without a device: the capture device list.
const char* alcGetString(ALCdevice_struct* device, int32_t param);
