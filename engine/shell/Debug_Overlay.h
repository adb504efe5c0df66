#pragma once
// Debug overlay: drawn at the end of every frame, before the frame's batch is
// flushed and presented, according to the flag word (the command line's
// debugOverlayFlags).

void DebugOverlay_PrintFpsStats();
// The frame end: the drawing bracket around the displays the flag word asks
// for. Installed into the graphics frame end by the shell's hooks.
void DebugOverlay_EndFrame();
