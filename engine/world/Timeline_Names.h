#pragma once
// Timeline names by index.
#include <cstdint>

// The timeline's name; "<undefined>" when none.
const char* TimeLine_GetName(int index);
// The name of an existing timeline, null otherwise.
const char* TimeLine_NameAt(int32_t index);
