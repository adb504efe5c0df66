#include "platform/Platform_Audio.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Platform_Time.h"

namespace {
struct CaptureLayer {
    AudioCaptureBackend backend = AUDIO_CAPTURE_SDL;
    std::vector<std::string> names;   // the last enumeration
    std::vector<int16_t> nullSamples;
    int64_t (*nullClock)() = nullptr;
};
CaptureLayer s_capture;

const char kNullDeviceName[] = "null";

// Every open device holds one reference on SDL's audio subsystem, so the
// driver named by SDL_AUDIODRIVER is chosen again once all are closed.
bool AudioSubsystemAcquire() { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }
void AudioSubsystemRelease() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

int64_t NullClockNow() { return s_capture.nullClock ? s_capture.nullClock() : Time_MonotonicMicroseconds(); }
}  // namespace

// ---------------------------------------------------------------- output

struct AudioOutput {
    SDL_AudioDeviceID id = 0;
    AudioOutputFill fill = nullptr;
    void* user = nullptr;
    int frameBytes = 0;
};

namespace {
void SDLCALL OutputCallback(void* userdata, Uint8* stream, int len)
{
    AudioOutput* output = static_cast<AudioOutput*>(userdata);
    memset(stream, 0, size_t(len));
    output->fill(output->user, stream, len / output->frameBytes);
}
}  // namespace

AudioOutput* AudioOutput_Open(int frequency, int channels, int frames, AudioOutputFill fill, void* user,
                              int* obtainedFrequency)
{
    if (!fill || channels <= 0 || !AudioSubsystemAcquire()) return nullptr;
    AudioOutput* output = new AudioOutput;
    output->fill = fill;
    output->user = user;
    output->frameBytes = channels * int(sizeof(float));
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = frequency;
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(channels);
    want.samples = Uint16(frames);
    want.callback = OutputCallback;
    want.userdata = output;
    SDL_AudioSpec have;
    output->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (output->id == 0) {
        delete output;
        AudioSubsystemRelease();
        return nullptr;
    }
    if (obtainedFrequency) *obtainedFrequency = have.freq;
    return output;
}

void AudioOutput_Start(AudioOutput* output)
{
    if (output) SDL_PauseAudioDevice(output->id, 0);
}

void AudioOutput_Stop(AudioOutput* output)
{
    if (!output) return;
    SDL_PauseAudioDevice(output->id, 1);
    // The fill routine runs under the device lock: taking it once waits out
    // a block that was being filled.
    SDL_LockAudioDevice(output->id);
    SDL_UnlockAudioDevice(output->id);
}

void AudioOutput_Close(AudioOutput* output)
{
    if (!output) return;
    SDL_CloseAudioDevice(output->id);
    delete output;
    AudioSubsystemRelease();
}

// ---------------------------------------------------------------- capture

struct AudioCapture {
    AudioCaptureBackend backend = AUDIO_CAPTURE_SDL;
    SDL_AudioDeviceID id = 0;
    // The null back end: its own copy of the samples, where it started and
    // how many samples it has delivered.
    std::vector<int16_t> samples;
    int frequency = 0;
    int64_t start = 0;
    uint64_t delivered = 0;
};

void AudioCapture_SetBackend(AudioCaptureBackend backend) { s_capture.backend = backend; }
AudioCaptureBackend AudioCapture_Backend() { return s_capture.backend; }

int AudioCapture_DeviceCount()
{
    s_capture.names.clear();
    if (s_capture.backend == AUDIO_CAPTURE_NULL) {
        s_capture.names.push_back(kNullDeviceName);
        return 1;
    }
    if (!AudioSubsystemAcquire()) return 0;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 1);
        s_capture.names.push_back(name ? name : "");
    }
    AudioSubsystemRelease();
    return int(s_capture.names.size());
}

const char* AudioCapture_DeviceName(int index)
{
    if (index < 0 || size_t(index) >= s_capture.names.size()) return nullptr;
    return s_capture.names[size_t(index)].c_str();
}

namespace {
AudioCapture* OpenNullCapture(const char* name, int frequency)
{
    if (strcmp(name, kNullDeviceName) != 0 || frequency <= 0) return nullptr;
    AudioCapture* capture = new AudioCapture;
    capture->backend = AUDIO_CAPTURE_NULL;
    capture->samples = s_capture.nullSamples;
    capture->frequency = frequency;
    capture->start = NullClockNow();
    return capture;
}

AudioCapture* OpenSDLCapture(const char* name, int frequency)
{
    if (!AudioSubsystemAcquire()) return nullptr;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = frequency;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = nullptr;  // recorded data waits in SDL's queue until read
    SDL_AudioSpec have;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 1, &want, &have, 0);
    if (id == 0) {
        AudioSubsystemRelease();
        return nullptr;
    }
    AudioCapture* capture = new AudioCapture;
    capture->id = id;
    SDL_PauseAudioDevice(id, 0);
    return capture;
}

uint32_t ReadNullCapture(AudioCapture* capture, void* out, uint32_t maxBytes)
{
    const int64_t elapsed = NullClockNow() - capture->start;
    if (elapsed <= 0) return 0;
    const uint64_t due = uint64_t(elapsed) * uint64_t(capture->frequency) / 1000000u;
    if (due <= capture->delivered) return 0;
    uint64_t n = due - capture->delivered;
    if (n > maxBytes / 2) n = maxBytes / 2;
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (uint64_t i = 0; i < n; ++i) {
        const uint64_t k = capture->delivered + i;
        const int16_t sample = k < capture->samples.size() ? capture->samples[size_t(k)] : 0;
        memcpy(dst + 2 * i, &sample, sizeof sample);
    }
    capture->delivered += n;
    return uint32_t(n * 2);
}
}  // namespace

AudioCapture* AudioCapture_Open(const char* name, int frequency)
{
    if (!name) return nullptr;
    if (s_capture.backend == AUDIO_CAPTURE_NULL) return OpenNullCapture(name, frequency);
    return OpenSDLCapture(name, frequency);
}

uint32_t AudioCapture_Read(AudioCapture* capture, void* out, uint32_t maxBytes)
{
    if (!capture || !out || maxBytes < 2) return 0;
    if (capture->backend == AUDIO_CAPTURE_NULL) return ReadNullCapture(capture, out, maxBytes);
    return SDL_DequeueAudio(capture->id, out, maxBytes & ~1u);
}

void AudioCapture_Close(AudioCapture* capture)
{
    if (!capture) return;
    if (capture->backend == AUDIO_CAPTURE_SDL) {
        SDL_CloseAudioDevice(capture->id);
        AudioSubsystemRelease();
    }
    delete capture;
}

void AudioCapture_SetNullSamples(const int16_t* samples, size_t count)
{
    if (samples && count > 0) s_capture.nullSamples.assign(samples, samples + count);
    else s_capture.nullSamples.clear();
}

void AudioCapture_SetNullClock(int64_t (*now)()) { s_capture.nullClock = now; }
