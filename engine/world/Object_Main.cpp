#include "world/Object_Main.h"

// LX_PENDING: event code holders, not built yet.
void EventCode_FreeAll()
{
}

