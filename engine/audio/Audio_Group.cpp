#include "audio/Audio_Group.h"

// LX_PENDING: audio groups (AGRP chunk, group files, load thread). Until
// they are built no group exists, so every sound counts as group 0, which is
// always loaded; the operations on other groups give their neutral results.
int32_t AudioGroup_Count() { return 0; }
bool AudioGroup_IsLoaded(int32_t group) { return group == 0; }
void AudioGroup_BuildSoundLists() {}
void AudioGroup_PostLoaded() {}
void AudioGroup_Destroy() {}
bool AudioGroup_LoadGroup(int32_t) { return false; }
bool AudioGroup_Unload(int32_t) { return false; }
int32_t AudioGroup_GetLoadProgress(int32_t group) { return group == 0 ? 100 : 0; }
const char* AudioGroup_GetName(int32_t) { return "<undefined>"; }
void AudioGroup_StopAll(int32_t) {}
void AudioGroup_SetGain(int32_t, float, int32_t) {}
