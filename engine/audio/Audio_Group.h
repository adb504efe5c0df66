#pragma once
// Audio groups: sets of sounds loaded from their own files, with a gain.
#include <cstdint>

// The number of groups the AGRP chunk named (0 when none).
int32_t AudioGroup_Count();
bool AudioGroup_IsLoaded(int32_t group);
void AudioGroup_BuildSoundLists();
// The tick's step: groups whose load finished are announced.
void AudioGroup_PostLoaded();
void AudioGroup_Destroy();
bool AudioGroup_LoadGroup(int32_t group);
bool AudioGroup_Unload(int32_t group);
int32_t AudioGroup_GetLoadProgress(int32_t group);
const char* AudioGroup_GetName(int32_t group);
void AudioGroup_StopAll(int32_t group);
void AudioGroup_SetGain(int32_t group, float gain, int32_t milliseconds);
