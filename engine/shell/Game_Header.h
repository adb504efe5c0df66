#pragma once
// Values of the game data file's header that other modules read.

// Set when the header names an authoring-tool major version of 2 or more; it
// selects the newer behaviours (console newlines, text hashes, cameras, ...).
// False before any game data is read.
extern bool g_IsVersion2;
