#pragma once
// The registrar of the audio, legacy sound and CD built-ins, and the legacy
// "sound_" built-ins over the legacy sound layer.
void InitSoundFunctions();
