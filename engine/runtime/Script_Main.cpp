#include "runtime/Script_Main.h"

// LX_PENDING: scripts, not built yet.
void Script_FreeAll()
{
}

