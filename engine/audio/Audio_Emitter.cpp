#include "audio/Audio_Emitter.h"

#include "audio/Audio_Group.h"
#include "audio/Audio_Main.h"
#include "audio/mixer/Mixer.h"
#include "library/ds/Ds_Map.h"
#include "runtime/Console.h"

namespace {
AudioEngineState& S() { return Audio_State(); }

void Check(const char* format)
{
    const int32_t code = Mixer_GetError();
    if (code != AL_NO_ERROR) g_DebugConsole->Output(format, code);
}

// The record of a slot when the engine switch is on.
AudioEmitter* Settable(int32_t index) { return S().engineSwitch ? Audio_GetEmitter(index) : nullptr; }

AudioListener* Listener(int32_t index) { return index == 0 ? S().listener : nullptr; }

AudioEmitter* Activate(AudioEmitter* e)
{
    e->Reset();
    e->active = 1;
    return e;
}

constexpr int32_t kDistanceModels[] = {AL_NONE,
                                       AL_INVERSE_DISTANCE,
                                       AL_INVERSE_DISTANCE_CLAMPED,
                                       AL_LINEAR_DISTANCE,
                                       AL_LINEAR_DISTANCE_CLAMPED,
                                       AL_EXPONENT_DISTANCE,
                                       AL_EXPONENT_DISTANCE_CLAMPED};
}  // namespace

// ---------------------------------------------------------------- emitters

AudioEmitter* Audio_GetEmitter(int32_t index)
{
    const std::vector<AudioEmitter*>& list = S().emitters;
    return index >= 0 && index < int32_t(list.size()) ? list[size_t(index)] : nullptr;
}

int32_t Audio_CreateEmitter()
{
    AudioEngineState& s = S();
    if (!s.engineSwitch) return -1;
    for (size_t i = 0; i < s.emitters.size(); ++i) {
        if (!s.emitters[i]) s.emitters[i] = new AudioEmitter();
        if (!s.emitters[i]->active) {
            Activate(s.emitters[i]);
            return int32_t(i);
        }
    }
    const size_t index = s.emitters.size();
    s.emitters.resize(index + 8, nullptr);
    s.emitters[index] = Activate(new AudioEmitter());
    return int32_t(index);
}

void Audio_FreeEmitter(int32_t index)
{
    AudioEmitter* e = Settable(index);
    if (!e) return;
    for (AudioVoice* v : e->voices)
        if (v && v->active && v->stopCountdown == 0 && v->sourceSlot >= 0) Audio_StopSound(v->voiceId);
    e->active = 0;
}

bool Audio_EmitterExists(int32_t index)
{
    if (Audio_SwitchedOff()) return false;
    const AudioEmitter* e = Audio_GetEmitter(index);
    return e && e->active;
}

void Audio_EmitterSetPosition(int32_t index, float x, float y, float z)
{
    if (AudioEmitter* e = Settable(index)) e->x = x, e->y = y, e->z = z;
}

void Audio_EmitterSetVelocity(int32_t index, float x, float y, float z)
{
    if (AudioEmitter* e = Settable(index)) e->vx = x, e->vy = y, e->vz = z;
}

void Audio_EmitterGetPosition(int32_t index, float* x, float* y, float* z)
{
    const AudioEmitter* e = Settable(index);
    *x = e ? e->x : 0.0f, *y = e ? e->y : 0.0f, *z = e ? e->z : 0.0f;
}

void Audio_EmitterGetVelocity(int32_t index, float* x, float* y, float* z)
{
    const AudioEmitter* e = Settable(index);
    *x = e ? e->vx : 0.0f, *y = e ? e->vy : 0.0f, *z = e ? e->vz : 0.0f;
}

void Audio_EmitterSetFalloff(int32_t index, float referenceDistance, float maxDistance, float factor)
{
    AudioEmitter* e = Settable(index);
    if (!e) return;
    e->referenceDistance = referenceDistance;
    e->maxDistance = maxDistance;
    e->falloffFactor = factor;
    for (AudioVoice* v : e->voices) {
        if (!v || !Audio_VoiceIsPlaying(v)) continue;
        const uint32_t source = Audio_VoiceSource(v);
        Mixer_SetSourceFloat(source, AL_MAX_DISTANCE, maxDistance);
        Mixer_SetSourceFloat(source, AL_REFERENCE_DISTANCE, referenceDistance);
        Mixer_SetSourceFloat(source, AL_ROLLOFF_FACTOR, factor);
        Check("Error updating emitter\n");
    }
}

