#pragma once
// The instance-id map.

void Instance_FreeAllInMap();
