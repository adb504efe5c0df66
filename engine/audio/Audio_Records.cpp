#include "audio/Audio_Records.h"

#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_Capture.h"
#include "runtime/MemoryManager.h"

namespace {
AudioEngineState s_state;

template <typename T>
void DeleteAll(std::vector<T*>& list)
{
    for (T* p : list) delete p;
    list.clear();
}
}  // namespace

AudioEngineState& Audio_State() { return s_state; }

void Audio_ResetState()
{
    AudioEngineState& s = s_state;
    DeleteAll(s.sounds);
    for (char* name : s.names) LX_FREE(name);
    s.names.clear();
    DeleteAll(s.bufferSounds);
    DeleteAll(s.queues);
    DeleteAll(s.streams);
    DeleteAll(s.voices);
    DeleteAll(s.emitters);
    delete s.listener;
    s.listener = nullptr;
    s.sources.clear();
    s.engineSwitch = false;
    s.channelCount = kAudioDefaultChannels;
    s.voiceLimit = kAudioDefaultChannels - 1;
    s.nextVoiceId = kAudioFirstVoiceId + 1;
    s.defaultListenerMask = 1;
    s.plainMaxDistance = kAudioPlainMaxDistance;
    s.falloffModel = 0;
    s.tickTime = 0;
    for (AudioRecorder* r : s.recorders) {
        if (!r) continue;
        Mixer_CaptureCloseDevice(r->device);
        LX_FREE(r->deviceName);
        delete r;
    }
    s.recorders.clear();
    for (char* name : s.recorderNames) LX_FREE(name);
    s.recorderNames.clear();
}

// ---------------------------------------------------------------- sound records

AudioSoundData::AudioSoundData() = default;
AudioSoundData::~AudioSoundData() { Release(); }
void* AudioSoundData::operator new(size_t size) { return LX_ALLOC(size); }
void AudioSoundData::operator delete(void* p) { LX_FREE(p); }

void AudioSoundData::Release()
{
    LX_FREE(fileName);
    fileName = nullptr;
    LX_FREE(resolvedPath);
    resolvedPath = nullptr;
    FreeBuffer();
}

void AudioSoundData::FreeBuffer()
{
    if (mixerBuffer > 0 && Mixer_IsBuffer(uint32_t(mixerBuffer))) {
        const uint32_t id = uint32_t(mixerBuffer);
        Mixer_DeleteBuffers(1, &id);
        mixerBuffer = -1;
    }
}

AudioSoundKind AudioSoundKind_FromFlags(int32_t flags)
{
    if (flags >= 1 && flags <= 100) return {1, 1, 0};
    if (flags == 102) return {0, 1, 0};
    if (flags == 103) return {0, 0, 1};
    return {0, 0, 0};
}

// ---------------------------------------------------------------- voices, emitters, listener, recorders

void* AudioRecorder::operator new(size_t size) { return LX_ALLOC(size); }
void AudioRecorder::operator delete(void* p) { LX_FREE(p); }

AudioVoice::AudioVoice() : listenerMask(s_state.defaultListenerMask) {}
void* AudioVoice::operator new(size_t size) { return LX_ALLOC(size); }
void AudioVoice::operator delete(void* p) { LX_FREE(p); }

AudioEmitter::AudioEmitter() : listenerMask(s_state.defaultListenerMask) {}
void* AudioEmitter::operator new(size_t size) { return LX_ALLOC(size); }
void AudioEmitter::operator delete(void* p) { LX_FREE(p); }

void AudioEmitter::Reset()
{
    x = y = z = 0.0f;
    vx = vy = vz = 0.0f;
    active = 0;
    referenceDistance = 100.0f;
    maxDistance = 100000.0f;
    falloffFactor = 1.0f;
    gain = 1.0f;
    pitch = 1.0f;
    listenerMask = s_state.defaultListenerMask;
    for (AudioVoice* v : voices)
        if (v && v->emitter == this) v->emitter = nullptr;
    voices.clear();
}

void AudioEmitter::AddVoice(AudioVoice* voice)
{
    // A voice stays in the list after it ends until the tick or a release
    // takes it out; it must never sit there twice, and an ended voice whose
    // slot is taken over loses its link, or it would carry this emitter's
    // gain and position into its next sound.
    if (voice->emitter && voice->emitter != this) voice->emitter->RemoveVoice(voice);
    for (AudioVoice*& slot : voices)
        if (slot == voice) slot = nullptr;
    voice->emitter = this;
    voice->listenerMask = listenerMask;
    for (AudioVoice*& slot : voices) {
        if (!slot || !slot->active) {
            if (slot && slot->emitter == this) slot->emitter = nullptr;
            slot = voice;
            return;
        }
    }
    voices.push_back(voice);
}

void AudioEmitter::RemoveVoice(AudioVoice* voice)
{
    for (AudioVoice*& slot : voices) {
        if (slot == voice) {
            voice->emitter = nullptr;
            slot = nullptr;
            return;
        }
    }
}

AudioListener::AudioListener() = default;
void* AudioListener::operator new(size_t size) { return LX_ALLOC(size); }
void AudioListener::operator delete(void* p) { LX_FREE(p); }
