#include "audio/Audio_Ogg.h"

// LX_PENDING: the Ogg player and its streaming threads (buffer, Ogg and
// stream family). Until it is built nothing streams: every play is refused
// (-1), queries give their neutral values and the rest does nothing.
namespace COggAudio {
void Init(int32_t, int32_t) {}
void Shutdown() {}
void Tick() {}
int32_t PlaySound(int32_t, AudioSoundData*, bool, float, int32_t, int32_t) { return -1; }
void StopChannel(int32_t) {}
void PauseChannel(int32_t) {}
void ResumeChannel(int32_t) {}
void SeekChannel(int32_t, double) {}
void PrepareStreamInfo(AudioSoundData*) {}
bool ChannelPosition(int32_t, int32_t, double*) { return false; }
int32_t CreateSyncGroup(bool) { return -1; }
void DestroySyncGroup(int32_t) {}
void PlaySyncGroup(int32_t) {}
void StopSyncGroup(int32_t) {}
void PauseSyncGroup(int32_t) {}
void ResumeSyncGroup(int32_t) {}
double GetSyncGroupPosition(int32_t) { return 0.0; }
bool IsSyncGroupPlaying(int32_t) { return false; }
}  // namespace COggAudio

// LX_PENDING: Ogg decoding comes with the Ogg player; nothing is decoded.
uint32_t DecompressOgg(const uint8_t*, int32_t) { return 0; }
