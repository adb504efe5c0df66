#include "world/Motion_Grid.h"

// LX_PENDING: motion-planning grids, not built yet.
void MotionGrid_FreeAll()
{
}

