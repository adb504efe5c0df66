#include "world/Path_Main.h"

// LX_PENDING: path list, not built yet.
void Path_ResetList()
{
}

// LX_PENDING: path list, not built yet.
void Path_FreeAll()
{
}