void Audio_EmitterSetGain(int32_t index, float gain)
{
    AudioEmitter* e = Settable(index);
    if (e && gain >= 0.0f) e->gain = gain;
}

float Audio_EmitterGetGain(int32_t index)
{
    const AudioEmitter* e = Settable(index);
    return e ? e->gain : 0.0f;
}

void Audio_EmitterSetPitch(int32_t index, float pitch)
{
    AudioEmitter* e = Settable(index);
    if (!e || !(pitch >= 0.0f)) return;
    e->pitch = pitch;
    for (AudioVoice* v : e->voices) {
        if (!v || !v->active || v->stopCountdown != 0 || v->sourceSlot < 0) continue;
        const AudioSoundData* r = Audio_GetSoundData(v->soundId);
        if (r) Mixer_SetSourceFloat(Audio_VoiceSource(v), AL_PITCH, pitch * r->pitch);
    }
}

float Audio_EmitterGetPitch(int32_t index)
{
    const AudioEmitter* e = Settable(index);
    return e ? e->pitch : 1.0f;
}

void Audio_EmitterSetListenerMask(int32_t index, int32_t mask)
{
    if (AudioEmitter* e = Settable(index)) e->listenerMask = mask;
}

int32_t Audio_EmitterGetListenerMask(int32_t index)
{
    const AudioEmitter* e = Settable(index);
    return e ? e->listenerMask : 1;
}

int32_t Audio_EmitterCount()
{
    int32_t n = 0;
    for (const AudioEmitter* e : S().emitters) n += e ? 1 : 0;
    return n;
}

int32_t Audio_PlaySound(int32_t emitterIndex, int32_t soundId, int32_t loop, double priority)
{
    if (!Audio_Enabled()) return -1;
    Check("Error prior to playing sample 2 %d\n");
    if (emitterIndex < 0 || emitterIndex >= int32_t(S().emitters.size())) return -1;
    AudioEmitter* e = Audio_GetEmitter(emitterIndex);
    if (!e || !e->active) {
        g_DebugConsole->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitterIndex);
        return -1;
    }
    int32_t refusal = 0;
    AudioSoundData* record = Audio_RecordForPlay(soundId, 0, &refusal);
    if (!record) return refusal;
    AudioVoice* v = Audio_GetFreeVoice(soundId, priority);
    if (!v) return -1;
    v->voiceId = Audio_TakeVoiceId();
    v->soundId = soundId;
    v->loop = loop > 0 ? 1 : 0;
    v->priority = float(priority);
    v->gain = 1.0f;
    v->fadeEndTime = 0;
    e->AddVoice(v);
    Check("Error prior to playing sample %d\n");
    const uint32_t source = Audio_VoiceSource(v);
    Mixer_SetSourceInt(source, AL_SOURCE_RELATIVE, 0);
    Mixer_SetSourceFloat(source, AL_MAX_DISTANCE, e->maxDistance);
    Mixer_SetSourceInt(source, MIXER_DISTANCE_MODEL, Audio_GetDistanceModel());
    Mixer_SetSourceFloat(source, AL_GAIN, record->gain * e->gain);
    Mixer_SetSourceFloat(source, AL_PITCH, e->pitch * record->pitch);
    Mixer_SetSourceFloat(source, AL_REFERENCE_DISTANCE, e->referenceDistance);
    Mixer_SetSourceFloat(source, AL_ROLLOFF_FACTOR, e->falloffFactor);
    Mixer_SetSourceVector(source, AL_POSITION, e->x, e->y, e->z);
    Mixer_SetSourceVector(source, AL_VELOCITY, e->vx, e->vy, e->vz);
    Audio_StartVoice(record, v);
    Check("Error playing sample %d\n");
    return v->voiceId;
}

void Audio_UpdateEmitters()
{
    for (AudioEmitter* e : S().emitters) {
        if (!e || !e->active) continue;
        for (AudioVoice*& slot : e->voices) {
            AudioVoice* v = slot;
            if (!v) continue;
            if (Audio_VoiceIsPlaying(v)) {
                const uint32_t source = Audio_VoiceSource(v);
                Mixer_SetSourceVector(source, AL_POSITION, e->x, e->y, e->z);
                Mixer_SetSourceVector(source, AL_VELOCITY, e->vx, e->vy, e->vz);
                Check("Error updating emitter\n");
                continue;
            }
            v->active = 0;
            v->stopCountdown = 0;
            v->stopRequested = 0;
            v->emitter = nullptr;
            slot = nullptr;
        }
    }
}

