// The "sound_" built-ins drive the legacy sound layer; they stand aside (and
// return at once) when the audio engine is selected or audio is switched
// off. The sound index is read first, then the other arguments from the
// last. A missing sound is a run-time error that does not end the game.
#include "audio/Sound_Builtins.h"

#include "audio/Audio_Builtins.h"
#include "audio/Audio_Main.h"
#include "audio/Sound_MCI.h"
#include "audio/Sound_Main.h"
#include "gamedata/Options_Chunk.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"

namespace {
#define ROUTINE(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// The sound switch of most rows: the legacy layer is not in use.
bool StandAside() { return Audio_IsEnabled() || Audio_SwitchedOff(); }

// The sound of argument 0, or null after the "Sound does not exist." report.
LegacySound* SoundArg(RValue* args)
{
    LegacySound* sound = Sound_Get(Arg_GetInt32(args, 0));
    if (!sound) Error_ReportRuntime("Sound does not exist.", false);
    return sound;
}

// Reads arguments `from` to `last` (from the last) as reals, for rows whose
// values reach do-nothing operations.
void ReadReals(RValue* args, int from, int last)
{
    for (int i = last; i >= from; --i) (void)Arg_GetReal(args, i);
}

void Play(int argc, RValue* args, bool loop)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    if (StandAside()) return;
    LegacySound* sound = SoundArg(args);
    if (!sound) return;
    const int32_t handle = sound->GetHandle();
    Sound_Play(sound->fileName, handle, loop);
    Sound_SetVolume(handle, sound->volume, 1);
}

ROUTINE(F_SoundPlay)
{
    (void)result;
    Play(argc, args, false);
}

ROUTINE(F_SoundLoop)
{
    (void)result;
    Play(argc, args, true);
}

ROUTINE(F_SoundStop)
{
    (void)result;
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const int32_t index = Arg_GetInt32(args, 0);
    if (StandAside()) return;
    LegacySound* sound = Sound_Get(index);
    if (!sound) {
        Error_ReportRuntime("Sound does not exist.", false);
        return;
    }
    Sound_Stop(sound->fileName, sound->GetHandle());
}

ROUTINE(F_SoundStopAll)
{
    (void)result, (void)args;
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    if (StandAside()) return;
    Sound_StopAll();
}

ROUTINE(F_SoundIsPlaying)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    if (StandAside()) return;
    LegacySound* sound = Sound_Get(Arg_GetInt32(args, 0));
    const bool playing = sound && Sound_IsPlaying(sound->fileName, sound->GetHandle());
    Result_SetReal(result, playing ? 1.0 : 0.0);
}

ROUTINE(F_SoundVolume)
{
    (void)result;
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2));
    if (StandAside()) return;
    LegacySound* sound = SoundArg(args);
    if (!sound) return;
    const double volume = Arg_GetReal(args, 1);
    sound->volume = volume;
    Sound_SetVolume(sound->GetHandle(), volume, 1);
}

ROUTINE(F_SoundFade)
{
    (void)result;
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3));
    if (StandAside()) return;
    LegacySound* sound = SoundArg(args);
    if (!sound) return;
    const int32_t ms = Arg_GetInt32(args, 2);
    const double volume = Arg_GetReal(args, 1);
    Sound_SetVolume(sound->GetHandle(), volume, ms);
}

ROUTINE(F_SoundPan)
{
    (void)result;
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2));
    if (StandAside()) return;
    LegacySound* sound = SoundArg(args);
    if (!sound) return;
    const double pan = Arg_GetReal(args, 1);
    Sound_SetPan(sound->GetHandle(), pan);
}

ROUTINE(F_SoundBackgroundTempo)
{
    (void)result;
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    if (StandAside()) return;
    Sound_SetBackgroundTempo(Arg_GetReal(args, 0));
}

ROUTINE(F_SoundGlobalVolume)
{
    (void)result;
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    if (StandAside()) return;
    Sound_SetMasterVolume(Arg_GetFloat(args, 0));
}

ROUTINE(F_SoundSetSearchDirectory)
{
    (void)result;
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    if (StandAside()) return;
    Sound_SetSearchDirectory(Arg_GetString(args, 0));
}

ROUTINE(F_SoundEffectSet)
{
    (void)result;
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2));
    if (StandAside()) return;
    LegacySound* sound = SoundArg(args);
    if (!sound) return;
    const int32_t effects = Arg_GetInt32(args, 1);
    Sound_SetEffect(sound->GetHandle(), effects);
}

