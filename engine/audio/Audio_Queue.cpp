#include "audio/Audio_Queue.h"

#include <cstring>

#include "audio/Audio_Main.h"
#include "audio/mixer/Mixer.h"
#include "library/async/Async_Requests.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Map.h"
#include "library/file/LoadSave.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/IBuffer.h"
#include "runtime/RValue_String.h"

namespace {
AudioEngineState& S() { return Audio_State(); }

constexpr int32_t kBufferSoundGrowth = 16;
constexpr int32_t kMinQueueRate = 1000;
constexpr int32_t kMaxQueueRate = 48000;
constexpr int32_t kQueuePriority = 10;
constexpr size_t kStreamPathBytes = 2048;

// The script's channel kinds: mono, stereo, and 3-D (played as mono).
constexpr int32_t kChannelsStereo = 1;
bool ValidChannels(int32_t channels) { return channels >= 0 && channels <= 2; }
bool ValidDataType(int32_t type) { return type == eBuffer_U8 || type == eBuffer_S16; }

int32_t ClampRate(int32_t rate)
{
    return rate < kMinQueueRate ? kMinQueueRate : rate > kMaxQueueRate ? kMaxQueueRate : rate;
}

int32_t MixerFormat(int32_t dataType, int32_t channels)
{
    const bool stereo = channels == kChannelsStereo;
    if (dataType == eBuffer_U8) return stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// The first empty slot of a list, growing it by `growth` when it is full.
size_t FreeSlot(std::vector<AudioSoundData*>& list, size_t growth)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i]) return i;
    const size_t slot = list.size();
    list.resize(list.size() + growth, nullptr);
    return slot;
}

AudioSoundData* Slot(const std::vector<AudioSoundData*>& list, int64_t slot)
{
    return slot >= 0 && slot < int64_t(list.size()) ? list[size_t(slot)] : nullptr;
}

// Stops every voice of the sound at once.
void StopVoicesOf(int32_t soundId)
{
    for (AudioVoice* v : S().voices)
        if (v->soundId == soundId) Audio_StopVoice(v, true);
}

// The queue's voice while it is still the queue's: a voice taken over by
// another sound, or one freed when the channel count changed, is none.
AudioVoice* QueueVoice(const AudioSoundData* queue, int32_t queueId)
{
    if (!queue->queueVoice) return nullptr;
    for (AudioVoice* v : S().voices)
        if (v == queue->queueVoice && v->soundId == queueId) return v;
    return nullptr;
}

void PostPlayback(int32_t queueId, int32_t byteBuffer, bool shutdown)
{
    const DsMapPair pairs[] = {{"queue_id", double(queueId), nullptr},
                               {"buffer_id", double(byteBuffer), nullptr},
                               {"queue_shutdown", shutdown ? 1.0 : 0.0, nullptr}};
    Async_PostMapEvent(DsMap_CreateFromPairsEx(3, pairs), 74);
}

// The byte buffer of the buffer sound playing `mixerBuffer`, freeing that
// buffer sound; -1 when no buffer sound plays it.
int32_t ReapBufferSound(uint32_t mixerBuffer)
{
    const std::vector<AudioSoundData*>& list = S().bufferSounds;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i] || list[i]->mixerBuffer != int32_t(mixerBuffer)) continue;
        const int32_t byteBuffer = list[i]->byteBuffer;
        Audio_FreeBufferSound(kAudioBufferSoundBase + int32_t(i));
        return byteBuffer;
    }
    return -1;
}
}  // namespace

// ---------------------------------------------------------------- buffer sounds

