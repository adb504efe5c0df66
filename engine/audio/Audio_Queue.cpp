#include "audio/Audio_Queue.h"

// LX_PENDING: buffer sounds, play queues, streams, recording and the audio
// debug overlay. Until they are built, makers refuse (-1), freeing finds
// nothing (0), and the tick steps and debug switches do nothing.
int32_t Audio_CreateBufferSound(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return -1; }
int32_t Audio_FreeBufferSound(int32_t) { return 0; }
int32_t Audio_CreatePlayQueue(int32_t, int32_t, int32_t) { return -1; }
int32_t Audio_QueueBufferSound(int32_t, int32_t, int32_t, int32_t) { return -1; }
int32_t Audio_FreePlayQueue(int32_t) { return 0; }
void Audio_ProcessQueue(AudioVoice*, int32_t, bool) {}
int32_t Audio_CreateStream(const char*) { return -1; }
int32_t Audio_DestroyStream(int32_t) { return -1; }
int32_t Audio_GetRecorderCount() { return 0; }
int32_t Audio_GetRecorderInfo(int32_t) { return -1; }
int32_t Audio_StartRecording(int32_t) { return -1; }
int32_t Audio_StopRecording(int32_t) { return -1; }
void Audio_DeliverRecordings() {}
void Audio_StopAllRecorders() {}
void Audio_SetDebug(bool) {}
void Audio_SyncGroupDebug(int32_t) {}
