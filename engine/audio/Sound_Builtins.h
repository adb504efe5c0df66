#pragma once
// Audio built-ins.

void InitSoundFunctions();
