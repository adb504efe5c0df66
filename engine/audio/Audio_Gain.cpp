// Gains, fades, pitch, track position and length of sounds and voices.
#include <cmath>

#include "audio/Audio_Main.h"
#include "audio/Audio_Ogg.h"
#include "audio/mixer/Mixer.h"
#include "runtime/Console.h"
#include "runtime/Timing.h"

namespace {
constexpr float kPitchLowest = 0.0039f;
constexpr float kPitchHighest = 256.0f;

float EmitterGain(const AudioVoice* v) { return v->emitter ? v->emitter->gain : 1.0f; }

// One fade step shared by records and voices.
void AdvanceFade(float& gain, float start, float target, int64_t startTime, int64_t& endTime, int64_t now)
{
    if (endTime <= 0) return;
    if (now > endTime) {
        gain = target;
        endTime = 0;
        return;
    }
    const double span = double(endTime - startTime);
    const double done = span > 0.0 ? double(now - startTime) / span : 1.0;
    gain = float(double(start) + (double(target) - double(start)) * done);
}

// A record's or a voice's gain: a fade from its current gain over `ms`, or
// set at once. True when set at once to a new value (its voices then take it).
template <typename T>
bool SetOrFade(T* r, double gain, int32_t milliseconds)
{
    if (milliseconds != 0) {
        const int64_t now = Timing_NowMicroseconds();
        r->fadeStartGain = r->gain;
        r->fadeTargetGain = float(gain);
        r->fadeStartTime = now;
        r->fadeEndTime = now + int64_t(milliseconds) * 1000;
        return false;
    }
    if (float(gain) == r->gain && r->fadeEndTime == 0) return false;
    r->gain = float(gain);
    r->fadeEndTime = 0;
    return true;
}
}  // namespace

void Audio_AdvanceSoundFade(AudioSoundData* r, int64_t now)
{
    AdvanceFade(r->gain, r->fadeStartGain, r->fadeTargetGain, r->fadeStartTime, r->fadeEndTime, now);
}

void Audio_AdvanceVoiceFade(AudioVoice* v, int64_t now)
{
    AdvanceFade(v->gain, v->fadeStartGain, v->fadeTargetGain, v->fadeStartTime, v->fadeEndTime, now);
}

float Audio_GetSoundGain(int32_t id)
{
    if (Audio_SwitchedOff()) return 1.0f;
    const AudioSoundData* r = Audio_GetSoundData(id);
    return r ? r->gain : 1.0f;
}

void Audio_ApplyVoiceGain(AudioVoice* v)
{
    if (!v || !v->active || v->stopCountdown != 0 || v->sourceSlot < 0) return;
    Mixer_SetSourceFloat(Audio_VoiceSource(v), AL_GAIN, v->gain * Audio_GetSoundGain(v->soundId) * EmitterGain(v));
}

void Audio_ApplySoundGain(int32_t soundId)
{
    for (AudioVoice* v : Audio_State().voices)
        if (v->active && v->stopCountdown == 0 && v->soundId == soundId) Audio_ApplyVoiceGain(v);
}

void Audio_VoiceSetGain(AudioVoice* v, double gain, int32_t milliseconds)
{
    if (!Audio_Enabled() || !v) return;
    if (gain < 0.0) gain = 0.0;
    if (SetOrFade(v, gain, milliseconds)) Audio_ApplyVoiceGain(v);
}

void Audio_SoundSetGain(int32_t id, double gain, int32_t milliseconds)
{
    if (!Audio_Enabled()) return;
    if (gain < 0.0) gain = 0.0;
    if (Audio_IsVoiceId(id)) {
        Audio_VoiceSetGain(Audio_FindVoice(id), gain, milliseconds);
        return;
    }
    AudioSoundData* r = Audio_GetSoundData(id);
    if (r && SetOrFade(r, gain, milliseconds)) Audio_ApplySoundGain(id);
}

float Audio_SoundGetGain(int32_t id)
{
    if (!Audio_IsEnabled()) return 0.0f;
    if (Audio_IsVoiceId(id)) {
        const AudioVoice* v = Audio_FindVoice(id);
        return v ? v->gain : 0.0f;
    }
    const AudioSoundData* r = Audio_GetSoundData(id);
    return r ? r->gain : 0.0f;
}

