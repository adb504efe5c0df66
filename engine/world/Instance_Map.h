#pragma once
// The instance-id map: instance id -> instance (a CHash of 512 buckets). Room
// code enters the instances it makes and takes out those it deletes.
#include <cstdint>

#include "runtime/CHash.h"

class CInstance;

// The map, made on first use.
CHash<CInstance>& Instance_IdMap();
void Instance_AddToMap(CInstance* instance);
// Removes the instance's entry; false when its id is not in the map.
bool Instance_RemoveFromMap(CInstance* instance);
// Deletes every instance still in the map and empties it (shutdown).
void Instance_FreeAllInMap();
