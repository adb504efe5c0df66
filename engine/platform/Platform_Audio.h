#pragma once
// Audio devices over SDL2. The engine mixes every sample itself; this layer
// only moves blocks: an output device that asks for one block of float
// samples at a time on SDL's audio thread, and capture devices from which
// recorded bytes are pulled. A null capture back end stands in for the
// microphone in tests: one device, "null", that delivers the samples the test
// gives it at 16,000 Hz, paced by a clock the test may replace.
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- output

// Fills `frames` frames of interleaved float samples at `samples`. The buffer
// holds silence when the routine is called, so a routine that writes nothing
// plays silence.
typedef void (*AudioOutputFill)(void* user, void* samples, int frames);

struct AudioOutput;

// Opens the default output device for float samples on `channels`
// interleaved channels in blocks of `frames` frames. Only the frequency may
// differ from the request: the frequency the device runs at goes into
// *obtainedFrequency. The device starts paused. Null when no device can be
// opened (no audio driver, no device, format refused).
AudioOutput* AudioOutput_Open(int frequency, int channels, int frames, AudioOutputFill fill, void* user,
                              int* obtainedFrequency);
// Starts calling the fill routine.
void AudioOutput_Start(AudioOutput* output);
// Stops calling it; returns once a fill that was running has ended.
void AudioOutput_Stop(AudioOutput* output);
void AudioOutput_Close(AudioOutput* output);

// ---------------------------------------------------------------- capture

enum AudioCaptureBackend {
    AUDIO_CAPTURE_SDL,   // the system's capture devices
    AUDIO_CAPTURE_NULL,  // the single test device "null"
};
// Chooses where the capture calls below go; devices already open stay with
// the back end that opened them.
void AudioCapture_SetBackend(AudioCaptureBackend backend);
AudioCaptureBackend AudioCapture_Backend();

// Enumerates the capture devices again; their names are then read by index.
int AudioCapture_DeviceCount();
// The name of device `index` of the last enumeration, or null.
const char* AudioCapture_DeviceName(int index);

struct AudioCapture;

// Opens the named capture device for signed 16-bit mono samples at
// `frequency` frames per second and starts recording at once. Null when the
// device cannot be opened.
AudioCapture* AudioCapture_Open(const char* name, int frequency);
// Moves recorded bytes, at most `maxBytes` and always whole samples, into
// `out`; 0 when nothing is waiting.
uint32_t AudioCapture_Read(AudioCapture* capture, void* out, uint32_t maxBytes);
void AudioCapture_Close(AudioCapture* capture);

// The null back end's samples (copied; none means silence) and its clock in
// microseconds (null restores the monotonic clock). A null device delivers
// the samples from its opening on, as many as the clock says are due, and
// silence once they run out.
void AudioCapture_SetNullSamples(const int16_t* samples, size_t count);
void AudioCapture_SetNullClock(int64_t (*now)());
