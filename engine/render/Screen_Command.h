#pragma once
// Saving the back buffer as a PNG file (action_snapshot).

// An empty name is a run-time error (not fatal). False when nothing was written.
bool Command_SaveScreen(const char* fileName);
