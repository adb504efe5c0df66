#include <cstring>

#include "audio/Audio_Main.h"
#include "audio/Audio_OggPlayer.h"
#include "audio/mixer/Mixer.h"
#include "runtime/MemoryManager.h"

int32_t Ogg_SourceState(uint32_t source)
{
    int32_t state = 0;
    Mixer_GetSourceInt(source, AL_SOURCE_STATE, &state);
    return state;
}

void Ogg_UnqueueAll(uint32_t source)
{
    int32_t queued = 0;
    Mixer_GetSourceInt(source, AL_BUFFERS_QUEUED, &queued);
    for (int32_t i = 0; i < queued; ++i) {
        uint32_t buffer = 0;
        Mixer_UnqueueBuffers(source, 1, &buffer);
    }
}

uint32_t Ogg_VoiceSource(int32_t voice)
{
    const AudioEngineState& s = Audio_State();
    return voice >= 0 && size_t(voice) < s.sources.size() ? s.sources[size_t(voice)] : 0u;
}

bool SOggChannel::Init(int32_t sourceId)
{
    source = sourceId;
    Audio_CheckError("SOggChannel before alGenBuffers");
    alGenBuffers(2, buffers);
    if (Audio_CheckError("SOggChannel alGenBuffers") != 0) return false;
    hasBuffers = 1;
    memory = static_cast<uint8_t*>(LX_ALLOC(2 * kOggHalfBytes));
    return memory != nullptr;
}

void SOggChannel::InitForSync()
{
    memory = static_cast<uint8_t*>(LX_ALLOC(2 * kOggHalfBytes));
}

void SOggChannel::Close()
{
    if (hasBuffers) {
        Mixer_DeleteBuffers(2, buffers);
        hasBuffers = 0;
    }
    LX_FREE(memory);
    memory = nullptr;
    CloseDecoder();
}

bool SOggChannel::Open(OggWorker* reporter, bool reportMemoryError)
{
    CloseDecoder();
    if (!sound) return false;
    if (sound->streamedFromFile) {
        decoderOpen = Ogg_OpenFile(sound->resolvedPath, &decoder, reporter);
        return decoderOpen;
    }
    readSource = OggMemory{sound->compressedData, sound->compressedSize, 0};
    const int result = sound->compressedData ? Ogg_OpenMemory(&readSource, &decoder) : OV_EREAD;
    if (result != 0) {
        if (reportMemoryError && reporter) reporter->ReportError("ov_open_callbacks error %d\n", result);
        return false;
    }
    decoderOpen = true;
    return true;
}

void SOggChannel::CloseDecoder()
{
    if (decoderOpen) ov_clear(&decoder);
    decoderOpen = false;
}

void SOggChannel::TakeStreamInfo()
{
    const vorbis_info* info = ov_info(&decoder, -1);
    streamChannels = info ? info->channels : 1;
    streamRate = info ? int32_t(info->rate) : 0;
}

int32_t SOggChannel::DecodeHalf(OggWorker* worker, bool loop)
{
    char* out = reinterpret_cast<char*>(memory) + half * kOggHalfBytes;
    int32_t filled = 0;
    bool rewound = false;  // a loop over a stream that yields nothing must not spin
    int bitstream = 0;
    while (filled < kOggHalfBytes) {
        const long got = ov_read(&decoder, out + filled, kOggHalfBytes - filled, &bitstream);
        if (got < 0) {
            worker->ReportError("ov_read error: %d\n", int(got));
            return -1;
        }
        if (got == 0) {
            if (!loop || rewound) break;
            const int result = ov_raw_seek(&decoder, 0);
            if (result != 0) {
                worker->ReportError("ov_raw_seek error %d\n", result);
                break;
            }
            rewound = true;
            continue;
        }
        rewound = false;
        filled += int32_t(got);
    }
    return filled;
}

