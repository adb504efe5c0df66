#include "draw/Sprite_Main.h"

// LX_PENDING: sprite list, not built yet.
void Sprite_FreeAll()
{
}

