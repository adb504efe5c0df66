#pragma once
// Starting other programs without a shell: an argument array handed to
// posix_spawn, so no text from the game can change what runs.
#include <string>
#include <vector>

// A process of the system (its pid).
using ProcessId = int;

// Splits an argument text the way Windows programs split their command line:
// blanks separate arguments outside double quotes; 2n backslashes before a
// quote give n backslashes and the quote opens or closes quoting, 2n+1 give n
// backslashes and a literal quote; "" inside quotes is a literal quote;
// backslashes elsewhere are literal.
std::vector<std::string> Process_SplitArguments(const char* text);

// Whether the path names a regular file this process may execute.
bool Process_IsExecutableFile(const std::string& path);

// The program's full path: as given when it holds a "/", else the first
// executable of that name on PATH; empty when there is none.
std::string Process_FindProgram(const char* name);

// Starts argv[0] (looked up on PATH when it holds no "/") with the arguments.
// folder, when given, becomes its current folder. stdoutFd, when given,
// receives the read end of a pipe carrying its standard output. False when
// the program cannot be started.
bool Process_Spawn(const std::vector<std::string>& argv, const char* folder, ProcessId* pid, int* stdoutFd = nullptr);

// Waits for the process to end. With a pump, polls every 50 ms and calls it
// between polls (the window keeps its messages flowing). The exit code, or -1
// when it ended by a signal or cannot be waited for.
int Process_Wait(ProcessId pid, void (*pump)() = nullptr);

// Without blocking: reads what the process wrote to the pipe `fd` so far
// (appended to output) and, when it has ended, its exit code (-1 for a
// signal) with true; false while it still runs. The pipe is closed once the
// process has ended and all of its output is read.
bool Process_Poll(ProcessId pid, int fd, std::string& output, int* exitCode);

// Collects the process's exit in the background (no zombie is left behind).
void Process_Detach(ProcessId pid);

// Runs the program to its end and gives its standard output. False when it
// cannot be started.
bool Process_RunCapture(const std::vector<std::string>& argv, std::string& output, int* exitCode);
