#include "draw/Room_Draw.h"

// LX_PENDING: application surface record (no surface, size unset, drawing on), not built yet.
void AppSurface_Reset()
{
}

