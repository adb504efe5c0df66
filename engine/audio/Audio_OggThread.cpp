#include <cstring>

#include "audio/Audio_Main.h"
#include "audio/Audio_OggPlayer.h"
#include "audio/mixer/Mixer.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Timing.h"

namespace {
// Sleeps away the rest of a cycle that began at `began` (microseconds).
void SleepRestOfCycle(int64_t began)
{
    const int64_t elapsedMs = (Timing_NowMicroseconds() - began) / 1000;
    if (kOggCycleMs - elapsedMs > 0) Platform_Sleep(int(kOggCycleMs - elapsedMs));
}

// Takes each channel's command into the snapshot, under the worker's lock.
void TakeCommands(std::vector<SOggChannel*>& channels, std::vector<uint8_t>& snapshot)
{
    for (size_t i = 0; i < channels.size(); ++i) {
        SOggChannel* c = channels[i];
        snapshot[i] = c->command;
        c->sound = c->pendingSound;
        c->command = 0;
        c->startMs = int32_t(c->startSeconds * 1000.0f);
    }
}
}  // namespace

// ---------------------------------------------------------------- streaming threads

OggThread::~OggThread()
{
    if (running) Stop();
    Release();
}

void OggThread::Release()
{
    for (SOggChannel* c : channels) delete c;
    channels.clear();
    channelCount = 0;
}

bool OggThread::Create(int32_t t, int32_t threadCount, int32_t count, int32_t engineChannels)
{
    if (count <= 0 || int64_t(t) + int64_t(threadCount) * (count - 1) >= engineChannels) return false;
    index = t;
    channelCount = count;
    for (int32_t i = 0; i < count; ++i) {
        auto* c = new SOggChannel();
        c->voice = t + i * threadCount;
        c->Init(int32_t(Ogg_VoiceSource(c->voice)));
        channels.push_back(c);
    }
    snapshot.assign(size_t(count), 0);
    quit = false;
    running = true;
    if (!thread.Start(&OggThread::ThreadMain, this, "OggThread", 2)) {
        g_DebugConsole->Output("Error %d creating ogg thread\n", thread.m_lastError);
        running = false;
        Release();
        return false;
    }
    return true;
}

void OggThread::Stop()
{
    {
        MutexLock hold(lock);
        quit = true;
    }
    thread.Join();
    running = false;
    Release();
}

int32_t OggThread::ThreadMain(Thread* thread)
{
    auto* self = static_cast<OggThread*>(thread->m_userData);
    self->Cycle();
    return 0;
}

void OggThread::Cycle()
{
    for (;;) {
        const int64_t began = Timing_NowMicroseconds();
        bool leave = false;
        {
            MutexLock hold(lock);
            TakeCommands(channels, snapshot);
            leave = quit;
        }
        if (leave) break;
        for (size_t i = 0; i < channels.size(); ++i) {
            SOggChannel* c = channels[i];
            const uint8_t command = snapshot[i];
            if (command == 0 && c->state == kOggIdle) continue;
            if ((command & kOggPlay) || command == kOggStop) {
                c->Stop();
                if (command == kOggStop) {
                    MutexLock hold(lock);
                    c->playing = 0;
                }
            }
            if (command & kOggPlay) {
                c->Start(this, (command & kOggLoop) != 0, (command & kOggSeek) ? c->startMs : 0);
                // A voice paused before its stream started starts paused.
                if ((command & kOggStartPaused) && c->state != kOggIdle) Mixer_PauseSource(uint32_t(c->source));
            } else if (command & kOggSeek) {
                c->Seek(this, c->startMs);
            }
            if (c->state != kOggIdle) c->Update(this, c->state == kOggLooping);
        }
        SleepRestOfCycle(began);
    }
    StopAllChannels();
    running = false;
}

void OggThread::StopAllChannels()
{
    MutexLock hold(lock);
    for (SOggChannel* c : channels) {
        c->Stop();
        c->playing = 0;
    }
}

void OggThread::RequestPlay(int32_t channel, AudioSoundData* sound, bool loop, float startSeconds,
                            int32_t listenerMask)
{
    if (channel < 0 || channel >= channelCount) return;
    MutexLock hold(lock);
    SOggChannel* c = channels[size_t(channel)];
    c->command = uint8_t(kOggPlay | (loop ? kOggLoop : 0) | (startSeconds > 0.0f ? kOggSeek : 0));
    c->startSeconds = startSeconds > 0.0f ? startSeconds : 0.0f;
    c->pendingSound = sound;
    c->listenerMask = listenerMask;
    c->playing = 1;
}

void OggThread::RequestStop(int32_t channel)
{
    if (channel < 0 || channel >= channelCount) return;
    MutexLock hold(lock);
    channels[size_t(channel)]->command = kOggStop;
}

void OggThread::RequestSeek(int32_t channel, double seconds)
{
    if (channel < 0 || channel >= channelCount) return;
    MutexLock hold(lock);
    SOggChannel* c = channels[size_t(channel)];
    c->command = uint8_t(c->command | kOggSeek);
    c->startSeconds = float(seconds);
}

