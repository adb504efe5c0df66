#include "audio/Audio_Queue.h"

// LX_PENDING: the audio debug overlay. Until it is built the switches do
// nothing.
void Audio_SetDebug(bool) {}
void Audio_SyncGroupDebug(int32_t) {}
