#include "assets/Font_Main.h"

// LX_PENDING: fonts and text-drawing state, not built yet.
void Font_FreeAll()
{
}

