#include "world/Timeline_Main.h"

// LX_PENDING: timelines, not built yet.
void TimeLine_FreeAll()
{
}

