#pragma once
// The open-file dialog that asks for a game file and the message box for
// start-up failures.
#include <cstddef>

// Shows the open-file dialog (filter in the game's "name|patterns" form);
// writes the chosen path into buffer (cleared first). False when cancelled,
// not available, or when the path does not fit.
bool OS_ShowOpenFileDialog(void* owner, const char* filter, char* buffer, size_t bufferLength);
// Asks for a game file; a new text (LX_FREE) or null when cancelled.
char* OS_PickGameFile();
// A message box with the window caption as its title.
void ShowMessageBox(const char* text);
