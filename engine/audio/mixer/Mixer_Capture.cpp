#include "audio/mixer/Mixer_Capture.h"

#include <cstring>

#include "audio/mixer/Mixer_RingBuffer.h"
#include "audio/mixer/Mixer_State.h"
#include "platform/Platform_Audio.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_String.h"
#include "runtime/Thread.h"

namespace {
int32_t CaptureThread(Thread* thread)
{
    ALCdevice_capture_sdl* device = static_cast<ALCdevice_capture_sdl*>(thread->m_userData);
    // The system queues what it records; an idle poll gives the processor
    // back for a millisecond rather than spin.
    while (!thread->StopRequested())
        if (!device->CaptureStep()) Platform_Sleep(1);
    return 0;
}

// Saturated, so a float sample past full scale clips instead of wrapping.
int16_t ToSample(int32_t v) { return int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

float ReadFloat(const uint8_t* p)
{
    float v;
    memcpy(&v, p, sizeof v);
    return v;
}

int32_t ConvertFloat(int32_t channels, int32_t frequency, const uint8_t* in, int32_t frames, int16_t* out,
                     int32_t capacity)
{
    const uint32_t step = uint32_t(int32_t(float(frequency) / float(kCaptureFrequency) * float(kMixerFractionOne)));
    if (step == 0) return 0;
    int32_t written = 0;
    for (uint64_t position = 0; (position >> kMixerFractionBits) < uint64_t(frames) && written < capacity;
         position += step) {
        const uint8_t* frame = in + size_t(position >> kMixerFractionBits) * size_t(channels) * sizeof(float);
        if (channels == 1)
            out[written++] = ToSample(int32_t(ReadFloat(frame) * 32767.0f));
        else
            out[written++] = ToSample(int32_t((ReadFloat(frame) * 32767.0f + ReadFloat(frame + 4) * 32767.0f) * 0.5f));
    }
    return written;
}
}  // namespace

int32_t Mixer_ConvertCapture(int32_t channels, int32_t bitsPerSample, int32_t frequency, const void* in,
                             int32_t frames, int16_t* out, int32_t capacity)
{
    if (frames <= 0 || capacity <= 0) return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(in);
    if (channels == 1 && bitsPerSample == 16) {
        const int32_t n = frames < capacity ? frames : capacity;
        memcpy(out, bytes, size_t(n) * sizeof(int16_t));
        return n;
    }
    if ((channels == 1 || channels == 2) && bitsPerSample == 32)
        return ConvertFloat(channels, frequency, bytes, frames, out, capacity);
    g_DebugConsole->Output("Unhandled input format : %d channels, %d bits per sample\n", channels, bitsPerSample);
    return 0;
}

// ---------------------------------------------------------------- the device

ALCdevice_capture_sdl::ALCdevice_capture_sdl(const char* deviceName) : name(String_Duplicate(deviceName))
{
    thread = new Thread();
}

ALCdevice_capture_sdl::~ALCdevice_capture_sdl()
{
    // The thread writes the ring: it ends first.
    CloseCapture();
    delete ring;
    LX_FREE(name);
}

void ALCdevice_capture_sdl::OpenCapture(int32_t frequency, int32_t samples)
{
    capture = AudioCapture_Open(name, frequency);
    if (!capture) {
        g_DebugConsole->Output("could not open capture device %s\n", name ? name : "");
        return;
    }
    captureFrequency = frequency;
    channels = 1;
    bitsPerSample = 16;
    ring = new RingBuffer(uint32_t(samples) * 2);
    thread->Start(CaptureThread, this, "ALCdevice_capture_sdl recording", 1);
}

void ALCdevice_capture_sdl::CloseCapture()
{
    // The thread reads the system device: it ends before the device closes.
    thread->RequestStopAndJoin();
    AudioCapture_Close(capture);
    capture = nullptr;
}

void ALCdevice_capture_sdl::StartCapture() { recording.store(true); }
void ALCdevice_capture_sdl::StopCapture() { recording.store(false); }

void ALCdevice_capture_sdl::CaptureSamples(void* buffer, int32_t samples)
{
    if (ring && samples > 0) ring->Read(buffer, uint32_t(samples) * 2);
}

int32_t ALCdevice_capture_sdl::AvailableSamples() { return ring ? int32_t(ring->Available() / 2) : 0; }

bool ALCdevice_capture_sdl::CaptureStep()
{
    const uint32_t frameBytes = uint32_t(channels * bitsPerSample / 8);
    if (!capture || !ring || frameBytes == 0) return false;
    // A piece fits both the work area and the converted samples.
    uint32_t pieceFrames = kCaptureWorkBytes / frameBytes;
    if (pieceFrames > uint32_t(kCaptureConvertedSamples)) pieceFrames = kCaptureConvertedSamples;
    bool any = false;
    while (uint32_t got = AudioCapture_Read(capture, work, pieceFrames * frameBytes)) {
        any = true;
        if (!recording.load()) memset(work, 0, got);
        const int32_t n = Mixer_ConvertCapture(channels, bitsPerSample, captureFrequency, work, int32_t(got / frameBytes),
                                               converted, kCaptureConvertedSamples);
        // Samples that do not fit in the ring are dropped.
        ring->Write(converted, uint32_t(n) * 2);
    }
    return any;
}

// ---------------------------------------------------------------- the calls

const char* Mixer_ListCaptureDevices()
{
    char* list = Mixer_State().captureList;
    memset(list, 0, kCaptureListBytes);
    const int count = AudioCapture_DeviceCount();
    uint32_t used = 0;
    for (int i = 0; i < count; ++i) {
        const char* deviceName = AudioCapture_DeviceName(i);
        const uint32_t length = uint32_t(strlen(deviceName ? deviceName : "")) + 1;
        // The list keeps one byte for the empty name that ends it.
        if (used + length >= kCaptureListBytes) {
            g_DebugConsole->Output("out of space for device string %d\n", i);
            break;
        }
        memcpy(list + used, deviceName ? deviceName : "", length);
        used += length;
    }
    return list;
}

ALCdevice_struct* Mixer_OpenCaptureDevice(const char* name)
{
    bool listed = false;
    for (const char* entry = Mixer_State().captureList; name && *entry; entry += strlen(entry) + 1)
        if (strcmp(entry, name) == 0) listed = true;
    if (!listed) {
        g_DebugConsole->Output("could not find device %s\n", name ? name : "");
        return nullptr;
    }
    ALCdevice_capture_sdl* device = new ALCdevice_capture_sdl(name);
    device->OpenCapture(kCaptureFrequency, kCaptureSamples);
    if (device->capture) return device;
    delete device;
    return nullptr;
}

ALCdevice_struct* alcCaptureOpenDevice(const char* name, uint32_t, int32_t, int32_t)
{
    return Mixer_OpenCaptureDevice(name);
}

void alcCaptureStart(ALCdevice_struct* device)
{
    if (device) device->StartCapture();
}

void Mixer_CaptureStop(ALCdevice_struct* device)
{
    if (device) device->StopCapture();
}

void Mixer_CaptureSamples(ALCdevice_struct* device, void* buffer, int32_t samples)
{
    if (device) device->CaptureSamples(buffer, samples);
}

bool Mixer_CaptureCloseDevice(ALCdevice_struct* device)
{
    if (!device) return false;
    device->StopCapture();
    device->CloseCapture();
    delete device;
    return true;
}

void alcGetIntegerv(ALCdevice_struct* device, int32_t param, int32_t size, int32_t* out)
{
    if (param != ALC_CAPTURE_SAMPLES) {
        g_DebugConsole->Output("TROpenAl alcGetIntegerv currently does not support parameter %d\n", param);
        return;
    }
    if (out && size > 0) *out = device ? device->AvailableSamples() : 0;
}

const char* alcGetString(ALCdevice_struct* device, int32_t param)
{
    if (param != ALC_CAPTURE_DEVICE_SPECIFIER) {
        g_DebugConsole->Output("TROpenAl alcGetIntegerv currently does not support parameter %d\n", param);
        return nullptr;
    }
    if (device) {
        g_DebugConsole->Output("TROpenAl alcGetString currently does not support getting the name of a device\n");
        return nullptr;
    }
    return Mixer_ListCaptureDevices();
}
