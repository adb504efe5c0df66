#include "runtime/Instance_Map.h"

// LX_PENDING: instances left in the id map, not built yet.
void Instance_FreeAllInMap()
{
}

