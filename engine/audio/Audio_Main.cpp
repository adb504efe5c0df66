#include "audio/Audio_Main.h"

#include <cstring>

#include "audio/Audio_Emitter.h"
#include "audio/Audio_Group.h"
#include "audio/Audio_Ogg.h"
#include "audio/Audio_Queue.h"
#include "audio/mixer/Mixer.h"
#include "gamedata/Options_Chunk.h"
#include "runtime/Console.h"
#include "runtime/Runner_Settings.h"
#include "runtime/Timing.h"

namespace {
AudioEngineState& S() { return Audio_State(); }

// Reads the mixer error and prints `format` with the code when there was one;
// the operation carries on either way.
void Check(const char* format)
{
    const int32_t code = Mixer_GetError();
    if (code != AL_NO_ERROR) g_DebugConsole->Output(format, code);
}

void CheckWithSound(const char* format, int32_t soundId)
{
    const int32_t code = Mixer_GetError();
    if (code != AL_NO_ERROR) g_DebugConsole->Output(format, soundId, code);
}

int32_t SourceState(uint32_t source)
{
    int32_t state = 0;
    Mixer_GetSourceInt(source, AL_SOURCE_STATE, &state);
    return state;
}

AudioSoundData* SlotOf(const std::vector<AudioSoundData*>& list, int64_t slot)
{
    return slot >= 0 && slot < int64_t(list.size()) ? list[size_t(slot)] : nullptr;
}

// Voices of a sound that are not stopping, in list order.
template <typename F>
void ForEachVoiceOf(int32_t soundId, F f)
{
    for (AudioVoice* v : S().voices)
        if (v && v->soundId == soundId && v->stopCountdown == 0) f(v);
}

void FreeSources()
{
    AudioEngineState& s = S();
    for (uint32_t id : s.sources) Mixer_SetSourceInt(id, AL_BUFFER, 0);
    if (!s.sources.empty()) Mixer_DeleteSources(int32_t(s.sources.size()), s.sources.data());
    s.sources.clear();
}

void DeleteVoices()
{
    for (AudioVoice* v : S().voices) {
        if (v->emitter) v->emitter->RemoveVoice(v);
        delete v;
    }
    S().voices.clear();
}

void EmptyRecords(std::vector<AudioSoundData*>& list)
{
    for (AudioSoundData* r : list) delete r;
    list.clear();
}
}  // namespace

// ---------------------------------------------------------------- switches

bool Audio_SwitchedOff() { return g_CommandLine.noAudio; }
bool Audio_IsEnabled() { return S().engineSwitch; }
bool Audio_Enabled() { return !Audio_SwitchedOff() && S().engineSwitch; }
void Audio_SetEngineSwitch(bool on) { S().engineSwitch = on; }

// ---------------------------------------------------------------- life cycle

void Audio_Init()
{
    AudioEngineState& s = S();
    if (Audio_SwitchedOff()) {
        s.engineSwitch = false;
        return;
    }
    s.engineSwitch = Options_NewAudio();
    if (!s.engineSwitch) return;
    if (!s.listener) s.listener = new AudioListener();
    Audio_CreateSources(s.voiceLimit + 1);
    Mixer_SetDistanceModel(AL_INVERSE_DISTANCE);
    AudioListener& l = *s.listener;
    l.x = l.y = l.z = 0.0f;
    l.atX = 0.0f, l.atY = 0.0f, l.atZ = 1.0f;
    l.upX = 0.0f, l.upY = 1.0f, l.upZ = 0.0f;
    const float position[3] = {0.0f, 0.0f, 0.0f};
    const float orientation[6] = {l.atX, l.atY, l.atZ, l.upX, l.upY, l.upZ};
    Mixer_SetListenerFloats(AL_POSITION, position);
    Mixer_SetListenerFloats(AL_ORIENTATION, orientation);
    Audio_CheckError("Audio_Init");
}

void Audio_CreateSources(int32_t count)
{
    AudioEngineState& s = S();
    if (count < 0) count = 0;
    s.channelCount = count;
    s.sources.assign(size_t(count), 0u);
    if (count > 0) Mixer_GenSources(count, s.sources.data());
    const int32_t code = Mixer_GetError();
    if (code != AL_NO_ERROR) g_DebugConsole->Output("Error creating audio sources %d\n", code);
    COggAudio::Init(4, count);
    s.voiceLimit = count;
    // The voice list reaches the channel count at most: reserving it now
    // keeps every later play free of allocation.
    s.voices.reserve(size_t(count));
    Audio_CheckError("Audio_CreateSources");
}

