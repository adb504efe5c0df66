#pragma once
// The Ogg player: streamed sounds decoded on worker threads (voice v is
// served by thread v mod T as its channel v / T), and sync groups of streams
// decoded by one thread each and played in step on a source of their own.
#include <cstdint>

struct AudioSoundData;
struct SOggChannel;
class OggSyncThread;

namespace COggAudio {
// T threads (made on first use) over channels - channels mod T voices.
void Init(int32_t threads, int32_t channels);
// Stops and frees every thread and sync group.
void Shutdown();
// Once per frame: worker errors printed, voices of ended streams released,
// destroyed stream records and finished sync groups freed.
void Tick();
// The channel's index, -1 when the sound cannot play.
int32_t PlaySound(int32_t voice, AudioSoundData* record, bool loop, float start, int32_t listenerMask,
                  int32_t syncGroup);
void StopChannel(int32_t voice);
void PauseChannel(int32_t voice);
void ResumeChannel(int32_t voice);
void SeekChannel(int32_t voice, double seconds);
SOggChannel* FindChannel(int32_t voice, int32_t syncGroup);
// Resolves a file sound's path and fills the record's rate, channels and length.
void PrepareStreamInfo(AudioSoundData* record);
// The track position of a streamed voice's channel; false when it has none.
bool ChannelPosition(int32_t voice, int32_t syncGroup, double* seconds);
int32_t CreateSyncGroup(bool loop);
void DestroySyncGroup(int32_t group);
void PlaySyncGroup(int32_t group);
void StopSyncGroup(int32_t group);
void PauseSyncGroup(int32_t group);
void ResumeSyncGroup(int32_t group);
double GetSyncGroupPosition(int32_t group);
bool IsSyncGroupPlaying(int32_t group);
OggSyncThread* FindSyncGroup(int32_t group);
// The sync-group overlay: the group it shows (-1: none) and its drawing.
void SetDebugSyncGroup(int32_t group);
int32_t DebugSyncGroup();
void DrawDebug();
// Threads made so far, sync-group slots, the served channel count.
int32_t ThreadCount();
int32_t ServedChannels();
bool ThreadRunning(int32_t index);
int32_t SyncGroupSlots();
}  // namespace COggAudio
