#pragma once
// The audio engine.

void Audio_Finish();
void Sound_FreeAll();