void Audio_StopAll(bool immediate)
{
    for (AudioVoice* v : S().voices) Audio_StopVoice(v, immediate);
}

int32_t Audio_SetChannelCount(int32_t count)
{
    AudioEngineState& s = S();
    if (!s.engineSwitch) return 0;
    if (count < 2) count = 2;
    count += count % 4;
    if (count == s.channelCount) return 0;
    g_DebugConsole->Output("Audio setting channel count to %d\n", count);
    Audio_StopAll(true);
    COggAudio::Shutdown();
    FreeSources();
    DeleteVoices();
    Audio_CreateSources(count);
    return 0;
}

void Audio_Shutdown()
{
    AudioEngineState& s = S();
    if (!s.engineSwitch) return;
    Audio_StopAllRecorders();
    Audio_StopAll(true);
    COggAudio::Shutdown();
    AudioGroup_Destroy();
    for (AudioEmitter* e : s.emitters) {
        if (!e) continue;
        for (AudioVoice*& slot : e->voices) slot = nullptr;
    }
    for (AudioVoice* v : s.voices) v->emitter = nullptr;
    FreeSources();
    EmptyRecords(s.sounds);
    for (AudioVoice* v : s.voices) delete v;
    s.voices.clear();
    for (char* name : s.names) LX_FREE(name);
    s.names.clear();
    EmptyRecords(s.bufferSounds);
    EmptyRecords(s.queues);
    EmptyRecords(s.streams);
}

int32_t Audio_CheckError(const char* label)
{
    const int32_t code = Mixer_GetError();
    if (code == AL_NO_ERROR) return 0;
    if (label) g_DebugConsole->Output("OpenAL error: %d (%s)\n", code, label);
    else g_DebugConsole->Output("OpenAL error: %d\n", code);
    return code;
}

int32_t Audio_CheckSoundError(int32_t soundId, const char* label)
{
    AudioSoundData* r = Audio_GetSoundData(soundId);
    if (!r) return Audio_CheckError(label);
    const int32_t code = Mixer_GetError();
    if (code == AL_NO_ERROR || r->faultReported) return code;
    r->faultReported = 1;
    g_DebugConsole->Output("OpenAL error: %d (%s)\n", code, label);
    return code;
}

void Audio_Tick()
{
    AudioEngineState& s = S();
    if (!s.engineSwitch) return;
    Mixer_SeedLastMixTime(Timing_NowMicroseconds());
    s.tickTime = Timing_NowMicroseconds();
    Mixer_SetAudioFrameTime(s.tickTime);
    AudioGroup_PostLoaded();
    if (s.listener) s.listener->Apply();
    Audio_CheckError("Audio_Tick Start");
    COggAudio::Tick();
    for (auto* list : {&s.sounds, &s.bufferSounds, &s.queues})
        for (AudioSoundData* r : *list)
            if (r) Audio_AdvanceSoundFade(r, s.tickTime);
    for (AudioVoice* v : s.voices) {
        if (!v->active) continue;
        if (v->stopCountdown != 0) {
            ++v->stopCountdown;
            if (v->stopCountdown == 3) Audio_StopVoice(v, true);
            else if (v->stopCountdown > 3) v->stopCountdown = 0;
            continue;
        }
        Audio_AdvanceVoiceFade(v, s.tickTime);
        if (v->sourceSlot >= 0) {
            float gain = v->gain * Audio_GetSoundGain(v->soundId);
            if (v->emitter) gain *= v->emitter->gain;
            Mixer_SetSourceFloat(Audio_VoiceSource(v), AL_GAIN, gain);
            Audio_CheckSoundError(v->soundId, "Audio_Tick");
        }
    }
    Audio_UpdateEmitters();
    Audio_DeliverRecordings();
    for (size_t i = 0; i < s.queues.size(); ++i) {
        if (!s.queues[i]) continue;
        const int32_t queueId = kAudioQueueBase + int32_t(i);
        for (AudioVoice* v : s.voices) {
            if (v->stopCountdown == 0 && v->soundId == queueId) {
                Audio_ProcessQueue(v, queueId, false);
                break;
            }
        }
    }
    Audio_CheckError("Audio_Tick End");
}

// ---------------------------------------------------------------- look-ups

