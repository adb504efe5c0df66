#include "shell/Platform_Unsupported.h"

// LX_PENDING: nothing to do on this platform, not built yet.
void Win8_Shutdown()
{
}

