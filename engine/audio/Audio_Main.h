#pragma once
// The audio engine: sound records and the voices that play them on mixer
// sources, voice choice by priority, play, stop, pause, the channel count and
// the per-frame tick. It acts only when enabled: no "-noaudio" and the game's
// options selecting this engine (the engine switch). A bad id is never a
// script error: every operation gives its neutral result and diagnostics go
// to the debug console.
#include <cstdint>

#include "audio/Audio_Records.h"

// ---------------------------------------------------------------- switches

// "-noaudio": audio is switched off for the whole run.
bool Audio_SwitchedOff();
// The engine switch (the options' new-audio flag; off with "-noaudio" once
// Audio_Init has run).
bool Audio_IsEnabled();
// No "-noaudio" and the engine switch on.
bool Audio_Enabled();
// Test programs and the loader: set the engine switch.
void Audio_SetEngineSwitch(bool on);

// ---------------------------------------------------------------- life cycle

void Audio_Init();
void Audio_CreateSources(int32_t count);
void Audio_PrepareSounds();
void Audio_Tick();
void Audio_StopAll(bool immediate);
int32_t Audio_SetChannelCount(int32_t count);
void Audio_Shutdown();
// Reads and clears the mixer error; prints "OpenAL error: %d (%s)\n" (without
// the label part when label is null) and gives the code, else 0.
int32_t Audio_CheckError(const char* label);
// The same for a fault met while a voice's values went to the mixer: shown
// once per sound, so a sound whose values the mixer refuses does not repeat
// its report every tick; later faults of that sound are read and dropped.
int32_t Audio_CheckSoundError(int32_t soundId, const char* label);

// ---------------------------------------------------------------- look-ups

AudioSoundData* Audio_GetSoundData(int32_t id);
bool Audio_Exists(int32_t id);
int32_t Audio_FindSound(const char* name);
const char* Audio_GetName(int32_t id);
const char* Audio_GetSoundName(int32_t index);
int32_t Audio_GetSoundCount();
int32_t Audio_GetType(int32_t id);
AudioVoice* Audio_FindVoice(int32_t voiceId);
AudioVoice* Audio_FindVoiceBySound(int32_t soundId);
inline bool Audio_IsQueueId(int32_t id) { return id >= kAudioQueueBase && id <= kAudioQueueLast; }
inline bool Audio_IsStreamId(int32_t id) { return id >= kAudioStreamBase && id < kAudioFirstVoiceId; }
inline bool Audio_IsVoiceId(int32_t id) { return id >= kAudioFirstVoiceId; }
// The mixer source id of a voice, 0 when it has none.
uint32_t Audio_VoiceSource(const AudioVoice* voice);

// ---------------------------------------------------------------- playing

int32_t Audio_PlaySimpleSound(int32_t soundId, double priority, int32_t loop);
int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double referenceDistance,
                          double maxDistance, double falloffFactor, int32_t loop, double priority);
// The record a play needs, or null with the play's result in *result: 0 for
// a sound that does not exist, notLoadedResult when its group is not loaded
// (each with its debug line).
AudioSoundData* Audio_RecordForPlay(int32_t soundId, int32_t notLoadedResult, int32_t* result);
AudioVoice* Audio_GetFreeVoice(int32_t soundId, double priority);
bool Audio_StartVoice(AudioSoundData* record, AudioVoice* voice);
// A source that plays at the listener: the plain maximum distance, the
// record's gain and pitch, relative to the listener at its place, still.
void Audio_SetUpPlainSource(uint32_t source, const AudioSoundData* record);
void Audio_StopSound(int32_t id);
void Audio_StopVoice(AudioVoice* voice, bool immediate);
void Audio_ReleaseVoice(AudioVoice* voice);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();
void Audio_PauseVoice(AudioVoice* voice);
void Audio_ResumeVoice(AudioVoice* voice);
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
bool Audio_VoiceIsPlaying(const AudioVoice* voice);
bool Audio_VoiceIsPaused(const AudioVoice* voice);
// The next voice id (the counter then moves on).
int32_t Audio_TakeVoiceId();

// ---------------------------------------------------------------- sync groups

int32_t Audio_CreateSyncGroup(bool loop);
void Audio_DestroySyncGroup(int32_t group);
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId);
void Audio_StartSyncGroup(int32_t group);
void Audio_StopSyncGroup(int32_t group);
void Audio_PauseSyncGroup(int32_t group);
void Audio_ResumeSyncGroup(int32_t group);
double Audio_SyncGroupGetTrackPos(int32_t group);
bool Audio_SyncGroupIsPlaying(int32_t group);

// ---------------------------------------------------------------- gains, pitch, position

void Audio_SoundSetGain(int32_t id, double gain, int32_t milliseconds);
void Audio_VoiceSetGain(AudioVoice* voice, double gain, int32_t milliseconds);
float Audio_SoundGetGain(int32_t id);
float Audio_GetSoundGain(int32_t id);
void Audio_ApplyVoiceGain(AudioVoice* voice);
void Audio_ApplySoundGain(int32_t soundId);
void Audio_SoundSetPitch(int32_t id, double pitch);
float Audio_SoundGetPitch(int32_t id);
double Audio_GetTrackPos(int32_t id);
void Audio_SetTrackPos(int32_t id, double seconds);
double Audio_GetSoundLength(int32_t id);
// One fade step of the tick at `now` (microseconds).
void Audio_AdvanceSoundFade(AudioSoundData* record, int64_t now);
void Audio_AdvanceVoiceFade(AudioVoice* voice, int64_t now);
