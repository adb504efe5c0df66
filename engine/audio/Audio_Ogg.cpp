#include "audio/Audio_Ogg.h"

#include <vector>

#include "audio/Audio_Main.h"
#include "audio/Audio_OggPlayer.h"
#include "audio/mixer/Mixer.h"
#include "runtime/Console.h"

namespace {
// The player's state: one per process.
struct OggPlayerState {
    std::vector<OggThread*> threads;       // T slots, null until first used
    std::vector<OggSyncThread*> groups;    // grows by 8; a new group takes the first empty slot
    int32_t threadCount = 0;
    int32_t channels = 0;                  // a multiple of threadCount
    int32_t debugGroup = -1;
};
OggPlayerState g_ogg;

constexpr size_t kGroupGrowth = 8;

OggSyncThread* Group(int32_t g)
{
    return g >= 0 && size_t(g) < g_ogg.groups.size() ? g_ogg.groups[size_t(g)] : nullptr;
}

OggThread* RunningThreadOf(int32_t voice)
{
    if (voice < 0 || g_ogg.threadCount <= 0) return nullptr;
    OggThread* t = g_ogg.threads[size_t(voice % g_ogg.threadCount)];
    return t && t->running ? t : nullptr;
}

// Sets one request byte of a group under its lock, and its playing flag
// unless `playing` is -1; nothing for a missing group.
void PostGroupRequest(int32_t g, uint8_t OggSyncThread::*request, int playing)
{
    OggSyncThread* group = Group(g);
    if (!group) return;
    MutexLock hold(group->lock);
    group->*request = 1;
    if (playing >= 0) group->playing = uint8_t(playing);
}

void FreeGroup(int32_t g)
{
    OggSyncThread* group = Group(g);
    if (!group) return;
    group->Stop();
    delete group;
    g_ogg.groups[size_t(g)] = nullptr;
    if (g_ogg.debugGroup == g) g_ogg.debugGroup = -1;
}
}  // namespace

