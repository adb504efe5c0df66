#include "world/Room_Names.h"

// LX_PENDING: rooms are not built; no index names a room.
const char* Room_GetName(int) { return "<undefined>"; }
