// Recording: recorders over the mixer's capture devices, and the delivery of
// what they captured to the game as byte buffers in event 73.
#include <cstring>

#include "audio/Audio_Main.h"
#include "audio/Audio_Queue.h"
#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_Capture.h"
#include "library/async/Async_Requests.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Map.h"
#include "runtime/Console.h"
#include "runtime/IBuffer.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_String.h"

namespace {
AudioEngineState& S() { return Audio_State(); }

constexpr int32_t kRecordRate = 16000;
// Samples wait until more than this many seconds' worth has gathered.
constexpr double kDeliveryThreshold = 0.1;

void FreeNames()
{
    for (char* name : S().recorderNames) LX_FREE(name);
    S().recorderNames.clear();
}

void FreeRecorder(size_t slot)
{
    AudioRecorder*& r = S().recorders[slot];
    LX_FREE(r->deviceName);
    delete r;
    r = nullptr;
}

const char* DeviceName(int32_t device)
{
    const std::vector<char*>& names = S().recorderNames;
    return device >= 0 && device < int32_t(names.size()) ? names[size_t(device)] : nullptr;
}

void PostRecording(int32_t buffer, int32_t slot, int32_t bytes)
{
    const DsMapPair pairs[] = {{"buffer_id", double(buffer), nullptr},
                               {"channel_index", double(slot), nullptr},
                               {"data_len", double(bytes), nullptr}};
    Async_PostMapEventWithBuffer(DsMap_CreateFromPairsEx(3, pairs), buffer, 73);
}
}  // namespace

int32_t Audio_EnumerateRecorders()
{
    FreeNames();
    const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    for (const char* name = list; name && *name; name += strlen(name) + 1)
        S().recorderNames.push_back(String_Duplicate(name));
    return int32_t(S().recorderNames.size());
}

int32_t Audio_GetRecorderCount() { return Audio_EnumerateRecorders(); }

int32_t Audio_GetRecorderInfo(int32_t device)
{
    const int32_t count = int32_t(S().recorderNames.size());
    if (device < 0 || device > count) {
        g_DebugConsole->Output("audio_get_recorder_info: device %d not available\n", device);
        return -1;
    }
    if (device == count) {
        g_DebugConsole->Output("audio_get_recorder_info: device %d no longer attached\n", device);
        return -1;
    }
    const DsMapPair pairs[] = {{"name", 0.0, DeviceName(device)},
                               {"index", double(device), nullptr},
                               {"data_format", double(eBuffer_S16), nullptr},
                               {"sample_rate", double(kRecordRate), nullptr},
                               {"channels", 0.0, nullptr}};
    return DsMap_CreateFromPairsEx(5, pairs);
}

AudioRecorder* Audio_GetRecorder(int32_t slot)
{
    const std::vector<AudioRecorder*>& list = S().recorders;
    return slot >= 0 && slot < int32_t(list.size()) ? list[size_t(slot)] : nullptr;
}

AudioRecorder* Audio_FindRecorderByDevice(int32_t device)
{
    const char* name = DeviceName(device);
    if (!name) return nullptr;
    for (AudioRecorder* r : S().recorders)
        if (r && r->deviceName && strcmp(r->deviceName, name) == 0) return r;
    return nullptr;
}

int32_t Audio_StartRecording(int32_t device)
{
    std::vector<AudioRecorder*>& list = S().recorders;
    const int32_t count = int32_t(S().recorderNames.size());
    if (device < 0 || device > count) {
        g_DebugConsole->Output("audio_start_recording: device %d out of range\n", device);
        return -1;
    }
    const char* name = DeviceName(device);
    if (!name) {
        g_DebugConsole->Output("audio_start_recording: device %d not available\n", device);
        return -1;
    }
    AudioRecorder* recorder = Audio_FindRecorderByDevice(device);
    if (recorder && recorder->recording) {
        g_DebugConsole->Output("audio_start_recording: device %d already recording\n", device);
        return -1;
    }
    if (!recorder) {
        size_t slot = 0;
        while (slot < list.size() && list[slot]) ++slot;
        if (slot == list.size()) list.push_back(nullptr);
        recorder = new AudioRecorder();
        list[slot] = recorder;
        recorder->device = alcCaptureOpenDevice(name, kRecordRate, AL_FORMAT_MONO16, 2 * kRecordRate);
        Audio_CheckError("alcCaptureOpenDevice");
        if (!recorder->device) {
            FreeRecorder(slot);
            g_DebugConsole->Output("audio_start_recording : Unable to open recording device '%s'\n", name);
            return -1;
        }
        recorder->sampleRate = kRecordRate;
        recorder->format = AL_FORMAT_MONO16;
        recorder->deviceName = String_Duplicate(name);
    }
    alcCaptureStart(recorder->device);
    Audio_CheckError("alcCaptureStart");
    recorder->recording = 1;
    for (size_t slot = 0; slot < list.size(); ++slot)
        if (list[slot] == recorder) return int32_t(slot);
    g_DebugConsole->Output("audio_start_recording: error finding recording device\n");
    return -1;
}

int32_t Audio_StopRecording(int32_t slot)
{
    AudioRecorder* recorder = Audio_GetRecorder(slot);
    if (!recorder || !recorder->recording) {
        g_DebugConsole->Output("audio_stop_recording : recorder %d is not currently recording\n", slot);
        return -1;
    }
    Mixer_CaptureStop(recorder->device);
    Mixer_CaptureCloseDevice(recorder->device);
    FreeRecorder(size_t(slot));
    return 0;
}

void Audio_StopAllRecorders()
{
    for (size_t slot = 0; slot < S().recorders.size(); ++slot)
        if (S().recorders[slot]) Audio_StopRecording(int32_t(slot));
    S().recorders.clear();
    FreeNames();
}

void Audio_DeliverRecordings()
{
    const std::vector<AudioRecorder*>& list = S().recorders;
    for (size_t slot = 0; slot < list.size(); ++slot) {
        AudioRecorder* r = list[slot];
        if (!r || !r->recording) continue;
        int32_t samples = 0;
        alcGetIntegerv(r->device, ALC_CAPTURE_SAMPLES, 1, &samples);
        if (double(samples) / double(r->sampleRate) <= kDeliveryThreshold) continue;
        const int32_t index = Buffer_Create(samples * 2, eBuffer_Fast, 0);
        IBuffer* buffer = Buffer_Get(index);
        if (!buffer) continue;
        Mixer_CaptureSamples(r->device, buffer->m_pData, samples);
        buffer->m_UsedSize = samples * 2 < buffer->m_Size ? samples * 2 : buffer->m_Size;
        PostRecording(index, int32_t(slot), samples * 2);
    }
}
