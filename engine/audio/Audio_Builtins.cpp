// The "audio_" built-ins: each checks its argument count, returns at once
// with "-noaudio" (leaving the result), converts its arguments from the last
// to the first unless its row says otherwise, and hands over to the engine.
#include "audio/Audio_Builtins.h"

#include "audio/Audio_Emitter.h"
#include "audio/Audio_Group.h"
#include "audio/Audio_Main.h"
#include "audio/Audio_Debug.h"
#include "audio/Audio_Queue.h"
#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Main.h"
#include "runtime/Args.h"
#include "runtime/Console.h"

// The count check, then the switch-off test.
#define LX_AUDIO(count)                                \
    LX_ARGS(Args_Exact(kArgsNamed, argc, count));      \
    if (Audio_SwitchedOff()) return

namespace {
void SetInt(RValue& result, int32_t v) { Result_SetReal(result, double(v)); }
void SetYesNo(RValue& result, bool v) { Result_SetReal(result, v ? 1.0 : 0.0); }
void SetMask(RValue& result, int32_t mask) { Result_SetReal(result, double(uint32_t(mask))); }
// The rows that only make their result a number.
void SetNumberKind(RValue& result) { Result_SetReal(result, 0.0); }

#define ROUTINE(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// ---------------------------------------------------------------- listener

ROUTINE(F_AudioListenerPosition)
{
    (void)result;
    LX_AUDIO(3);
    const double z = Arg_GetReal(args, 2), y = Arg_GetReal(args, 1), x = Arg_GetReal(args, 0);
    Audio_ListenerSetPosition(0, float(x), float(y), float(z));
}

ROUTINE(F_AudioListenerVelocity)
{
    (void)result;
    LX_AUDIO(3);
    const double z = Arg_GetReal(args, 2), y = Arg_GetReal(args, 1), x = Arg_GetReal(args, 0);
    Audio_ListenerSetVelocity(0, float(x), float(y), float(z));
}

// The six orientation values, read from the last; `first` is the index of
// the look-at x.
void ReadOrientation(RValue* args, int first, float* out)
{
    for (int i = 5; i >= 0; --i) out[i] = float(Arg_GetReal(args, first + i));
}

ROUTINE(F_AudioListenerOrientation)
{
    (void)result;
    LX_AUDIO(6);
    float o[6];
    ReadOrientation(args, 0, o);
    Audio_ListenerSetOrientation(0, o[0], o[1], o[2], o[3], o[4], o[5]);
}

ROUTINE(F_AudioListenerSetPosition)
{
    (void)result;
    LX_AUDIO(4);
    const int32_t listener = Arg_GetInt32(args, 0);
    const double z = Arg_GetReal(args, 3), y = Arg_GetReal(args, 2), x = Arg_GetReal(args, 1);
    Audio_ListenerSetPosition(listener, float(x), float(y), float(z));
}

ROUTINE(F_AudioListenerSetVelocity)
{
    (void)result;
    LX_AUDIO(4);
    const int32_t listener = Arg_GetInt32(args, 0);
    const double z = Arg_GetReal(args, 3), y = Arg_GetReal(args, 2), x = Arg_GetReal(args, 1);
    Audio_ListenerSetVelocity(listener, float(x), float(y), float(z));
}

ROUTINE(F_AudioListenerSetOrientation)
{
    (void)result;
    LX_AUDIO(7);
    const int32_t listener = Arg_GetInt32(args, 0);
    float o[6];
    ReadOrientation(args, 1, o);
    Audio_ListenerSetOrientation(listener, o[0], o[1], o[2], o[3], o[4], o[5]);
}

ROUTINE(F_AudioListenerGetData)
{
    LX_AUDIO(1);
    SetInt(result, Audio_GetListenerData(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioMasterGain)
{
    (void)result;
    LX_AUDIO(1);
    Audio_SetMasterGain(0, float(Arg_GetReal(args, 0)));
}

ROUTINE(F_AudioSetMasterGain)
{
    (void)result;
    LX_AUDIO(2);
    const int32_t listener = Arg_GetInt32(args, 0);
    Audio_SetMasterGain(listener, float(Arg_GetReal(args, 1)));
}

ROUTINE(F_AudioGetMasterGain)
{
    LX_AUDIO(1);
    Result_SetReal(result, Audio_GetMasterGain(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioGetListenerCount)
{
    LX_AUDIO(0);
    (void)args;
    SetInt(result, Audio_GetListenerCount());
}

ROUTINE(F_AudioGetListenerInfo)
{
    LX_AUDIO(1);
    SetInt(result, Audio_GetListenerInfo(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioGetListenerMask)
{
    LX_AUDIO(0);
    (void)args;
    SetMask(result, Audio_GetListenerMask());
}

ROUTINE(F_AudioSetListenerMask)
{
    (void)result;
    LX_AUDIO(1);
    Audio_SetListenerMask(Arg_GetInt32(args, 0));
}

// ---------------------------------------------------------------- emitters

ROUTINE(F_AudioEmitterCreate)
{
    LX_AUDIO(0);
    (void)args;
    SetInt(result, Audio_CreateEmitter());
}

ROUTINE(F_AudioEmitterFree)
{
    (void)result;
    LX_AUDIO(1);
    Audio_FreeEmitter(Arg_GetInt32(args, 0));
}

ROUTINE(F_AudioEmitterExists)
{
    LX_AUDIO(1);
    SetYesNo(result, Audio_EmitterExists(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioEmitterPosition)
{
    (void)result;
    LX_AUDIO(4);
    const double z = Arg_GetReal(args, 3), y = Arg_GetReal(args, 2), x = Arg_GetReal(args, 1);
    Audio_EmitterSetPosition(Arg_GetInt32(args, 0), float(x), float(y), float(z));
}

ROUTINE(F_AudioEmitterVelocity)
{
    (void)result;
    LX_AUDIO(4);
    const double z = Arg_GetReal(args, 3), y = Arg_GetReal(args, 2), x = Arg_GetReal(args, 1);
    Audio_EmitterSetVelocity(Arg_GetInt32(args, 0), float(x), float(y), float(z));
}

ROUTINE(F_AudioEmitterFalloff)
{
    (void)result;
    LX_AUDIO(4);
    const double factor = Arg_GetReal(args, 3), maxDistance = Arg_GetReal(args, 2), reference = Arg_GetReal(args, 1);
    Audio_EmitterSetFalloff(Arg_GetInt32(args, 0), float(reference), float(maxDistance), float(factor));
}

ROUTINE(F_AudioEmitterGain)
{
    (void)result;
    LX_AUDIO(2);
    const double gain = Arg_GetReal(args, 1);
    Audio_EmitterSetGain(Arg_GetInt32(args, 0), float(gain));
}

ROUTINE(F_AudioEmitterPitch)
{
    (void)result;
    LX_AUDIO(2);
    const double pitch = Arg_GetReal(args, 1);
    Audio_EmitterSetPitch(Arg_GetInt32(args, 0), float(pitch));
}

ROUTINE(F_AudioEmitterGetGain)
{
    LX_AUDIO(1);
    Result_SetReal(result, Audio_EmitterGetGain(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioEmitterGetPitch)
{
    LX_AUDIO(1);
    Result_SetReal(result, Audio_EmitterGetPitch(Arg_GetInt32(args, 0)));
}

// The emitter getters of one component: position or velocity, x, y or z.
template <bool Velocity, int Component>
ROUTINE(F_AudioEmitterGetComponent)
{
    LX_AUDIO(1);
    float v[3];
    if (Velocity) Audio_EmitterGetVelocity(Arg_GetInt32(args, 0), &v[0], &v[1], &v[2]);
    else Audio_EmitterGetPosition(Arg_GetInt32(args, 0), &v[0], &v[1], &v[2]);
    Result_SetReal(result, v[Component]);
}

ROUTINE(F_AudioEmitterGetListenerMask)
{
    LX_AUDIO(1);
    SetMask(result, Audio_EmitterGetListenerMask(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioEmitterSetListenerMask)
{
    (void)result;
    LX_AUDIO(2);
    const int32_t mask = Arg_GetInt32(args, 1);
    Audio_EmitterSetListenerMask(Arg_GetInt32(args, 0), mask);
}

// ---------------------------------------------------------------- playing

ROUTINE(F_AudioPlaySound)
{
    LX_AUDIO(3);
    const int32_t loop = Arg_GetInt32(args, 2);
    const double priority = Arg_GetReal(args, 1);
    const int32_t sound = Arg_GetInt32(args, 0);
    SetInt(result, Audio_PlaySimpleSound(sound, priority, loop));
}

ROUTINE(F_AudioPlaySoundOn)
{
    LX_AUDIO(4);
    const double priority = Arg_GetReal(args, 3);
    const int32_t loop = Arg_GetInt32(args, 2);
    const int32_t sound = Arg_GetInt32(args, 1);
    const int32_t emitter = Arg_GetInt32(args, 0);
    SetInt(result, Audio_PlaySound(emitter, sound, loop, priority));
}

ROUTINE(F_AudioPlaySoundAt)
{
    LX_AUDIO(9);
    const double priority = Arg_GetReal(args, 8);
    const int32_t loop = Arg_GetInt32(args, 7);
    double v[6];
    for (int i = 5; i >= 0; --i) v[i] = Arg_GetReal(args, 1 + i);
    const int32_t sound = Arg_GetInt32(args, 0);
    SetInt(result, Audio_PlaySoundAt(sound, v[0], v[1], v[2], v[3], v[4], v[5], loop, priority));
}

ROUTINE(F_AudioFalloffSetModel)
{
    (void)result;
    LX_AUDIO(1);
    Audio_SetFalloffModel(Arg_GetInt32(args, 0));
}

ROUTINE(F_AudioStopSound)
{
    (void)result;
    LX_AUDIO(1);
    Audio_StopSound(Arg_GetInt32(args, 0));
}

ROUTINE(F_AudioPauseSound)
{
    (void)result;
    LX_AUDIO(1);
    Audio_PauseSound(Arg_GetInt32(args, 0));
}

ROUTINE(F_AudioResumeSound)
{
    (void)result;
    LX_AUDIO(1);
    Audio_ResumeSound(Arg_GetInt32(args, 0));
}

ROUTINE(F_AudioPauseAll)
{
    (void)result, (void)args;
    LX_AUDIO(0);
    Audio_PauseAll();
}

ROUTINE(F_AudioResumeAll)
{
    (void)result, (void)args;
    LX_AUDIO(0);
    Audio_ResumeAll();
}

ROUTINE(F_AudioStopAll)
{
    (void)result, (void)args;
    LX_AUDIO(0);
    Audio_StopAll(false);
}

ROUTINE(F_AudioIsPlaying)
{
    LX_AUDIO(1);
    SetYesNo(result, Audio_IsPlaying(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioIsPaused)
{
    LX_AUDIO(1);
    SetYesNo(result, Audio_IsPaused(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioExists)
{
    LX_AUDIO(1);
    SetYesNo(result, Audio_Exists(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioSystemIsAvailable)
{
    (void)args;
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    SetYesNo(result, true);
}

ROUTINE(F_AudioSoundIsPlayable)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    SetYesNo(result, Audio_Exists(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioSystem)
{
    (void)args;
    LX_AUDIO(0);
    SetYesNo(result, Audio_IsEnabled());
}

ROUTINE(F_AudioGetType)
{
    LX_AUDIO(1);
    SetInt(result, Audio_GetType(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioGetName)
{
    LX_AUDIO(1);
    Result_SetString(result, Audio_GetName(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioSoundLength)
{
    LX_AUDIO(1);
    Result_SetReal(result, Audio_GetSoundLength(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioChannelNum)
{
    (void)result;
    LX_AUDIO(1);
    Audio_SetChannelCount(Arg_GetInt32(args, 0));
}

// ---------------------------------------------------------------- gain, pitch, position

ROUTINE(F_AudioSoundGain)
{
    (void)result;
    LX_AUDIO(3);
    const int32_t ms = Arg_GetInt32(args, 2);
    const float gain = Arg_GetFloat(args, 1);
    Audio_SoundSetGain(Arg_GetInt32(args, 0), gain, ms);
}

ROUTINE(F_AudioSoundPitch)
{
    (void)result;
    LX_AUDIO(2);
    const float pitch = Arg_GetFloat(args, 1);
    Audio_SoundSetPitch(Arg_GetInt32(args, 0), pitch);
}

ROUTINE(F_AudioSoundGetGain)
{
    LX_AUDIO(1);
    Result_SetReal(result, Audio_SoundGetGain(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioSoundGetPitch)
{
    LX_AUDIO(1);
    Result_SetReal(result, Audio_SoundGetPitch(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioSoundSetTrackPosition)
{
    (void)result;
    LX_AUDIO(2);
    const int32_t id = Arg_GetInt32(args, 0);
    Audio_SetTrackPos(id, Arg_GetFloat(args, 1));
}

ROUTINE(F_AudioSoundGetTrackPosition)
{
    LX_AUDIO(1);
    Result_SetReal(result, Audio_GetTrackPos(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioSoundGetListenerMask)
{
    LX_AUDIO(1);
    SetMask(result, Audio_SoundGetListenerMask(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioSoundSetListenerMask)
{
    (void)result;
    LX_AUDIO(2);
    const int32_t mask = Arg_GetInt32(args, 1);
    Audio_SoundSetListenerMask(Arg_GetInt32(args, 0), mask);
}

// ---------------------------------------------------------------- deprecated

template <int Count>
void Deprecated(RValue& result, int argc, const char* line, bool answersZero)
{
    LX_AUDIO(Count);
    g_DebugConsole->Output("%s", line);
    if (answersZero) Result_SetReal(result, 0.0);
}

ROUTINE(F_AudioPlayMusic)
{
    (void)args;
    Deprecated<2>(result, argc, "audio_play_music :: deprecated function\n", false);
}
ROUTINE(F_AudioStopMusic)
{
    (void)args;
    Deprecated<0>(result, argc, "audio_stop_music :: deprecated function\n", false);
}
ROUTINE(F_AudioPauseMusic)
{
    (void)args;
    Deprecated<0>(result, argc, "audio_pause_music :: deprecated function\n", false);
}
ROUTINE(F_AudioResumeMusic)
{
    (void)args;
    Deprecated<0>(result, argc, "audio_resume_music :: deprecated function\n", false);
}
ROUTINE(F_AudioMusicIsPlaying)
{
    (void)args;
    Deprecated<0>(result, argc, "audio_music_is_playing :: deprecated function\n", true);
}
ROUTINE(F_AudioMusicGain)
{
    (void)args;
    Deprecated<2>(result, argc, "audio_music_gain :: deprecated function\n", false);
}

// ---------------------------------------------------------------- groups

ROUTINE(F_AudioGroupLoad)
{
    LX_AUDIO(1);
    SetYesNo(result, AudioGroup_LoadGroup(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioGroupUnload)
{
    LX_AUDIO(1);
    SetYesNo(result, AudioGroup_Unload(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioGroupIsLoaded)
{
    LX_AUDIO(1);
    SetYesNo(result, AudioGroup_IsLoaded(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioGroupLoadProgress)
{
    LX_AUDIO(1);
    SetInt(result, AudioGroup_GetLoadProgress(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioGroupName)
{
    LX_AUDIO(1);
    Result_SetString(result, AudioGroup_GetName(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioGroupStopAll)
{
    (void)result;
    LX_AUDIO(1);
    AudioGroup_StopAll(Arg_GetInt32(args, 0));
}

ROUTINE(F_AudioGroupSetGain)
{
    (void)result;
    LX_AUDIO(3);
    const int32_t group = Arg_GetInt32(args, 0);
    const float gain = Arg_GetFloat(args, 1);
    AudioGroup_SetGain(group, gain, Arg_GetInt32(args, 2));
}

// ---------------------------------------------------------------- buffers, queues, recording

ROUTINE(F_AudioCreateBufferSound)
{
    LX_AUDIO(6);
    int32_t v[6];
    for (int i = 0; i < 6; ++i) v[i] = Arg_GetInt32(args, i);
    SetInt(result, Audio_CreateBufferSound(v[0], v[1], v[2], v[3], v[4], v[5]));
}

ROUTINE(F_AudioFreeBufferSound)
{
    LX_AUDIO(1);
    SetInt(result, Audio_FreeBufferSound(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioCreatePlayQueue)
{
    LX_AUDIO(3);
    int32_t v[3];
    for (int i = 0; i < 3; ++i) v[i] = Arg_GetInt32(args, i);
    SetInt(result, Audio_CreatePlayQueue(v[0], v[1], v[2]));
}

ROUTINE(F_AudioFreePlayQueue)
{
    LX_AUDIO(1);
    SetInt(result, Audio_FreePlayQueue(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioQueueSound)
{
    LX_AUDIO(4);
    int32_t v[4];
    for (int i = 0; i < 4; ++i) v[i] = Arg_GetInt32(args, i);
    SetInt(result, Audio_QueueBufferSound(v[0], v[1], v[2], v[3]));
}

ROUTINE(F_AudioStartRecording)
{
    LX_AUDIO(1);
    SetInt(result, Audio_StartRecording(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioStopRecording)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    SetInt(result, Audio_StopRecording(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioGetRecorderCount)
{
    (void)args;
    LX_AUDIO(0);
    SetInt(result, Audio_GetRecorderCount());
}

ROUTINE(F_AudioGetRecorderInfo)
{
    LX_AUDIO(1);
    SetInt(result, Audio_GetRecorderInfo(Arg_GetInt32(args, 0)));
}

// ---------------------------------------------------------------- sync groups, streams, debug

ROUTINE(F_AudioCreateSyncGroup)
{
    LX_AUDIO(1);
    SetInt(result, Audio_CreateSyncGroup(Arg_GetInt32(args, 0) > 0));
}

// The sync-group rows that only make their result a number.
template <void (*Operation)(int32_t)>
ROUTINE(F_AudioSyncGroupCommand)
{
    LX_AUDIO(1);
    Operation(Arg_GetInt32(args, 0));
    SetNumberKind(result);
}

ROUTINE(F_AudioPlayInSyncGroup)
{
    LX_AUDIO(4);
    const int32_t sound = Arg_GetInt32(args, 1);
    const int32_t group = Arg_GetInt32(args, 0);
    SetInt(result, Audio_PlayInSyncGroup(group, sound));
}

ROUTINE(F_AudioSyncGroupGetTrackPos)
{
    LX_AUDIO(1);
    Result_SetReal(result, Audio_SyncGroupGetTrackPos(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioSyncGroupIsPlaying)
{
    LX_AUDIO(1);
    SetYesNo(result, Audio_SyncGroupIsPlaying(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioCreateStream)
{
    LX_AUDIO(1);
    SetInt(result, Audio_CreateStream(Arg_GetString(args, 0)));
}

ROUTINE(F_AudioDestroyStream)
{
    LX_AUDIO(1);
    SetInt(result, Audio_DestroyStream(Arg_GetInt32(args, 0)));
}

ROUTINE(F_AudioDebug)
{
    LX_AUDIO(1);
    Audio_SetDebug(Arg_GetInt32(args, 0) > 0);
    SetNumberKind(result);
}
}  // namespace

void Audio_PostSystemStatus()
{
    const char* pairs[] = {"event_type", "audio_system_status", "status", "available"};
    Async_PostMapEvent(DsMap_CreateFromPairs(2, pairs), 75);
}

const SoundBuiltinRow kAudioBuiltinRows[] = {
    {"audio_listener_position", F_AudioListenerPosition, 3, 1},
    {"audio_listener_velocity", F_AudioListenerVelocity, 3, 1},
    {"audio_listener_orientation", F_AudioListenerOrientation, 6, 1},
    {"audio_emitter_position", F_AudioEmitterPosition, 4, 1},
    {"audio_emitter_velocity", F_AudioEmitterVelocity, 4, 1},
    {"audio_system", F_AudioSystem, 0, 1},
    {"audio_emitter_create", F_AudioEmitterCreate, 0, 1},
    {"audio_emitter_free", F_AudioEmitterFree, 1, 1},
    {"audio_play_sound", F_AudioPlaySound, 3, 1},
    {"audio_play_sound_on", F_AudioPlaySoundOn, 4, 1},
    {"audio_play_sound_at", F_AudioPlaySoundAt, 9, 1},
    {"audio_falloff_set_model", F_AudioFalloffSetModel, 1, 1},
    {"audio_stop_sound", F_AudioStopSound, 1, 1},
    {"audio_pause_sound", F_AudioPauseSound, 1, 1},
    {"audio_resume_sound", F_AudioResumeSound, 1, 1},
    {"audio_pause_all", F_AudioPauseAll, 0, 1},
    {"audio_resume_all", F_AudioResumeAll, 0, 1},
    {"audio_is_playing", F_AudioIsPlaying, 1, 1},
    {"audio_is_paused", F_AudioIsPaused, 1, 1},
    {"audio_exists", F_AudioExists, 1, 1},
    {"audio_system_is_available", F_AudioSystemIsAvailable, 0, 1},
    {"audio_sound_is_playable", F_AudioSoundIsPlayable, 1, 1},
    {"audio_master_gain", F_AudioMasterGain, 1, 1},
    {"audio_emitter_exists", F_AudioEmitterExists, 1, 1},
    {"audio_get_type", F_AudioGetType, 1, 1},
    {"audio_emitter_gain", F_AudioEmitterGain, 2, 1},
    {"audio_emitter_pitch", F_AudioEmitterPitch, 2, 1},
    {"audio_emitter_falloff", F_AudioEmitterFalloff, 4, 1},
    {"audio_channel_num", F_AudioChannelNum, 1, 1},
    {"audio_play_music", F_AudioPlayMusic, 2, 0},
    {"audio_stop_music", F_AudioStopMusic, 0, 1},
    {"audio_pause_music", F_AudioPauseMusic, 0, 1},
    {"audio_resume_music", F_AudioResumeMusic, 0, 1},
    {"audio_music_is_playing", F_AudioMusicIsPlaying, 0, 1},
    {"audio_music_gain", F_AudioMusicGain, 2, 1},
    {"audio_sound_gain", F_AudioSoundGain, 3, 1},
    {"audio_sound_pitch", F_AudioSoundPitch, 2, 1},
    {"audio_stop_all", F_AudioStopAll, 0, 1},
    {"audio_sound_length", F_AudioSoundLength, 1, 1},
    {"audio_emitter_get_gain", F_AudioEmitterGetGain, 1, 1},
    {"audio_emitter_get_pitch", F_AudioEmitterGetPitch, 1, 1},
    {"audio_emitter_get_x", F_AudioEmitterGetComponent<false, 0>, 1, 1},
    {"audio_emitter_get_y", F_AudioEmitterGetComponent<false, 1>, 1, 1},
    {"audio_emitter_get_z", F_AudioEmitterGetComponent<false, 2>, 1, 1},
    {"audio_emitter_get_vx", F_AudioEmitterGetComponent<true, 0>, 1, 1},
    {"audio_emitter_get_vy", F_AudioEmitterGetComponent<true, 1>, 1, 1},
    {"audio_emitter_get_vz", F_AudioEmitterGetComponent<true, 2>, 1, 1},
    {"audio_listener_set_position", F_AudioListenerSetPosition, 4, 1},
    {"audio_listener_set_velocity", F_AudioListenerSetVelocity, 4, 1},
    {"audio_listener_set_orientation", F_AudioListenerSetOrientation, 7, 1},
    {"audio_listener_get_data", F_AudioListenerGetData, 1, 1},
    {"audio_set_master_gain", F_AudioSetMasterGain, 2, 1},
    {"audio_get_master_gain", F_AudioGetMasterGain, 1, 1},
    {"audio_sound_get_gain", F_AudioSoundGetGain, 1, 1},
    {"audio_sound_get_pitch", F_AudioSoundGetPitch, 1, 1},
    {"audio_get_name", F_AudioGetName, 1, 1},
    {"audio_sound_set_track_position", F_AudioSoundSetTrackPosition, 2, 1},
    {"audio_sound_get_track_position", F_AudioSoundGetTrackPosition, 1, 1},
    {"audio_group_load", F_AudioGroupLoad, 1, 0},
    {"audio_group_unload", F_AudioGroupUnload, 1, 0},
    {"audio_group_is_loaded", F_AudioGroupIsLoaded, 1, 0},
    {"audio_group_load_progress", F_AudioGroupLoadProgress, 1, 0},
    {"audio_group_name", F_AudioGroupName, 1, 0},
    {"audio_group_stop_all", F_AudioGroupStopAll, 1, 0},
    {"audio_group_set_gain", F_AudioGroupSetGain, 3, 0},
    {"audio_create_buffer_sound", F_AudioCreateBufferSound, 6, 0},
    {"audio_free_buffer_sound", F_AudioFreeBufferSound, 1, 0},
    {"audio_create_play_queue", F_AudioCreatePlayQueue, 3, 0},
    {"audio_free_play_queue", F_AudioFreePlayQueue, 1, 0},
    {"audio_queue_sound", F_AudioQueueSound, 4, 0},
    {"audio_start_recording", F_AudioStartRecording, 1, 0},
    {"audio_stop_recording", F_AudioStopRecording, 1, 0},
    {"audio_get_recorder_count", F_AudioGetRecorderCount, 0, 0},
    {"audio_get_recorder_info", F_AudioGetRecorderInfo, 1, 0},
    {"audio_sound_get_listener_mask", F_AudioSoundGetListenerMask, 1, 1},
    {"audio_sound_set_listener_mask", F_AudioSoundSetListenerMask, 2, 1},
    {"audio_emitter_get_listener_mask", F_AudioEmitterGetListenerMask, 1, 1},
    {"audio_emitter_set_listener_mask", F_AudioEmitterSetListenerMask, 2, 1},
    {"audio_get_listener_mask", F_AudioGetListenerMask, 0, 1},
    {"audio_set_listener_mask", F_AudioSetListenerMask, 1, 1},
    {"audio_get_listener_info", F_AudioGetListenerInfo, 1, 1},
    {"audio_get_listener_count", F_AudioGetListenerCount, 0, 1},
    {"audio_create_sync_group", F_AudioCreateSyncGroup, 1, 0},
    {"audio_destroy_sync_group", F_AudioSyncGroupCommand<Audio_DestroySyncGroup>, 1, 0},
    {"audio_play_in_sync_group", F_AudioPlayInSyncGroup, 4, 0},
    {"audio_start_sync_group", F_AudioSyncGroupCommand<Audio_StartSyncGroup>, 1, 0},
    {"audio_pause_sync_group", F_AudioSyncGroupCommand<Audio_PauseSyncGroup>, 1, 0},
    {"audio_resume_sync_group", F_AudioSyncGroupCommand<Audio_ResumeSyncGroup>, 1, 0},
    {"audio_stop_sync_group", F_AudioSyncGroupCommand<Audio_StopSyncGroup>, 1, 0},
    {"audio_sync_group_get_track_pos", F_AudioSyncGroupGetTrackPos, 1, 0},
    {"audio_sync_group_is_playing", F_AudioSyncGroupIsPlaying, 1, 0},
    {"audio_sync_group_debug", F_AudioSyncGroupCommand<Audio_SyncGroupDebug>, 1, 0},
    {"audio_create_stream", F_AudioCreateStream, 1, 0},
    {"audio_destroy_stream", F_AudioDestroyStream, 1, 0},
    {"audio_debug", F_AudioDebug, 1, 0},
};
const int kAudioBuiltinRowCount = int(sizeof kAudioBuiltinRows / sizeof kAudioBuiltinRows[0]);