int32_t SOggChannel::FillBuffer(OggWorker* worker, uint32_t buffer, bool loop)
{
    const int32_t bytes = decoderOpen ? DecodeHalf(worker, loop) : 0;
    if (bytes > 0)
        alBufferData(buffer, streamChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     memory + half * kOggHalfBytes, bytes, streamRate);
    half ^= 1;
    return bytes > 0 ? bytes : 0;
}

bool SOggChannel::PrimeBuffers(OggWorker* worker)
{
    half = 0;
    if (FillBuffer(worker, buffers[0], state == kOggLooping) == 0) {
        Stop();
        MutexLock hold(worker->lock);
        playing = 0;
        return false;
    }
    const int32_t count = FillBuffer(worker, buffers[1], state == kOggLooping) == 0 ? 1 : 2;
    Mixer_QueueBuffers(uint32_t(source), count, buffers);
    return true;
}

void SOggChannel::Start(OggWorker* worker, bool loop, int32_t ms)
{
    if (!Open(worker, true)) {
        MutexLock hold(worker->lock);
        playing = 0;
        return;
    }
    state = loop ? kOggLooping : kOggPlaying;
    TakeStreamInfo();
    refillCount = 0;
    const uint32_t id = uint32_t(source);
    Mixer_SetSourceInt(id, AL_BUFFER, 0);
    if (const int32_t code = Mixer_GetError()) worker->ReportError("AL Error %x detaching buffer", code);
    Mixer_SetSourceInt(id, AL_LOOPING, 0);
    if (const int32_t code = Mixer_GetError()) worker->ReportError("AL Error %x set looping to false", code);
    if (ms > 0) ov_time_seek(&decoder, ms);
    if (!PrimeBuffers(worker)) return;
    Mixer_SetPlayListenerMask(uint32_t(listenerMask));
    Mixer_PlaySource(id);
}

void SOggChannel::Update(OggWorker* worker, bool loop)
{
    const uint32_t id = uint32_t(source);
    int32_t processed = 0;
    Mixer_GetSourceInt(id, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t buffer = 0;
        Mixer_UnqueueBuffers(id, 1, &buffer);
        ++refillCount;
        if (FillBuffer(worker, buffer, loop) == 0) state = kOggEnding;
        else Mixer_QueueBuffers(id, 1, &buffer);
    }
    if (Ogg_SourceState(id) != AL_STOPPED) return;
    if (state == kOggEnding) {
        Stop();
        MutexLock hold(worker->lock);
        playing = 0;
        return;
    }
    // The source ran dry between two refills: it goes on with what is queued.
    Mixer_PlaySource(id);
}

void SOggChannel::Seek(OggWorker* worker, int32_t ms)
{
    if (state == kOggIdle) return;
    const uint32_t id = uint32_t(source);
    const int32_t before = Ogg_SourceState(id);
    Mixer_StopSource(id);
    Ogg_UnqueueAll(id);
    refillCount = 0;
    ov_time_seek(&decoder, ms);
    if (!PrimeBuffers(worker)) return;
    Mixer_PlaySource(id);
    Mixer_SetSourceInt(id, AL_SAMPLE_OFFSET, 0);
    if (before == AL_PAUSED) Mixer_PauseSource(id);
}

void SOggChannel::Stop()
{
    if (state == kOggIdle) return;
    if (source >= 0) {
        Mixer_StopSource(uint32_t(source));
        Ogg_UnqueueAll(uint32_t(source));
    }
    CloseDecoder();
    state = kOggIdle;
    refillCount = 0;
}

int32_t SOggChannel::DecodeForSync(OggSyncThread* group, bool loop)
{
    const int32_t bytes = decoderOpen ? DecodeHalf(group, loop) : 0;
    if (bytes > 0) {
        const float gain = sound ? sound->gain : 0.0f;
        group->MixBlock(reinterpret_cast<const int16_t*>(memory + half * kOggHalfBytes), bytes, lastGain, gain);
        lastGain = gain;
    }
    half ^= 1;
    return bytes > 0 ? bytes : 0;
}