int32_t Audio_CreateBufferSound(int32_t buffer, int32_t dataType, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels)
{
    if (!ValidDataType(dataType)) {
        Error_Show("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    IBuffer* bytes = Buffer_Get(buffer);
    if (!bytes) {
        g_DebugConsole->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", buffer);
        return -1;
    }
    if (bytes->m_UsedSize == 0) {
        g_DebugConsole->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", buffer);
        return -1;
    }
    rate = ClampRate(rate);
    if (!ValidChannels(channels)) {
        Error_Show("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    if (offset < 0) offset = 0;
    if (int64_t(offset) + int64_t(length) > int64_t(bytes->m_UsedSize)) {
        g_DebugConsole->Output(
            "audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d", offset,
            length);
        return -1;
    }
    if (length == 0) length = bytes->m_UsedSize - offset;

    std::vector<AudioSoundData*>& list = S().bufferSounds;
    const size_t slot = FreeSlot(list, kBufferSoundGrowth);
    AudioSoundData* record = new AudioSoundData();
    list[slot] = record;
    auto refuse = [&]() {
        delete record;
        list[slot] = nullptr;
        return -1;
    };
    uint32_t mixerBuffer = 0;
    alGenBuffers(1, &mixerBuffer);
    if (Audio_CheckError("Audio_CreateBufferSound(1)") != 0) return refuse();
    record->mixerBuffer = int32_t(mixerBuffer);
    alBufferData(mixerBuffer, MixerFormat(dataType, channels), bytes->m_pData + offset, length, rate);
    if (Audio_CheckError("Audio_CreateBufferSound(2)") != 0) {
        refuse();
        g_DebugConsole->Output(
            "audio_create_buffer_sound: can't create buffer from this data - please check the parameters");
        return -1;
    }
    record->channels = channels == kChannelsStereo ? 2 : 1;
    const int32_t bytesPerSample = dataType == eBuffer_U8 ? 1 : 2;
    record->length = float(double(length) / (double(rate) * record->channels * bytesPerSample));
    record->byteBuffer = buffer;
    ++bytes->m_UseCount;
    return kAudioBufferSoundBase + int32_t(slot);
}

int32_t Audio_FreeBufferSound(int32_t id)
{
    std::vector<AudioSoundData*>& list = S().bufferSounds;
    const int64_t slot = int64_t(id) - kAudioBufferSoundBase;
    AudioSoundData* record = id < kAudioQueueBase ? Slot(list, slot) : nullptr;
    if (!record) return 0;
    StopVoicesOf(id);
    // Never below 0: a buffer deleted at shutdown may have been replaced in
    // its slot by one that owes this sound nothing.
    if (IBuffer* bytes = Buffer_Get(record->byteBuffer); bytes && bytes->m_UseCount > 0) --bytes->m_UseCount;
    delete record;
    list[size_t(slot)] = nullptr;
    return 1;
}

// ---------------------------------------------------------------- play queues

int32_t Audio_CreatePlayQueue(int32_t dataType, int32_t rate, int32_t channels)
{
    if (!ValidChannels(channels)) {
        Error_Show("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    rate = ClampRate(rate);
    if (!ValidDataType(dataType)) {
        Error_Show("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    std::vector<AudioSoundData*>& list = S().queues;
    const size_t slot = FreeSlot(list, 1);
    AudioSoundData* record = new AudioSoundData();
    record->mixerBuffer = -1;
    record->channels = 1;
    record->length = 0.0f;
    record->sampleRate = rate;
    record->queueFormat = dataType;
    record->queueChannels = channels;
    record->isPlayQueue = 1;
    list[slot] = record;
    const int32_t id = kAudioQueueBase + int32_t(slot);
    g_DebugConsole->Output("create queue %d\n", id);
    return id;
}

int32_t Audio_QueueBufferSound(int32_t queueId, int32_t buffer, int32_t offset, int32_t length)
{
    AudioEngineState& s = S();
    if (!Audio_Enabled()) return -1;
    AudioSoundData* queue = Audio_IsQueueId(queueId) ? Audio_GetSoundData(queueId) : nullptr;
    if (!queue) {
        g_DebugConsole->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queueId);
        return -1;
    }
    const int32_t soundId =
        Audio_CreateBufferSound(buffer, queue->queueFormat, queue->sampleRate, offset, length, queue->queueChannels);
    AudioSoundData* sound = Audio_GetSoundData(soundId);
    if (soundId < kAudioBufferSoundBase || !sound) {
        g_DebugConsole->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", soundId);
        return -1;
    }
    AudioVoice* voice = QueueVoice(queue, queueId);
    if (!voice) {
        voice = Audio_GetFreeVoice(queueId, kQueuePriority);
        if (!voice) {
            // The buffer sound would otherwise stay behind with the byte
            // buffer held in use by nothing the game can name.
            Audio_FreeBufferSound(soundId);
            return -1;
        }
        voice->voiceId = Audio_TakeVoiceId();
        voice->soundId = queueId;
        voice->gain = 1.0f;
        voice->fadeEndTime = 0;
        voice->listenerMask = s.defaultListenerMask;
        voice->loop = 0;
        voice->priority = float(kQueuePriority);
        const uint32_t source = Audio_VoiceSource(voice);
        Audio_SetUpPlainSource(source, queue);
        Mixer_SetSourceInt(source, MIXER_DISTANCE_MODEL, 0);
        queue->queueVoice = voice;
    }
    const uint32_t source = Audio_VoiceSource(voice);
    if (sound->mixerBuffer != 0) {
        const uint32_t id = uint32_t(sound->mixerBuffer);
        Mixer_QueueBuffers(source, 1, &id);
        if (Mixer_GetError() != AL_NO_ERROR)
            g_DebugConsole->Output("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
        Mixer_SetSourceInt(source, AL_LOOPING, 0);
    }
    if (Mixer_GetError() != AL_NO_ERROR)
        g_DebugConsole->Output("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
    return voice->voiceId;
}

void Audio_ProcessQueue(AudioVoice* voice, int32_t queueId, bool shutdown)
{
    if (!voice) return;
    const uint32_t source = Audio_VoiceSource(voice);
    int32_t processed = 0;
    Mixer_GetSourceInt(source, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t mixerBuffer = 0;
        Mixer_UnqueueBuffers(source, 1, &mixerBuffer);
        const int32_t byteBuffer = mixerBuffer != 0 ? ReapBufferSound(mixerBuffer) : -1;
        if (Audio_IsQueueId(voice->soundId)) PostPlayback(queueId, byteBuffer, shutdown);
    }
}

int32_t Audio_FreePlayQueue(int32_t queueId)
{
    std::vector<AudioSoundData*>& list = S().queues;
    const int64_t slot = int64_t(queueId) - kAudioQueueBase;
    AudioSoundData* queue = Audio_IsQueueId(queueId) ? Slot(list, slot) : nullptr;
    if (!queue) return 0;
    if (AudioVoice* voice = QueueVoice(queue, queueId)) {
        // A stop marks every queued buffer as processed, so all are reaped.
        const uint32_t source = Audio_VoiceSource(voice);
        Mixer_PlaySource(source);
        Mixer_StopSource(source);
        Audio_ProcessQueue(voice, queueId, true);
        Audio_StopVoice(voice, true);
    }
    delete queue;
    list[size_t(slot)] = nullptr;
    return 1;
}

// ---------------------------------------------------------------- streams

int32_t Audio_CreateStream(const char* fileName)
{
    if (!fileName) fileName = "";
    char path[kStreamPathBytes] = {};
    if (LoadSave_SaveFileExists(fileName)) LoadSave_SavePath(path, sizeof path, fileName);
    else if (LoadSave_BundleFileExists(fileName)) LoadSave_BundlePath(path, sizeof path, fileName);
    if (!path[0]) {
        g_DebugConsole->Output("audio_create_stream : could not file file '%s'\n", fileName);
        return -1;
    }
    std::vector<AudioSoundData*>& list = S().streams;
    const size_t slot = FreeSlot(list, 1);
    AudioSoundData* record = new AudioSoundData();
    record->mixerBuffer = 0;
    record->channels = 1;
    record->length = 0.0f;
    record->streamedFromFile = 1;
    record->streamed = 1;
    record->fileName = String_Duplicate(path);
    record->resolvedPath = String_Duplicate(path);
    list[slot] = record;
    const int32_t id = kAudioStreamBase + int32_t(slot);
    g_DebugConsole->Output("create stream %d\n", id);
    return id;
}

int32_t Audio_DestroyStream(int32_t id)
{
    if (!Audio_IsStreamId(id)) {
        g_DebugConsole->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
        return -1;
    }
    AudioSoundData* record = Audio_GetSoundData(id);
    if (!record) return -1;
    StopVoicesOf(id);
    record->destroyed = 1;
    return 1;
}
