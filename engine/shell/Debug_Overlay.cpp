#include "shell/Debug_Overlay.h"

// LX_PENDING: frame-rate statistics, not built yet.
void DebugOverlay_PrintFpsStats()
{
}

