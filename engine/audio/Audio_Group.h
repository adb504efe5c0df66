#pragma once
// Audio groups: sets of sounds whose data stays in a file of their own
// ("audiogroup%d.dat" beside the game) until the game loads the group; a load
// thread prepares the sounds and the tick announces the end of the load as an
// asynchronous event. Group 0 is the game file's own and always loaded.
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
// No active voice plays a sound of the group.
bool AudioGroup_IsSilent(int32_t group);
// The load thread's work: every sound of the group prepared, progress counted.
void Audio_PrepareGroupSounds(int32_t group);
void AudioGroup_SoundLoaded(int32_t group);