AudioSoundData* Audio_GetSoundData(int32_t id)
{
    AudioEngineState& s = S();
    if (id < 0 || id >= kAudioFirstVoiceId) return nullptr;
    if (id >= kAudioStreamBase) {
        AudioSoundData* r = SlotOf(s.streams, int64_t(id) - kAudioStreamBase);
        return r && !r->destroyed ? r : nullptr;
    }
    if (id >= kAudioQueueBase) return SlotOf(s.queues, int64_t(id) - kAudioQueueBase);
    if (id >= kAudioBufferSoundBase) return SlotOf(s.bufferSounds, int64_t(id) - kAudioBufferSoundBase);
    return SlotOf(s.sounds, id);
}

bool Audio_Exists(int32_t id)
{
    if (!Audio_Enabled()) return false;
    if (Audio_IsVoiceId(id)) {
        for (AudioVoice* v : S().voices)
            if (v->voiceId == id) return Audio_VoiceIsPlaying(v);
        return false;
    }
    if (Audio_IsStreamId(id) || Audio_IsQueueId(id)) return true;
    return id >= 0 && id < kAudioBufferSoundBase && SlotOf(S().sounds, id) != nullptr;
}

int32_t Audio_FindSound(const char* name)
{
    if (!name) return -1;
    const std::vector<char*>& names = S().names;
    for (size_t i = names.size(); i-- > 0;)
        if (names[i] && strcmp(names[i], name) == 0) return int32_t(i);
    return -1;
}

const char* Audio_GetName(int32_t id)
{
    AudioEngineState& s = S();
    if (!s.engineSwitch) return "<undefined>";
    if (Audio_IsVoiceId(id)) {
        AudioVoice* v = Audio_FindVoice(id);
        id = v ? v->soundId : -1;
    }
    if (id >= 0 && id < int32_t(s.sounds.size()) && id < int32_t(s.names.size()) && s.names[size_t(id)])
        return s.names[size_t(id)];
    return "<undefined>";
}

const char* Audio_GetSoundName(int32_t index)
{
    const std::vector<char*>& names = S().names;
    return index >= 0 && index < int32_t(names.size()) ? names[size_t(index)] : nullptr;
}

int32_t Audio_GetSoundCount() { return int32_t(S().names.size()); }

int32_t Audio_GetType(int32_t id)
{
    if (Audio_SwitchedOff()) return -1;
    const AudioSoundData* r = Audio_GetSoundData(id);
    if (!r) return -1;
    return r->streamedFromFile ? 1 : 0;
}

AudioVoice* Audio_FindVoice(int32_t voiceId)
{
    for (AudioVoice* v : S().voices)
        if (v->active && v->voiceId == voiceId && v->stopCountdown == 0) return v;
    return nullptr;
}

AudioVoice* Audio_FindVoiceBySound(int32_t soundId)
{
    for (AudioVoice* v : S().voices)
        if (v->stopCountdown == 0 && v->soundId == soundId) return v;
    return nullptr;
}

uint32_t Audio_VoiceSource(const AudioVoice* voice)
{
    const std::vector<uint32_t>& sources = S().sources;
    if (!voice || voice->sourceSlot < 0 || voice->sourceSlot >= int32_t(sources.size())) return 0;
    return sources[size_t(voice->sourceSlot)];
}

int32_t Audio_TakeVoiceId() { return S().nextVoiceId++; }

// ---------------------------------------------------------------- voice choice

AudioVoice* Audio_GetFreeVoice(int32_t soundId, double priority)
{
    AudioEngineState& s = S();
    if (Audio_SwitchedOff()) return nullptr;
    const AudioSoundData* record = Audio_GetSoundData(soundId);
    const bool streamed = record && record->IsStreamed();
    if (record && record->isPlayQueue) {
        if (AudioVoice* v = Audio_FindVoiceBySound(soundId)) return v;
    }
    for (AudioVoice* v : s.voices) {
        const uint32_t source = Audio_VoiceSource(v);
        if (Audio_IsQueueId(v->soundId)) {
            int32_t queued = 0;
            Mixer_GetSourceInt(source, AL_BUFFERS_QUEUED, &queued);
            if (queued > 0) continue;
        }
        if (!v->active) return v;
        if (!v->streamed) {
            const int32_t state = SourceState(source);
            if (state == AL_STOPPED || state == AL_INITIAL) {
                Audio_ReleaseVoice(v);
                return v;
            }
        } else if (v->stopRequested && v->stopCountdown == 0 && streamed) {
            if (v->emitter) v->emitter->RemoveVoice(v);
            return v;
        }
    }
    if (int32_t(s.voices.size()) < s.voiceLimit) {
        AudioVoice* v = new AudioVoice();
        v->sourceSlot = int32_t(s.voices.size());
        s.voices.push_back(v);
        return v;
    }
    if (s.voices.empty()) return nullptr;
    AudioVoice* chosen = nullptr;
    double bar = priority;
    for (AudioVoice* v : s.voices) {
        if (v->streamed && !streamed) continue;
        if (v->priority < bar) {
            bar = v->priority;
            chosen = v;
        }
    }
    if (!chosen) return nullptr;
    Audio_StopVoice(chosen, true);
    return chosen;
}

