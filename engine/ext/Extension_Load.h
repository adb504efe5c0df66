#pragma once
// The extension chunk and extension preparation.
#include <cstdint>

bool Extension_Load(const uint8_t* content, uint32_t length);
bool Extension_Prepare();
