#pragma once
// The engine's software mixer: numbered sources play numbered buffers of PCM
// data (or queues of them) around one listener, and a device thread mixes
// every playing source into blocks of output. The calls follow OpenAL 1.1's
// conventions: failures are not returned but left in one error word that the
// caller reads with Mixer_GetError after a group of calls.
//
// Every call below takes the current context's lock "ALC" for its whole run
// (re-entrant), except the context calls, Mixer_GetError,
// Mixer_SetPlayListenerMask and the two format queries; a mix block holds the
// same lock, so it never sees a half-changed source. Without a current
// context the calls do nothing. Ids name nothing when 0; an unknown id is
// ignored by the setters, by play, pause, stop, queue and unqueue and by the
// buffer data calls, and gives AL_INVALID_NAME from the getters.
//
// Callers' duties: a buffer is not deleted while a source has it queued or
// current, and buffers are unqueued before their source is deleted (a
// deleted source keeps its state, buffer and queue, and a reused record
// comes back with them).
#include <cstdint>

#include "audio/mixer/Mixer_Constants.h"

struct MixerContext;
struct ALCdevice_struct;

// ---------------------------------------------------------------- start-up

// Opens the output device (the silent one when no sound output opens),
// makes a context on it current. False when already started, when exactly
// one of the two pointers is null (their values are not used), or when no
// context can be made.
bool Mixer_Startup(int* argc, char** argv);
// The context stops being current (under its lock), the device's thread is
// stopped and joined, then the sources, the buffers (owned data freed) and
// the context are freed and the device closed. False when not started.
bool Mixer_Shutdown();
bool Mixer_IsStarted();

MixerContext* Mixer_CreateContext(ALCdevice_struct* device);
// Frees the context with its sources and buffers; it stops being current
// first when it is. Nothing may be mixing it (see Mixer_Shutdown).
void Mixer_DestroyContext(MixerContext* context);
bool Mixer_MakeContextCurrent(MixerContext* context);
MixerContext* Mixer_CurrentContext();
ALCdevice_struct* Mixer_GetContextDevice(MixerContext* context);

// ---------------------------------------------------------------- errors

// The error word, then clears it. Successful calls never clear it.
int32_t Mixer_GetError();
// Records a failure: the word and the current context's copy.
void Mixer_SetError(int32_t code);

// ---------------------------------------------------------------- shared times

// The audio frame time (microseconds): written by the audio tick, stamped on
// every source that starts playing.
void Mixer_SetAudioFrameTime(int64_t microseconds);
int64_t Mixer_AudioFrameTime();
// The time the last mix block ended (microseconds); 0 before the first.
int64_t Mixer_LastMixTime();
void Mixer_SetLastMixTime(int64_t microseconds);
// Sets the last-mix time only while it is still 0 (the tick's seeding).
void Mixer_SeedLastMixTime(int64_t microseconds);

// ---------------------------------------------------------------- context and listener

// AL_NONE or one of the six distance models, else AL_INVALID_VALUE. Recorded
// only: each source mixes with its own model.
void Mixer_SetDistanceModel(int32_t model);
// The listener mask that the next Mixer_PlaySource gives its source.
void Mixer_SetPlayListenerMask(uint32_t mask);
// AL_POSITION or AL_VELOCITY.
void Mixer_SetListenerVector(int32_t param, float x, float y, float z);
// AL_GAIN (>= 0).
void Mixer_SetListenerFloat(int32_t param, float value);
// AL_POSITION, AL_VELOCITY (3 values), AL_GAIN (1), AL_ORIENTATION (at then up).
void Mixer_SetListenerFloats(int32_t param, const float* values);

// ---------------------------------------------------------------- sources

// Takes deleted records first (they keep their id and every property), else
// makes new ones with the next ids.
void Mixer_GenSources(int32_t count, uint32_t* ids);
void Mixer_DeleteSources(int32_t count, const uint32_t* ids);
void Mixer_SetSourceFloat(uint32_t id, int32_t param, float value);
void Mixer_SetSourceInt(uint32_t id, int32_t param, int32_t value);
void Mixer_SetSourceVector(uint32_t id, int32_t param, float x, float y, float z);
void Mixer_GetSourceFloat(uint32_t id, int32_t param, float* value);
void Mixer_GetSourceInt(uint32_t id, int32_t param, int32_t* value);
void Mixer_SetSourceListenerMask(uint32_t id, uint32_t mask);
// Plays from the start, or on from where a pause left it.
void Mixer_PlaySource(uint32_t id);
void Mixer_PauseSource(uint32_t id);
// Every queued buffer counts as processed; the position stays until the next play.
void Mixer_StopSource(uint32_t id);
void Mixer_QueueBuffers(uint32_t id, int32_t count, const uint32_t* bufferIds);
// AL_INVALID_VALUE when fewer than count buffers are processed.
void Mixer_UnqueueBuffers(uint32_t id, int32_t count, uint32_t* bufferIds);

// ---------------------------------------------------------------- buffers

void alGenBuffers(int32_t count, uint32_t* ids);
void Mixer_DeleteBuffers(int32_t count, const uint32_t* ids);
// The buffer points at the data and keeps no copy: the caller keeps it alive
// (or hands it over with Mixer_SetBufferOwnsData).
void alBufferData(uint32_t id, int32_t format, const void* data, int32_t size, int32_t frequency);
// The buffer frees its data (a memory-manager block) when it is deleted.
void Mixer_SetBufferOwnsData(uint32_t id);
// The buffer's debug label (a copy); the same text again allocates nothing.
void Mixer_SetBufferName(uint32_t id, const char* name);
// AL_FREQUENCY, AL_BITS, AL_CHANNELS or AL_SIZE.
void Mixer_GetBufferInt(uint32_t id, int32_t param, int32_t* value);
bool Mixer_IsBuffer(uint32_t id);
// Channels and bytes per sample of a format code; 0 for an unknown code.
int32_t Mixer_FormatChannels(int32_t format);
int32_t Mixer_FormatBytes(int32_t format);
