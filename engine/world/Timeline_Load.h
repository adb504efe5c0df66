#pragma once
// The timeline chunk and timeline preparation.
#include <cstdint>

bool TimeLine_Load(const uint8_t* content, uint32_t length);
bool TimeLine_Prepare();
// The index of the asset of that exact name, -1 when none.
int32_t TimeLine_Find(const char* name);
