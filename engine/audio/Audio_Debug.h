#pragma once
// The audio debug overlay: the audio_debug and audio_sync_group_debug
// switches (each replaces the overlay's whole flag word), the table of mixer
// sources drawn while bit 16 is set and the sync-group overlay drawn while
// bit 32 is set. The drawing runs inside the overlay's drawing bracket.
#include <cstdint>

constexpr uint32_t kOverlayAudio = 16;
constexpr uint32_t kOverlaySyncGroup = 32;

void Audio_SetDebug(bool on);
void Audio_SyncGroupDebug(int32_t group);
// One row per mixer source that has played, with its buffers.
void AudioDebug_Draw();
// The Ogg player's overlay of the sync group chosen for it.
void Audio_DrawSyncGroupDebug();
