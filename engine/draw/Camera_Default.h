#pragma once
// The default camera of version-2 games.
#include <cstdint>

void Camera_CreateDefault();
