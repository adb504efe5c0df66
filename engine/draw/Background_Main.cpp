#include "draw/Background_Main.h"

// LX_PENDING: background list, not built yet.
void Background_FreeAll()
{
}