void OggThread::SetPendingPause(int32_t channel, bool paused)
{
    if (channel < 0 || channel >= channelCount) return;
    MutexLock hold(lock);
    SOggChannel* c = channels[size_t(channel)];
    if (!(c->command & kOggPlay)) return;
    c->command = uint8_t(paused ? (c->command | kOggStartPaused) : (c->command & ~kOggStartPaused));
}

bool OggThread::IsPlaying(int32_t channel)
{
    if (channel < 0 || channel >= channelCount) return false;
    MutexLock hold(lock);
    return channels[size_t(channel)]->playing != 0;
}

// ---------------------------------------------------------------- sync groups

OggSyncThread::~OggSyncThread()
{
    if (running) Stop();
    Release();
}

void OggSyncThread::Release()
{
    for (SOggChannel* c : channels) delete c;
    channels.clear();
    channelCount = 0;
    if (source) {
        Mixer_StopSource(source);
        Ogg_UnqueueAll(source);
        Mixer_DeleteSources(1, &source);
        source = 0;
    }
    if (buffers[0]) {
        Mixer_DeleteBuffers(2, buffers);
        buffers[0] = buffers[1] = 0;
    }
    LX_FREE(mixMemory);
    mixMemory = nullptr;
    halves = nullptr;
}

bool OggSyncThread::Create(int32_t group, int32_t /*threadCount*/, int32_t count, int32_t limitFlag)
{
    groupIndex = group;
    limit = uint8_t(limitFlag);
    channelCount = count;
    for (int32_t i = 0; i < count; ++i) {
        auto* c = new SOggChannel();
        c->InitForSync();
        channels.push_back(c);
    }
    mixMemory = static_cast<uint8_t*>(LX_ALLOC(2 * kOggHalfBytes + 127));
    halves = reinterpret_cast<int16_t*>((reinterpret_cast<uintptr_t>(mixMemory) + 127) & ~uintptr_t(127));
    memset(halves, 0, 2 * kOggHalfBytes);
    Mixer_GenSources(1, &source);
    Mixer_SetSourceFloat(source, AL_GAIN, 0.0f);
    Mixer_SetSourceInt(source, MIXER_DISTANCE_MODEL, 0);
    Mixer_SetSourceInt(source, MIXER_UNPANNED, 1);
    alGenBuffers(2, buffers);
    half = 0;
    snapshot.assign(size_t(count), 0);
    running = true;
    if (!thread.Start(&OggSyncThread::ThreadMain, this, "Ogg Sync Thread", 0)) {
        g_DebugConsole->Output("Error %d creating ogg thread\n", thread.m_lastError);
        running = false;
        Release();
        return false;
    }
    return true;
}

void OggSyncThread::Stop()
{
    {
        MutexLock hold(lock);
        quit = true;
    }
    thread.Join();
    running = false;
    PrintErrors(groupIndex);
    Release();
}

int32_t OggSyncThread::AddSound(AudioSoundData* sound, bool loopSound, float startSeconds, int32_t listenerMask)
{
    int32_t channel = 0;
    if (limit) {
        channel = soundsAdded++;
        if (soundsAdded > channelCount) {
            g_DebugConsole->Output("Too many sounds added to sync group, not adding this one.\n");
            soundsAdded = channelCount;
            return -1;
        }
    }
    MutexLock hold(lock);
    SOggChannel* c = channels[size_t(channel)];
    c->command = uint8_t(kOggPlay | (loopSound ? kOggLoop : 0) | (startSeconds > 0.0f ? kOggSeek : 0));
    c->startSeconds = startSeconds > 0.0f ? startSeconds : 0.0f;
    c->listenerMask = listenerMask;
    c->pendingSound = sound;
    c->playing = 1;
    c->refillCount = 0;
    return channel;
}

bool OggSyncThread::PollFinished()
{
    PrintErrors(groupIndex);
    MutexLock hold(lock);
    return finished;
}

void OggSyncThread::MixBlock(const int16_t* samples, int32_t bytes, float fromGain, float toGain)
{
    int16_t* out = CurrentHalf();
    const int32_t k = bytes / 2;
    for (int32_t i = 0; i < k; ++i) {
        const float gain = float(i) / float(k) * (toGain - fromGain) + fromGain;
        int32_t value = int32_t(gain * float(samples[i]) + float(out[i]));
        if (value > 32767) value = 32767;
        if (value < -32767) value = -32767;
        out[i] = int16_t(value);
    }
}

bool OggSyncThread::OpenChannels(int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        SOggChannel* c = channels[size_t(i)];
        if (!c->sound) continue;
        c->lastGain = c->sound->gain;
        if (!c->Open(nullptr, false)) {
            ReportError("failed to open stream file!");
            return false;
        }
        c->state = loop ? kOggLooping : kOggPlaying;
        c->TakeStreamInfo();
        c->refillCount = 0;
        c->totalFrames = ov_pcm_total(&c->decoder, -1);
        if (c->sound->gain >= 0.01f && c->DecodeForSync(this, loop) == 0) {
            c->CloseDecoder();
            c->state = kOggIdle;
            MutexLock hold(lock);
            c->playing = 0;
        }
    }
    return true;
}

