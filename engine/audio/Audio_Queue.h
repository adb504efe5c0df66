#pragma once
// Sounds the game makes at run time: buffer sounds over the PCM bytes of a
// byte buffer (ids 100000 up), play queues that play buffer sounds one after
// another and report each played buffer in event 74 (ids 200000 up), streams
// of Ogg files from the save area or the game folder (ids 300000 up), and
// recorders that hand captured 16-bit mono samples to the game in event 73.
#include <cstdint>

struct AudioVoice;
struct AudioRecorder;

int32_t Audio_CreateBufferSound(int32_t buffer, int32_t dataType, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels);
int32_t Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t dataType, int32_t rate, int32_t channels);
int32_t Audio_QueueBufferSound(int32_t queueId, int32_t buffer, int32_t offset, int32_t length);
int32_t Audio_FreePlayQueue(int32_t queueId);
// Takes the played buffers off the voice's source, frees their buffer sounds
// and, for a play queue's voice, posts one event 74 for each.
void Audio_ProcessQueue(AudioVoice* voice, int32_t queueId, bool shutdown);
int32_t Audio_CreateStream(const char* fileName);
int32_t Audio_DestroyStream(int32_t id);

// Rebuilds the capture device names; their count.
int32_t Audio_EnumerateRecorders();
int32_t Audio_GetRecorderCount();
// A new map describing the device, or -1.
int32_t Audio_GetRecorderInfo(int32_t device);
int32_t Audio_StartRecording(int32_t device);
int32_t Audio_StopRecording(int32_t slot);
AudioRecorder* Audio_GetRecorder(int32_t slot);
AudioRecorder* Audio_FindRecorderByDevice(int32_t device);
// The tick's step: captured audio is delivered.
void Audio_DeliverRecordings();
// Shutdown: every recorder stops.
void Audio_StopAllRecorders();
