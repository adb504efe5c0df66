#include "world/Async_Events.h"

// LX_PENDING: asynchronous event queue, not built yet.
void Async_PostMapEvent(int map, int subType)
{
    (void)map; (void)subType;
}

