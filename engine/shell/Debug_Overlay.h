#pragma once
// Debug overlay.

void DebugOverlay_PrintFpsStats();
