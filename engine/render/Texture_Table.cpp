#include "render/Texture_Table.h"

// LX_PENDING: texture table, not built yet.
void Texture_FreeAll()
{
}

