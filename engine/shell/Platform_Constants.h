#pragma once
// The platform constants.
#include <cstdint>

void InitOSConstants();
