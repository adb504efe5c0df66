#pragma once
// Audio chunks of the game data file and the preparation of sounds.
#include <cstdint>

bool Audio_Load(const uint8_t* content, uint32_t length);
bool Sound_Init(const uint8_t* content, uint32_t length);
bool AudioGroup_Load(const uint8_t* content, uint32_t length);
bool Audio_WAVs(const uint8_t* content, uint32_t length);
bool Wave_Init(const uint8_t* content, uint32_t length);
bool Audio_Prepare();
bool Sound_Prepare();
bool AudioGroup_Prepare();
// The index of the asset of that exact name, -1 when none.
int32_t Sound_Find(const char* name);
// The index of the asset of that exact name, -1 when none.
int32_t Audio_FindAsset(const char* name);