// The effect and 3-D rows: the mixer has neither, so their only lasting
// effects are the report of a missing sound and the preparation of a sound
// that had no slot. `switchedOffOnly` rows ignore the engine switch.
template <int Count, bool SwitchedOffOnly>
ROUTINE(F_SoundNoEffect)
{
    (void)result;
    LX_ARGS(Args_Exact(kArgsNamed, argc, Count));
    if (SwitchedOffOnly ? Audio_SwitchedOff() : StandAside()) return;
    LegacySound* sound = SoundArg(args);
    if (!sound) return;
    ReadReals(args, 1, Count - 1);
    sound->GetHandle();
}

// The CD rows: a query's answer is the result as a number; an action leaves
// the result as it was.
template <int32_t (*Query)()>
ROUTINE(F_CdNumber)
{
    (void)argc, (void)args;
    Result_SetReal(result, Query());
}
template <bool (*Query)()>
ROUTINE(F_CdFlag)
{
    (void)argc, (void)args;
    Result_SetReal(result, Query() ? 1.0 : 0.0);
}
template <void (*Action)()>
ROUTINE(F_CdAction)
{
    (void)result, (void)argc, (void)args;
    Action();
}
template <void (*Action)(int32_t)>
ROUTINE(F_CdActionWith)
{
    (void)result, (void)argc;
    Action(Arg_GetInt32(args, 0));
}
ROUTINE(F_CdTrackLength)
{
    (void)argc;
    Result_SetReal(result, CD_TrackLength(Arg_GetInt32(args, 0)));
}

ROUTINE(F_CdPlay)
{
    (void)result, (void)argc;
    const int32_t last = Arg_GetInt32(args, 1);
    const int32_t first = Arg_GetInt32(args, 0);
    CD_Play(first, last);
}

ROUTINE(F_MciCommand)
{
    (void)argc;
    Result_SetString(result, MCI_Command(Arg_GetString(args, 0)).c_str());
}

const SoundBuiltinRow kSoundRows[] = {
    {"sound_play", F_SoundPlay, 1, 0},
    {"sound_loop", F_SoundLoop, 1, 0},
    {"sound_stop", F_SoundStop, 1, 0},
    {"sound_stop_all", F_SoundStopAll, 0, 0},
    {"sound_isplaying", F_SoundIsPlaying, 1, 0},
    {"sound_volume", F_SoundVolume, 2, 0},
    {"sound_fade", F_SoundFade, 3, 0},
    {"sound_pan", F_SoundPan, 2, 0},
    {"sound_background_tempo", F_SoundBackgroundTempo, 1, 0},
    {"sound_global_volume", F_SoundGlobalVolume, 1, 0},
    {"sound_set_search_directory", F_SoundSetSearchDirectory, 1, 0},
    {"sound_effect_set", F_SoundEffectSet, 2, 1},
    {"sound_effect_chorus", F_SoundNoEffect<8, false>, 8, 1},
    {"sound_effect_compressor", F_SoundNoEffect<7, false>, 7, 1},
    {"sound_effect_echo", F_SoundNoEffect<6, false>, 6, 1},
    {"sound_effect_flanger", F_SoundNoEffect<8, false>, 8, 1},
    {"sound_effect_gargle", F_SoundNoEffect<3, false>, 3, 1},
    {"sound_effect_equalizer", F_SoundNoEffect<4, false>, 4, 1},
    {"sound_effect_reverb", F_SoundNoEffect<5, false>, 5, 1},
    {"sound_3d_set_sound_position", F_SoundNoEffect<4, false>, 4, 1},
    {"sound_3d_set_sound_velocity", F_SoundNoEffect<4, true>, 4, 1},
    {"sound_3d_set_sound_distance", F_SoundNoEffect<3, true>, 3, 1},
    {"sound_3d_set_sound_cone", F_SoundNoEffect<7, true>, 7, 1},
    {"cd_init", F_CdAction<CD_Init>, 0, 1},
    {"cd_present", F_CdFlag<CD_MediaPresent>, 0, 1},
    {"cd_number", F_CdNumber<CD_TrackCount>, 0, 1},
    {"cd_playing", F_CdFlag<CD_IsPlaying>, 0, 1},
    {"cd_paused", F_CdFlag<CD_IsPaused>, 0, 1},
    {"cd_track", F_CdNumber<CD_Track>, 0, 1},
    {"cd_length", F_CdNumber<CD_Length>, 0, 1},
    {"cd_track_length", F_CdTrackLength, 1, 1},
    {"cd_position", F_CdNumber<CD_Position>, 0, 1},
    {"cd_track_position", F_CdNumber<CD_TrackPosition>, 0, 1},
    {"cd_play", F_CdPlay, 2, 1},
    {"cd_stop", F_CdAction<CD_Stop>, 0, 1},
    {"cd_pause", F_CdAction<CD_Pause>, 0, 1},
    {"cd_resume", F_CdAction<CD_Resume>, 0, 1},
    {"cd_set_position", F_CdActionWith<CD_SetPosition>, 1, 1},
    {"cd_set_track_position", F_CdActionWith<CD_SetTrackPosition>, 1, 1},
    {"cd_open_door", F_CdAction<CD_OpenDoor>, 0, 1},
    {"cd_close_door", F_CdAction<CD_CloseDoor>, 0, 1},
    {"MCI_command", F_MciCommand, 1, 1},
};

