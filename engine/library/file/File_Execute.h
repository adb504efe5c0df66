#pragma once
// Starting programs and opening documents and addresses for the scripts.
// Names pass the engine's resolver, so a program or document in the game
// folder or the save area is found whatever its letter case.

// Starts the program with the argument text split by the Windows quoting
// rules (no shell); folder, when given, is its current folder. With wait,
// returns only after it ended, pumping the window messages every 50 ms.
// False without a program or when it cannot be started.
bool File_ExecuteProgram(const char* program, const char* arguments, const char* folder, bool wait);

// Opens a file or an address the way the desktop does: an executable file is
// started with the parameters; a document, a folder or an address is handed
// to xdg-open as one argument. True when something was started.
bool File_ShellExecute(const char* file, const char* parameters, const char* folder);
