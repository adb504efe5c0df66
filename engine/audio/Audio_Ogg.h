#pragma once
// The Ogg player: streamed and compressed sounds decoded on worker threads,
// and sync groups of streams played in step.
#include <cstdint>

struct AudioSoundData;

namespace COggAudio {
void Init(int32_t threads, int32_t channels);
void Shutdown();
void Tick();
// The channel's result, -1 when the sound cannot play.
int32_t PlaySound(int32_t sourceSlot, AudioSoundData* record, bool loop, float start, int32_t listenerMask,
                  int32_t syncGroup);
void StopChannel(int32_t sourceSlot);
void PauseChannel(int32_t sourceSlot);
void ResumeChannel(int32_t sourceSlot);
void SeekChannel(int32_t sourceSlot, double seconds);
// Fills the record's rate, channels and length.
void PrepareStreamInfo(AudioSoundData* record);
// The track position of a streamed voice's channel; false when it has none.
bool ChannelPosition(int32_t sourceSlot, int32_t syncGroup, double* seconds);
int32_t CreateSyncGroup(bool loop);
void DestroySyncGroup(int32_t group);
void PlaySyncGroup(int32_t group);
void StopSyncGroup(int32_t group);
void PauseSyncGroup(int32_t group);
void ResumeSyncGroup(int32_t group);
double GetSyncGroupPosition(int32_t group);
bool IsSyncGroupPlaying(int32_t group);
}  // namespace COggAudio

// Decodes a whole Ogg sound into a new mixer buffer; 0 when it cannot.
uint32_t DecompressOgg(const uint8_t* data, int32_t size);
