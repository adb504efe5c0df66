#include "runtime/Object_Global.h"

// LX_PENDING: global object and recycled-object list, not built yet.
void Object_FreeGlobal()
{
}

