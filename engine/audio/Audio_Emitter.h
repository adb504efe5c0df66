#pragma once
// Positional sound: emitters (movable points whose voices follow them), the
// one listener, the falloff model and listener masks.
#include <cstdint>

struct AudioEmitter;

int32_t Audio_CreateEmitter();
void Audio_FreeEmitter(int32_t index);
bool Audio_EmitterExists(int32_t index);
// The record in the slot (active or not), null for an empty slot or an index
// outside the list.
AudioEmitter* Audio_GetEmitter(int32_t index);
void Audio_EmitterSetPosition(int32_t index, float x, float y, float z);
void Audio_EmitterSetVelocity(int32_t index, float x, float y, float z);
void Audio_EmitterGetPosition(int32_t index, float* x, float* y, float* z);
void Audio_EmitterGetVelocity(int32_t index, float* x, float* y, float* z);
void Audio_EmitterSetFalloff(int32_t index, float referenceDistance, float maxDistance, float factor);
void Audio_EmitterSetGain(int32_t index, float gain);
float Audio_EmitterGetGain(int32_t index);
void Audio_EmitterSetPitch(int32_t index, float pitch);
float Audio_EmitterGetPitch(int32_t index);
void Audio_EmitterSetListenerMask(int32_t index, int32_t mask);
int32_t Audio_EmitterGetListenerMask(int32_t index);
int32_t Audio_EmitterCount();
int32_t Audio_PlaySound(int32_t emitterIndex, int32_t soundId, int32_t loop, double priority);
// The tick's step: live voices follow their emitters, dead ones leave them.
void Audio_UpdateEmitters();

void Audio_ListenerSetPosition(int32_t index, float x, float y, float z);
void Audio_ListenerSetVelocity(int32_t index, float x, float y, float z);
void Audio_ListenerSetOrientation(int32_t index, float atX, float atY, float atZ, float upX, float upY, float upZ);
// A new map of the listener's data, -1 for another index.
int32_t Audio_GetListenerData(int32_t index);
int32_t Audio_GetListenerInfo(int32_t index);
int32_t Audio_GetListenerCount();
float Audio_GetMasterGain(int32_t index);
void Audio_SetMasterGain(int32_t index, float gain);
int32_t Audio_GetListenerMask();
void Audio_SetListenerMask(int32_t mask);

int32_t Audio_SoundGetListenerMask(int32_t voiceId);
void Audio_SoundSetListenerMask(int32_t voiceId, int32_t mask);
void Audio_SetFalloffModel(int32_t model);
// The mixer distance model of the stored falloff number, -1 for an unknown one.
int32_t Audio_GetDistanceModel();
