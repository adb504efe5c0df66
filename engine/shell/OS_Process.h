#pragma once
// The temporary folder, starting programs and opening documents and addresses.

// Reads the temporary folder from TMPDIR (else "/tmp") and keeps it.
const char* OS_InitTempDirectory();
// A new copy of the temporary folder (value of temp_directory); LX_FREE.
char* OS_GetTempDirectory();

// Starts the program with the argument text split by the Windows quoting
// rules (no shell); folder, when given, is its current folder. With wait,
// returns only after it ended, pumping the window messages every 50 ms.
// False without a program or when it cannot be started.
bool OS_ExecuteProgram(const char* program, const char* arguments, const char* folder, bool wait);

// Opens a file or an address the way the desktop does: an executable file is
// started with the parameters; a document, a folder or an address is handed
// to xdg-open as one argument. True when something was started.
bool Shell_Execute(const char* file, const char* parameters, const char* folder);
