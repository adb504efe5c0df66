#include "world/Object_Names.h"

// LX_PENDING: object types are not built; no index names an object.
const char* Object_GetName(int) { return "<undefined>"; }
