#pragma once
// The camera list.
#include <cstdint>

void CameraManager_Clear();