namespace COggAudio {

void Init(int32_t threads, int32_t channels)
{
    Shutdown();
    g_ogg.threadCount = threads > 0 ? threads : 1;
    g_ogg.channels = channels - channels % g_ogg.threadCount;
    g_ogg.threads.assign(size_t(g_ogg.threadCount), nullptr);
    g_ogg.groups.assign(kGroupGrowth, nullptr);
}

void Shutdown()
{
    for (OggThread*& t : g_ogg.threads) {
        if (!t) continue;
        t->Stop();
        delete t;
        t = nullptr;
    }
    g_ogg.threads.clear();
    g_ogg.threadCount = 0;
    for (size_t g = 0; g < g_ogg.groups.size(); ++g) FreeGroup(int32_t(g));
    g_ogg.groups.clear();
    g_ogg.debugGroup = -1;
}

int32_t PlaySound(int32_t voice, AudioSoundData* record, bool loop, float start, int32_t listenerMask,
                  int32_t syncGroup)
{
    if (!record) return -1;
    if (record->streamedFromFile && !Ogg_ResolvePath(record)) {
        g_DebugConsole->Output("COggAudio::PlaySound- could not find audio file for sound %s\n", Ogg_SoundName(record));
        return -1;
    }
    if (syncGroup != -1) {
        OggSyncThread* group = Group(syncGroup);
        return group ? group->AddSound(record, loop, start, listenerMask) : 0;
    }
    if (voice < 0 || voice >= g_ogg.channels || g_ogg.threadCount <= 0) {
        g_DebugConsole->Output("COggAudio::PlaySound- voice %d is past the %d streamed channels\n", voice,
                               g_ogg.channels);
        return -1;
    }
    const int32_t t = voice % g_ogg.threadCount;
    OggThread*& thread = g_ogg.threads[size_t(t)];
    if (!thread) {
        thread = new OggThread();
        if (!thread->Create(t, g_ogg.threadCount, g_ogg.channels / g_ogg.threadCount, Audio_State().channelCount)) {
            delete thread;
            thread = nullptr;
            return -1;
        }
    }
    thread->RequestPlay(voice / g_ogg.threadCount, record, loop, start, listenerMask);
    return voice / g_ogg.threadCount;
}

void StopChannel(int32_t voice)
{
    if (OggThread* t = RunningThreadOf(voice)) t->RequestStop(voice / g_ogg.threadCount);
}

void PauseChannel(int32_t voice)
{
    OggThread* t = RunningThreadOf(voice);
    if (!t) return;
    const uint32_t source = Ogg_VoiceSource(voice);
    const int32_t state = Ogg_SourceState(source);
    if (state == AL_PLAYING) Mixer_PauseSource(source);
    else if (state != AL_PAUSED) t->SetPendingPause(voice / g_ogg.threadCount, true);
}

void ResumeChannel(int32_t voice)
{
    OggThread* t = RunningThreadOf(voice);
    if (!t) return;
    const uint32_t source = Ogg_VoiceSource(voice);
    const int32_t state = Ogg_SourceState(source);
    if (state == AL_PAUSED) Mixer_PlaySource(source);
    else if (state != AL_PLAYING) t->SetPendingPause(voice / g_ogg.threadCount, false);
}

void SeekChannel(int32_t voice, double seconds)
{
    if (OggThread* t = RunningThreadOf(voice)) t->RequestSeek(voice / g_ogg.threadCount, seconds);
}

SOggChannel* FindChannel(int32_t voice, int32_t syncGroup)
{
    if (syncGroup == -1) {
        OggThread* t = RunningThreadOf(voice);
        const int32_t c = t ? voice / g_ogg.threadCount : -1;
        return t && c < t->channelCount ? t->channels[size_t(c)] : nullptr;
    }
    OggSyncThread* group = Group(syncGroup);
    if (!group) return nullptr;
    for (SOggChannel* c : group->channels)
        if (c->voice == voice) return c;
    return nullptr;
}

void PrepareStreamInfo(AudioSoundData* record)
{
    if (!record) return;
    if (record->streamedFromFile) Ogg_ResolvePath(record);
    Ogg_ReadStreamInfo(record);
}

bool ChannelPosition(int32_t voice, int32_t syncGroup, double* seconds)
{
    SOggChannel* c = FindChannel(voice, syncGroup);
    if (!c || c->source < 0) return false;
    const AudioSoundData* record = c->sound ? c->sound : c->pendingSound;
    if (!record || record->sampleRate <= 0) return false;
    const uint32_t source = uint32_t(c->source);
    int32_t offset = 0, processed = 0;
    Mixer_GetSourceInt(source, AL_SAMPLE_OFFSET, &offset);
    Mixer_GetSourceInt(source, AL_BUFFERS_PROCESSED, &processed);
    const int32_t framesPerBuffer = kOggHalfBytes / ((record->channels > 0 ? record->channels : 1) * 2);
    *seconds = (double(framesPerBuffer) * (c->refillCount + processed) + offset) / record->sampleRate +
               c->startSeconds;
    return true;
}

void Tick()
{
    AudioEngineState& s = Audio_State();
    for (OggThread* t : g_ogg.threads) {
        if (!t || !t->running) continue;
        t->PrintErrors(t->index);
        for (int32_t i = 0; i < t->channelCount; ++i) {
            const int32_t v = t->channels[size_t(i)]->voice;
            if (v < 0 || size_t(v) >= s.voices.size()) continue;
            AudioVoice* voice = s.voices[size_t(v)];
            if (!voice || voice->sourceSlot != v || !voice->active || !voice->streamed) continue;
            if (!t->IsPlaying(i)) Audio_ReleaseVoice(voice);
        }
    }
    for (AudioSoundData*& record : s.streams) {
        if (!record || !record->destroyed) continue;
        bool inUse = false;
        for (OggThread* t : g_ogg.threads) {
            if (!t) continue;
            MutexLock hold(t->lock);
            for (SOggChannel* c : t->channels)
                if (c->sound == record && c->playing) inUse = true;
        }
        if (inUse) continue;
        delete record;
        record = nullptr;
    }
    for (size_t g = 0; g < g_ogg.groups.size(); ++g) {
        OggSyncThread* group = g_ogg.groups[g];
        if (group && group->PollFinished()) FreeGroup(int32_t(g));
    }
}

int32_t CreateSyncGroup(bool loop)
{
    if (g_ogg.threadCount <= 0) return -1;
    size_t slot = 0;
    while (slot < g_ogg.groups.size() && g_ogg.groups[slot]) ++slot;
    if (slot == g_ogg.groups.size()) g_ogg.groups.resize(g_ogg.groups.size() + kGroupGrowth, nullptr);
    auto* group = new OggSyncThread();
    group->limit = 1;
    group->loop = loop;
    if (!group->Create(int32_t(slot), g_ogg.threadCount, g_ogg.channels / g_ogg.threadCount, 1)) {
        delete group;
        return -1;
    }
    g_ogg.groups[slot] = group;
    return int32_t(slot);
}

void DestroySyncGroup(int32_t group) { FreeGroup(group); }

void PlaySyncGroup(int32_t g)
{
    const OggSyncThread* group = Group(g);
    if (group && group->soundsAdded > 0) PostGroupRequest(g, &OggSyncThread::requestPlay, 1);
}

void StopSyncGroup(int32_t g) { PostGroupRequest(g, &OggSyncThread::requestStop, 0); }
void PauseSyncGroup(int32_t g) { PostGroupRequest(g, &OggSyncThread::requestPause, -1); }
void ResumeSyncGroup(int32_t g) { PostGroupRequest(g, &OggSyncThread::requestResume, -1); }

double GetSyncGroupPosition(int32_t g)
{
    OggSyncThread* group = Group(g);
    if (!group) return -1.0;
    int32_t rate = 44100;
    if (AudioSoundData* first = group->channels.empty() ? nullptr : group->channels[0]->pendingSound) {
        if (first->sampleRate <= 0) PrepareStreamInfo(first);
        if (first->sampleRate > 0) rate = first->sampleRate;
    }
    int32_t offset = 0;
    Mixer_GetSourceInt(group->source, AL_SAMPLE_OFFSET, &offset);
    return double(group->frameCounter + offset) / rate;
}

bool IsSyncGroupPlaying(int32_t g)
{
    OggSyncThread* group = Group(g);
    return group && group->playing;
}

OggSyncThread* FindSyncGroup(int32_t g) { return Group(g); }

int32_t ThreadCount() { return g_ogg.threadCount; }
int32_t ServedChannels() { return g_ogg.channels; }
bool ThreadRunning(int32_t index)
{
    return index >= 0 && size_t(index) < g_ogg.threads.size() && g_ogg.threads[size_t(index)] &&
           g_ogg.threads[size_t(index)]->running;
}
int32_t SyncGroupSlots() { return int32_t(g_ogg.groups.size()); }

}  // namespace COggAudio
