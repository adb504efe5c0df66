#include "physics/Physics_Main.h"

// LX_PENDING: physics assertion reporter, not built yet.
void Physics_EnableAsserts()
{
}

