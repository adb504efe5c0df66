#include "ext/Steam_Main.h"

// LX_PENDING: Steam, not built yet.
void Steam_Shutdown()
{
}