// ---------------------------------------------------------------- playing

AudioSoundData* Audio_RecordForPlay(int32_t soundId, int32_t notLoadedResult, int32_t* result)
{
    AudioSoundData* record = Audio_GetSoundData(soundId);
    if (!record) {
        g_DebugConsole->Output("Error: no sound exists for soundid %d\n", soundId);
        *result = 0;
        return nullptr;
    }
    if (!AudioGroup_IsLoaded(record->group)) {
        g_DebugConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId), record->group);
        *result = notLoadedResult;
        return nullptr;
    }
    return record;
}

namespace {
// The common start of the three plays: the voice takes its id and the sound.
void SetUpVoice(AudioVoice* v, int32_t soundId, int32_t loop, double priority)
{
    v->voiceId = Audio_TakeVoiceId();
    v->soundId = soundId;
    v->gain = 1.0f;
    v->fadeEndTime = 0;
    v->loop = loop > 0 ? 1 : 0;
    v->priority = float(priority);
}
}  // namespace

int32_t Audio_PlaySimpleSound(int32_t soundId, double priority, int32_t loop)
{
    AudioEngineState& s = S();
    if (!Audio_Enabled()) return -1;
    int32_t refusal = 0;
    AudioSoundData* record = Audio_RecordForPlay(soundId, -1, &refusal);
    if (!record) return refusal;
    AudioVoice* v = Audio_GetFreeVoice(soundId, priority);
    if (!v) return -1;
    const uint32_t source = Audio_VoiceSource(v);
    if (record->isPlayQueue && SourceState(source) == AL_PLAYING) return -1;
    Check("Error before playing sample %d\n");
    SetUpVoice(v, soundId, loop, priority);
    v->listenerMask = s.defaultListenerMask;
    Audio_SetUpPlainSource(source, record);
    Audio_StartVoice(record, v);
    Check("Error playing simple sound %d\n");
    return v->voiceId;
}

