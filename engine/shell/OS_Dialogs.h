#pragma once
// The open-file dialog that asks for a game file.

// Asks for a game file; a new text (LX_FREE) or null when cancelled.
char* OS_PickGameFile();
