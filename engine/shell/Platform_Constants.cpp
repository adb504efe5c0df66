#include "shell/Platform_Constants.h"


// LX_PENDING: the platform built-ins are not built yet.
void InitOSConstants() {}