// ---------------------------------------------------------------- listener

void AudioListener::SetGain(float value)
{
    gain = value;
    Mixer_SetListenerFloat(AL_GAIN, value);
}

void AudioListener::Apply() const
{
    if (!Mixer_CurrentContext()) return;
    Mixer_SetListenerVector(AL_POSITION, x, y, z);
    Check("Error setting listener position %d\n");
    Mixer_SetListenerVector(AL_VELOCITY, vx, vy, vz);
    Check("Error setting listener velocity %d\n");
    const float orientation[6] = {atX, atY, atZ, upX, upY, upZ};
    Mixer_SetListenerFloats(AL_ORIENTATION, orientation);
    Check("Error setting listener orientation %d\n");
}

void Audio_ListenerSetPosition(int32_t index, float x, float y, float z)
{
    if (AudioListener* l = Listener(index)) l->x = x, l->y = y, l->z = z;
}

void Audio_ListenerSetVelocity(int32_t index, float x, float y, float z)
{
    if (AudioListener* l = Listener(index)) l->vx = x, l->vy = y, l->vz = z;
}

void Audio_ListenerSetOrientation(int32_t index, float atX, float atY, float atZ, float upX, float upY, float upZ)
{
    AudioListener* l = Listener(index);
    if (!l) return;
    l->atX = atX, l->atY = atY, l->atZ = atZ;
    l->upX = upX, l->upY = upY, l->upZ = upZ;
}

int32_t Audio_GetListenerData(int32_t index)
{
    const AudioListener* l = Listener(index);
    if (!l) return -1;
    const DsMapPair pairs[] = {
        {"x", l->x, nullptr},           {"y", l->y, nullptr},           {"z", l->z, nullptr},
        {"vx", l->vx, nullptr},         {"vy", l->vy, nullptr},         {"vz", l->vz, nullptr},
        {"lookat_x", l->atX, nullptr},  {"lookat_y", l->atY, nullptr},  {"lookat_z", l->atZ, nullptr},
        {"up_x", l->upX, nullptr},      {"up_y", l->upY, nullptr},      {"up_z", l->upZ, nullptr},
    };
    return DsMap_CreateFromPairsEx(int(sizeof pairs / sizeof pairs[0]), pairs);
}

int32_t Audio_GetListenerInfo(int32_t index)
{
    if (index != 0) return -1;
    const DsMapPair pairs[] = {{"name", 0.0, "default"}, {"mask", 1.0, nullptr}, {"index", 0.0, nullptr}};
    return DsMap_CreateFromPairsEx(3, pairs);
}

int32_t Audio_GetListenerCount() { return 1; }

float Audio_GetMasterGain(int32_t index)
{
    const AudioListener* l = Listener(index);
    return l ? l->GetGain() : 0.0f;
}

void Audio_SetMasterGain(int32_t index, float gain)
{
    if (!Audio_Enabled()) return;
    AudioListener* l = Listener(index);
    if (!l) return;
    l->SetGain(gain < 0.0f ? 0.0f : gain);
}

int32_t Audio_GetListenerMask() { return S().defaultListenerMask; }
void Audio_SetListenerMask(int32_t mask) { S().defaultListenerMask = mask; }

// ---------------------------------------------------------------- voice masks and falloff

int32_t Audio_SoundGetListenerMask(int32_t voiceId)
{
    if (!Audio_Enabled() || !Audio_IsVoiceId(voiceId)) return 1;
    const AudioVoice* v = Audio_FindVoice(voiceId);
    return v ? v->listenerMask : 1;
}

void Audio_SoundSetListenerMask(int32_t voiceId, int32_t mask)
{
    if (!Audio_Enabled() || !Audio_IsVoiceId(voiceId)) return;
    AudioVoice* v = Audio_FindVoice(voiceId);
    if (!v) return;
    v->listenerMask = mask;
    Mixer_SetSourceListenerMask(Audio_VoiceSource(v), uint32_t(mask));
}

void Audio_SetFalloffModel(int32_t model)
{
    if (Audio_SwitchedOff()) return;
    S().falloffModel = uint32_t(model);
    if (model >= 0 && model <= 6) Mixer_SetDistanceModel(kDistanceModels[model]);
    else g_DebugConsole->Output("Attempting to set audio falloff to unknown model\n");
}

int32_t Audio_GetDistanceModel()
{
    const uint32_t model = S().falloffModel;
    if (model <= 6) return kDistanceModels[model];
    g_DebugConsole->Output("Audio falloff is an unknown model\n");
    return -1;
}