void OggSyncThread::FillChannels(int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        SOggChannel* c = channels[size_t(i)];
        if (!c->sound || c->state == kOggIdle) continue;
        // Quiet channels are not decoded; a seek brings them back in step.
        if (c->lastGain < 0.01f && c->sound->gain < 0.01f) continue;
        ++c->refillCount;
        const int64_t target = c->totalFrames > 0 ? decodedPosition % c->totalFrames : 0;
        if (ov_pcm_tell(&c->decoder) != target) ov_pcm_seek(&c->decoder, target);
        if (c->DecodeForSync(this, loop) == 0) {
            c->CloseDecoder();
            c->state = kOggIdle;
            c->refillCount = 0;
            MutexLock hold(lock);
            c->playing = 0;
        }
    }
}

int32_t OggSyncThread::ThreadMain(Thread* thread)
{
    auto* self = static_cast<OggSyncThread*>(thread->m_userData);
    int32_t open = 0;
    while (self->Cycle(&open)) {
    }
    self->running = false;
    return 0;
}

bool OggSyncThread::Cycle(int32_t* open)
{
    const int64_t began = Timing_NowMicroseconds();
    uint8_t stop, play, pause, resume;
    bool leave;
    {
        MutexLock hold(lock);
        stop = requestStop, play = requestPlay, pause = requestPause, resume = requestResume;
        requestStop = requestPlay = requestPause = requestResume = 0;
        TakeCommands(channels, snapshot);
        leave = quit || finished;
    }
    if (leave) {
        Mixer_StopSource(source);
        Ogg_UnqueueAll(source);
        for (SOggChannel* c : channels) {
            c->CloseDecoder();
            c->state = kOggIdle;
        }
        return false;
    }
    int32_t state = Ogg_SourceState(source);
    if (play) {
        if (state == AL_PLAYING) {
            ReportError("OggSyncThread already playing, ignoring new play request\n");
            return true;
        }
        memset(halves, 0, 2 * kOggHalfBytes);
        decodedPosition = 0;
        int32_t n = 0;
        for (int32_t i = 0; i < channelCount; ++i)
            if (channels[size_t(i)]->sound) n = i + 1;
        *open = n;
        half = 0;
        if (!OpenChannels(n)) {
            MutexLock hold(lock);
            finished = true;
            return true;
        }
        const SOggChannel* first = channels[0];
        const int32_t frameBytes = 2 * first->streamChannels;
        const int32_t format = first->streamChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        alBufferData(buffers[0], format, halves, kOggHalfBytes, first->streamRate);
        half = 1;
        decodedPosition += kOggHalfBytes / frameBytes;
        frameCounter = decodedPosition;
        FillChannels(n);
        alBufferData(buffers[1], format, CurrentHalf(), kOggHalfBytes, first->streamRate);
        decodedPosition += kOggHalfBytes / frameBytes;
        Mixer_QueueBuffers(source, 2, buffers);
        frameCounter = decodedPosition;
        Mixer_PlaySource(source);
        Mixer_SetSourceFloat(source, AL_GAIN, 1.0f);
        half = 0;
        state = AL_PLAYING;
    }
    if (stop) {
        Mixer_StopSource(source);
        Ogg_UnqueueAll(source);
        *open = 0;
        state = AL_STOPPED;
    }
    if (state == AL_PLAYING || (state == AL_STOPPED && *open > 0)) {
        const SOggChannel* first = channels[0];
        const int32_t frameBytes = 2 * (first->streamChannels > 0 ? first->streamChannels : 1);
        const int32_t format = first->streamChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        int32_t processed = 0;
        Mixer_GetSourceInt(source, AL_BUFFERS_PROCESSED, &processed);
        for (int32_t i = 0; i < processed; ++i) {
            uint32_t buffer = 0;
            Mixer_UnqueueBuffers(source, 1, &buffer);
            frameCounter = decodedPosition + kOggHalfBytes / frameBytes;
            memset(CurrentHalf(), 0, kOggHalfBytes);
            FillChannels(*open);
            alBufferData(buffer, format, CurrentHalf(), kOggHalfBytes, first->streamRate);
            half ^= 1;
            decodedPosition = frameCounter;
            Mixer_QueueBuffers(source, 1, &buffer);
        }
        if (state == AL_STOPPED && processed > 0) {
            Mixer_PlaySource(source);
            ++failCount;
        }
    }
    if (pause && state == AL_PLAYING) Mixer_PauseSource(source);
    if (resume && state == AL_PAUSED) Mixer_PlaySource(source);
    SleepRestOfCycle(began);
    return true;
}
