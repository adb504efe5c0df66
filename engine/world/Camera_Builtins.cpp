#include "world/Camera_Builtins.h"

// LX_PENDING: camera built-ins, not built yet.
void Camera_RegisterBuiltins()
{
}

