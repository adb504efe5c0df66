#pragma once
// Buffer sounds, play queues, streams and recording.
#include <cstdint>

struct AudioVoice;

int32_t Audio_CreateBufferSound(int32_t buffer, int32_t dataType, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels);
int32_t Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t dataType, int32_t rate, int32_t channels);
int32_t Audio_QueueBufferSound(int32_t queueId, int32_t buffer, int32_t offset, int32_t length);
int32_t Audio_FreePlayQueue(int32_t queueId);
// Reaps the played buffers of a queue's voice.
void Audio_ProcessQueue(AudioVoice* voice, int32_t queueId, bool shutdown);
int32_t Audio_CreateStream(const char* fileName);
int32_t Audio_DestroyStream(int32_t id);
int32_t Audio_GetRecorderCount();
int32_t Audio_GetRecorderInfo(int32_t device);
int32_t Audio_StartRecording(int32_t device);
int32_t Audio_StopRecording(int32_t slot);
// The tick's step: captured audio is delivered.
void Audio_DeliverRecordings();
// Shutdown: every recorder stops.
void Audio_StopAllRecorders();
// Audio debug overlay switch.
void Audio_SetDebug(bool on);
void Audio_SyncGroupDebug(int32_t group);
