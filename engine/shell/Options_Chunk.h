#pragma once
// Options of the game: the options chunk "OPTN" and options.ini.
#include <cstdint>

class IniFile;

bool Options_Read(const uint8_t* content, uint32_t length);
void Options_SetDefaults();
void OptionsIni_ReadKeys(IniFile* ini);
// The options chunk selects the new audio engine.
bool Options_NewAudio();
// The game's named constants of the options chunk, in order.
int32_t Options_GameConstantCount();
const char* Options_GameConstantName(int32_t i);