// ---------------------------------------------------------------- asset rows

// The sound rows of the resource table. They follow the options' choice of
// sound system (not the "-noaudio" switch): a game made for the audio engine
// keeps its sounds there and its legacy list empty.
bool NewAudio() { return Options_NewAudio(); }

ROUTINE(F_SoundAssetExists)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const int32_t index = Arg_GetInt32(args, 0);
    Result_SetReal(result, (NewAudio() ? Audio_Exists(index) : Sound_Exists(index)) ? 1.0 : 0.0);
}

ROUTINE(F_SoundAssetName)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const int32_t index = Arg_GetInt32(args, 0);
    Result_SetString(result, NewAudio() ? Audio_GetName(index) : Sound_GetName(index));
}

// Kind and preload flag come from the legacy list whichever system is in use.
ROUTINE(F_SoundGetKind)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const LegacySound* sound = Sound_Get(Arg_GetInt32(args, 0));
    Result_SetReal(result, sound ? sound->kind : -1);
}

ROUTINE(F_SoundGetPreload)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const LegacySound* sound = Sound_Get(Arg_GetInt32(args, 0));
    Result_SetReal(result, sound && sound->preload ? 1.0 : 0.0);
}

// The sound gives its slot back and is prepared again at its next play.
ROUTINE(F_SoundDiscard)
{
    (void)result;
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    if (NewAudio()) return;
    if (LegacySound* sound = Sound_Get(Arg_GetInt32(args, 0))) sound->ReleaseHandle();
}

ROUTINE(F_SoundRestore)
{
    (void)result;
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    if (NewAudio()) return;
    if (LegacySound* sound = Sound_Get(Arg_GetInt32(args, 0))) sound->Prepare();
}

ROUTINE(F_SoundAdd)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3));
    if (NewAudio()) return;
    const char* fileName = Arg_GetString(args, 0);
    const int32_t kind = Arg_GetInt32(args, 1);
    const bool preload = Arg_GetBool(args, 2);
    Result_SetReal(result, Sound_Add(fileName, kind, preload));
}

ROUTINE(F_SoundReplace)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 4));
    if (NewAudio()) return;
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Sound_Exists(index)) {
        Result_SetReal(result, 0);
        return;
    }
    const char* fileName = Arg_GetString(args, 1);
    const int32_t kind = Arg_GetInt32(args, 2);
    const bool preload = Arg_GetBool(args, 3);
    Result_SetReal(result, Sound_Replace(index, fileName, kind, preload) ? 1.0 : 0.0);
}

// sound_delete and audio_delete.
ROUTINE(F_SoundDelete)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    if (NewAudio()) return;
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Sound_Exists(index)) {
        Error_ReportRuntime("Trying to delete non-existing sound.", false);
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, Sound_Delete(index) ? 1.0 : 0.0);
}

const BuiltinTableRow kAssetRows[] = {
    {"sound_name", F_SoundAssetName, 1},
    {"sound_exists", F_SoundAssetExists, 1},
    {"sound_get_name", F_SoundAssetName, 1},
    {"sound_get_kind", F_SoundGetKind, 1},
    {"sound_get_preload", F_SoundGetPreload, 1},
    {"sound_discard", F_SoundDiscard, 1},
    {"sound_restore", F_SoundRestore, 1},
    {"sound_add", F_SoundAdd, 3},
    {"sound_replace", F_SoundReplace, 4},
    {"sound_delete", F_SoundDelete, 1},
    {"audio_delete", F_SoundDelete, 1},
};

void Register(const SoundBuiltinRow* rows, int count)
{
    for (int i = 0; i < count; ++i) Function_Add(rows[i].name, rows[i].routine, rows[i].argumentCount, rows[i].flag);
}
}  // namespace

void InitSoundFunctions()
{
    Register(kSoundRows, int(sizeof kSoundRows / sizeof kSoundRows[0]));
    Register(kAudioBuiltinRows, kAudioBuiltinRowCount);
}

const BuiltinTableRow* Sound_AssetRows(int* count)
{
    if (count) *count = int(sizeof kAssetRows / sizeof kAssetRows[0]);
    return kAssetRows;
}