void Audio_SoundSetPitch(int32_t id, double pitch)
{
    if (!Audio_Enabled()) return;
    // NaN goes to the lowest pitch like any value below it.
    float p = !(pitch >= kPitchLowest) ? kPitchLowest : pitch > kPitchHighest ? kPitchHighest : float(pitch);
    if (Audio_IsVoiceId(id)) {
        AudioVoice* v = Audio_FindVoice(id);
        if (!v) return;
        v->pitch = p;
        if (v->sourceSlot >= 0) Mixer_SetSourceFloat(Audio_VoiceSource(v), AL_PITCH, p);
        return;
    }
    AudioSoundData* r = Audio_GetSoundData(id);
    if (!r) return;
    r->pitch = p;
    for (AudioVoice* v : Audio_State().voices) {
        if (v->soundId != id || !v->active || v->stopCountdown != 0) continue;
        Mixer_SetSourceFloat(Audio_VoiceSource(v), AL_PITCH, v->emitter ? p * v->emitter->pitch : p);
    }
}

float Audio_SoundGetPitch(int32_t id)
{
    if (!Audio_IsEnabled()) return 1.0f;
    if (Audio_IsVoiceId(id)) {
        const AudioVoice* v = Audio_FindVoice(id);
        return v ? v->pitch : 1.0f;
    }
    const AudioSoundData* r = Audio_GetSoundData(id);
    return r ? r->pitch : 1.0f;
}

double Audio_GetTrackPos(int32_t id)
{
    AudioVoice* v = nullptr;
    if (Audio_IsVoiceId(id)) {
        v = Audio_FindVoice(id);
    } else if (Audio_IsQueueId(id)) {
        v = Audio_FindVoiceBySound(id);
    } else if (id >= 0) {
        const AudioSoundData* r = Audio_GetSoundData(id);
        return r ? r->startPosition : 0.0;
    }
    if (!v) return 0.0;
    AudioSoundData* r = Audio_GetSoundData(v->soundId);
    if (!r) return 0.0;
    if (!r->IsStreamed()) {
        float seconds = 0.0f;
        Mixer_GetSourceFloat(Audio_VoiceSource(v), AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    if (v->stopRequested) return 0.0;
    if (r->sampleRate <= 0) COggAudio::PrepareStreamInfo(r);
    double position = 0.0;
    const bool found = COggAudio::ChannelPosition(v->sourceSlot, v->syncGroup, &position);
    Audio_CheckError("Audio_GetTrackPos");
    if (!found || r->sampleRate <= 0) return 0.0;
    if (r->length > 0.0f && position > r->length) return v->loop ? std::fmod(position, double(r->length)) : r->length;
    return position;
}

void Audio_SetTrackPos(int32_t id, double seconds)
{
    if (!Audio_Enabled()) return;
    if (seconds < 0.0) seconds = 0.0;
    if (!Audio_IsVoiceId(id)) {
        if (Audio_IsQueueId(id)) {
            g_DebugConsole->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
            return;
        }
        if (id < 0) return;
        AudioSoundData* r = Audio_GetSoundData(id);
        if (r && float(seconds) < float(Audio_GetSoundLength(id))) r->startPosition = float(seconds);
        return;
    }
    AudioVoice* v = Audio_FindVoice(id);
    if (!v) return;
    const AudioSoundData* r = Audio_GetSoundData(v->soundId);
    if (r && r->IsStreamed()) {
        COggAudio::SeekChannel(v->sourceSlot, seconds);
        return;
    }
    if (!Audio_VoiceIsPlaying(v)) return;
    Mixer_SetSourceFloat(Audio_VoiceSource(v), AL_SEC_OFFSET, float(seconds));
    Audio_CheckError("Set track position failed");
}

double Audio_GetSoundLength(int32_t id)
{
    if (!Audio_Enabled()) return -1.0;
    if (Audio_IsVoiceId(id)) {
        const AudioVoice* v = Audio_FindVoice(id);
        if (!v) return -1.0;
        id = v->soundId;
    }
    AudioSoundData* r = Audio_GetSoundData(id);
    if (!r) return -1.0;
    if (!(r->length >= 0.0f)) {
        if (r->IsStreamed()) {
            COggAudio::PrepareStreamInfo(r);
        } else if (r->mixerBuffer > 0) {
            const uint32_t buffer = uint32_t(r->mixerBuffer);
            int32_t size = 0, bits = 0, channels = 0, frequency = 0;
            Mixer_GetBufferInt(buffer, AL_SIZE, &size);
            Mixer_GetBufferInt(buffer, AL_BITS, &bits);
            Mixer_GetBufferInt(buffer, AL_CHANNELS, &channels);
            Mixer_GetBufferInt(buffer, AL_FREQUENCY, &frequency);
            if (Mixer_GetError() != AL_NO_ERROR) return -1.0;
            // A buffer the mixer accepted has non-zero channels, bits and rate.
            if (channels > 0 && bits >= 8 && frequency > 0)
                r->length = float(size / channels / (bits / 8)) / float(frequency);
        }
    }
    return r->length;
}
