#pragma once
// Files of the working folder whose names hold "@" are moved into folders,
// each "@" becoming one folder level ("A@B@C" becomes A/B/C).

// Moves every eligible entry of the current directory.
void Runner_MoveAtFiles();
// Moves one file; returns true when it was moved.
bool Runner_MoveAtFile(const char* name);