void Audio_SetUpPlainSource(uint32_t source, const AudioSoundData* record)
{
    Mixer_SetSourceFloat(source, AL_MAX_DISTANCE, S().plainMaxDistance);
    Mixer_SetSourceFloat(source, AL_GAIN, record->gain);
    Mixer_SetSourceFloat(source, AL_PITCH, record->pitch);
    Mixer_SetSourceInt(source, AL_SOURCE_RELATIVE, 1);
    Mixer_SetSourceVector(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    Mixer_SetSourceVector(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
}

int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double referenceDistance,
                          double maxDistance, double falloffFactor, int32_t loop, double priority)
{
    AudioEngineState& s = S();
    if (!Audio_Enabled()) return -1;
    int32_t refusal = 0;
    AudioSoundData* record = Audio_RecordForPlay(soundId, 0, &refusal);
    if (!record) return refusal;
    AudioVoice* v = Audio_GetFreeVoice(soundId, priority);
    if (!v) return -1;
    const uint32_t source = Audio_VoiceSource(v);
    SetUpVoice(v, soundId, loop, priority);
    v->listenerMask = s.defaultListenerMask;
    Check("Error prior to playing sample\n");
    Mixer_SetSourceInt(source, AL_SOURCE_RELATIVE, 0);
    Mixer_SetSourceFloat(source, AL_GAIN, record->gain);
    Mixer_SetSourceFloat(source, AL_PITCH, record->pitch);
    Check("Error setting sample buffer\n");
    Mixer_SetSourceFloat(source, AL_MAX_DISTANCE, float(maxDistance));
    Mixer_SetSourceInt(source, MIXER_DISTANCE_MODEL, Audio_GetDistanceModel());
    Check("Error playing sample\n");
    Mixer_SetSourceFloat(source, AL_REFERENCE_DISTANCE, float(referenceDistance));
    Mixer_SetSourceFloat(source, AL_ROLLOFF_FACTOR, float(falloffFactor));
    Mixer_SetSourceVector(source, AL_POSITION, float(x), float(y), float(z));
    Mixer_SetSourceVector(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    Check("Error updating sample position\n");
    Audio_StartVoice(record, v);
    return v->voiceId;
}

bool Audio_StartVoice(AudioSoundData* record, AudioVoice* voice)
{
    if (Audio_SwitchedOff() || !record || !voice) return false;
    const uint32_t source = Audio_VoiceSource(voice);
    bool started = false;
    if (record->isPlayQueue) {
        Mixer_PlaySource(source);
        started = true;
    } else if (record->IsStreamed()) {
        started = COggAudio::PlaySound(voice->sourceSlot, record, voice->loop != 0, record->startPosition,
                                       voice->listenerMask, -1) != -1;
    } else if (record->mixerBuffer > 0) {
        Mixer_SetSourceInt(source, AL_BUFFER, record->mixerBuffer);
        Mixer_SetBufferName(uint32_t(record->mixerBuffer), record->fileName);
        Check("Error setting sample buffer\n");
        Mixer_SetSourceInt(source, AL_LOOPING, voice->loop);
        Mixer_SetPlayListenerMask(uint32_t(voice->listenerMask));
        Mixer_PlaySource(source);
        // The mixer's play starts a source from its beginning, so the start
        // position goes in right after it, before any block is mixed.
        if (record->startPosition > 0.0f) {
            Mixer_SetSourceFloat(source, AL_SEC_OFFSET, record->startPosition);
            Audio_CheckError("set track position offset failed");
        }
        started = true;
    }
    if (started) {
        voice->stopRequested = 0;
        voice->streamed = record->IsStreamed() ? 1 : 0;
        voice->active = 1;
    } else if (voice->emitter) {
        voice->emitter->RemoveVoice(voice);
    }
    return started;
}

// ---------------------------------------------------------------- stopping

void Audio_StopSound(int32_t id)
{
    if (Audio_IsVoiceId(id)) {
        Audio_StopVoice(Audio_FindVoice(id), false);
        return;
    }
    for (AudioVoice* v : S().voices)
        if (v->soundId == id && !v->stopRequested) Audio_StopVoice(v, false);
}

void Audio_StopVoice(AudioVoice* voice, bool immediate)
{
    if (Audio_SwitchedOff() || !voice) return;
    if (!voice->active && !Audio_IsQueueId(voice->soundId)) return;
    const uint32_t source = Audio_VoiceSource(voice);
    if (immediate) {
        voice->stopRequested = 1;
        const AudioSoundData* record = Audio_GetSoundData(voice->soundId);
        if (record && record->IsStreamed()) {
            COggAudio::StopChannel(voice->sourceSlot);
            return;
        }
        Mixer_StopSource(source);
        CheckWithSound("Error stopping sound %d error code %d\n", voice->soundId);
        Audio_ReleaseVoice(voice);
        return;
    }
    if (voice->stopCountdown != 0) return;
    voice->stopCountdown = 1;
    voice->gain = 0.0f;
    voice->priority = -1000000000.0f;
    Mixer_SetSourceFloat(source, AL_GAIN, 0.0f);
}

void Audio_ReleaseVoice(AudioVoice* voice)
{
    if (!voice) return;
    voice->active = 0;
    voice->stopCountdown = 0;
    voice->stopRequested = 0;
    if (voice->emitter) voice->emitter->RemoveVoice(voice);
    Audio_ProcessQueue(voice, voice->soundId, true);
    Mixer_SetSourceInt(Audio_VoiceSource(voice), AL_BUFFER, 0);
}

// ---------------------------------------------------------------- pausing

namespace {
// Pauses a playing source or resumes a paused one; streamed voices go to
// the Ogg player.
void SetVoicePaused(AudioVoice* voice, bool pause)
{
    if (Audio_SwitchedOff() || !voice || !voice->active) return;
    const AudioSoundData* record = Audio_GetSoundData(voice->soundId);
    if (!record) return;
    if (record->IsStreamed()) {
        if (pause) COggAudio::PauseChannel(voice->sourceSlot);
        else COggAudio::ResumeChannel(voice->sourceSlot);
        return;
    }
    const uint32_t source = Audio_VoiceSource(voice);
    if (SourceState(source) != (pause ? AL_PLAYING : AL_PAUSED)) return;
    if (pause) {
        Mixer_PauseSource(source);
        CheckWithSound("Error pausing sound %d error code %d\n", voice->soundId);
        return;
    }
    Mixer_SetPlayListenerMask(uint32_t(voice->listenerMask));
    Mixer_PlaySource(source);
    CheckWithSound("Error resuming sound %d error code %d\n", voice->soundId);
}
}  // namespace

void Audio_PauseVoice(AudioVoice* voice) { SetVoicePaused(voice, true); }
void Audio_ResumeVoice(AudioVoice* voice) { SetVoicePaused(voice, false); }

void Audio_PauseSound(int32_t id)
{
    if (Audio_IsVoiceId(id)) {
        Audio_PauseVoice(Audio_FindVoice(id));
        return;
    }
    for (AudioVoice* v : S().voices)
        if (v->soundId == id) Audio_PauseVoice(v);
}

void Audio_ResumeSound(int32_t id)
{
    if (Audio_IsVoiceId(id)) {
        Audio_ResumeVoice(Audio_FindVoice(id));
        return;
    }
    for (AudioVoice* v : S().voices)
        if (v->soundId == id) Audio_ResumeVoice(v);
}

void Audio_PauseAll()
{
    for (AudioVoice* v : S().voices)
        if (v->active) Audio_PauseVoice(v);
}

void Audio_ResumeAll()
{
    for (AudioVoice* v : S().voices)
        if (v->active) Audio_ResumeVoice(v);
}

// ---------------------------------------------------------------- queries

bool Audio_VoiceIsPlaying(const AudioVoice* voice)
{
    if (!voice || !voice->active) return false;
    const AudioSoundData* record = Audio_GetSoundData(voice->soundId);
    if (!record) return false;
    if (record->IsStreamed()) return true;
    const int32_t state = SourceState(Audio_VoiceSource(voice));
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool Audio_VoiceIsPaused(const AudioVoice* voice)
{
    return voice && voice->active && SourceState(Audio_VoiceSource(voice)) == AL_PAUSED;
}

bool Audio_IsPlaying(int32_t id)
{
    if (!Audio_Enabled()) return false;
    if (Audio_IsVoiceId(id)) return Audio_VoiceIsPlaying(Audio_FindVoice(id));
    bool playing = false;
    ForEachVoiceOf(id, [&](AudioVoice* v) { playing = playing || Audio_VoiceIsPlaying(v); });
    return playing;
}

bool Audio_IsPaused(int32_t id)
{
    if (!Audio_Enabled()) return false;
    if (Audio_IsVoiceId(id)) return Audio_VoiceIsPaused(Audio_FindVoice(id));
    for (AudioVoice* v : S().voices)
        if (v->soundId == id && Audio_VoiceIsPaused(v)) return true;
    return false;
}

// ---------------------------------------------------------------- sync groups

int32_t Audio_CreateSyncGroup(bool loop)
{
    const int32_t group = COggAudio::CreateSyncGroup(loop);
    Audio_CheckError("Audio_CreateSyncGroup");
    return group;
}

void Audio_DestroySyncGroup(int32_t group) { COggAudio::DestroySyncGroup(group); }

int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId)
{
    if (!Audio_Enabled()) return -1;
    AudioSoundData* record = Audio_GetSoundData(soundId);
    if (!record) {
        g_DebugConsole->Output("Error: no sound exists for soundid %d\n", soundId);
        return -1;
    }
    if (!record->IsStreamed()) {
        g_DebugConsole->Output("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    if (!AudioGroup_IsLoaded(record->group)) {
        g_DebugConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId), record->group);
        return -1;
    }
    return COggAudio::PlaySound(-1, record, false, 0.0f, 1, group);
}

void Audio_StartSyncGroup(int32_t group) { COggAudio::PlaySyncGroup(group); }
void Audio_StopSyncGroup(int32_t group) { COggAudio::StopSyncGroup(group); }
void Audio_PauseSyncGroup(int32_t group) { COggAudio::PauseSyncGroup(group); }
void Audio_ResumeSyncGroup(int32_t group) { COggAudio::ResumeSyncGroup(group); }
double Audio_SyncGroupGetTrackPos(int32_t group) { return COggAudio::GetSyncGroupPosition(group); }
bool Audio_SyncGroupIsPlaying(int32_t group) { return Audio_Enabled() && COggAudio::IsSyncGroupPlaying(group); }
