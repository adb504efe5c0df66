#include "render/Texture_Builtin.h"

// LX_PENDING: the renderer's built-in texture table, not built yet.
void BuiltinTextures_Register()
{
}

