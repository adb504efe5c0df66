#include "world/Variable_Globals.h"

// LX_PENDING: legacy game globals, not built yet.
void GameGlobals_Reset()
{
}

