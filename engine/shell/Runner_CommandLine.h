#pragma once
// The command line: tokens, the parameter list and the settings it writes.
// The settings record and the parameter list live in the runtime
// (runtime/Runner_Settings.h), where the folders below the shell read them.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Runner_Settings.h"

constexpr int kCommandLineMaxToken = 4095;

// Reads the next token of text starting at pos into the token buffer, appends
// it to the parameter list and returns the position of the byte that ended it.
const char* Runner_NextToken(const char* pos, const char* text);
const char* Runner_CurrentToken();

// Resets the switches, empties the parameter list and reads every token.
void Runner_ParseCommandLine(const char* commandLine);
// The same for words that arrived separately (the process's arguments): each
// word is one token with its bytes kept, quotes and blanks included.
void Runner_ParseCommandWords(const std::vector<std::string>& words);

// The option texts the shell alone reads (empty when not given).
const char* CommandLine_Dir();
const char* CommandLine_DebugPath();
const char* CommandLine_RecordFile();
const char* CommandLine_PlaybackFile();
const char* CommandLine_OutputFile();
const char* CommandLine_DebugOutputFile();
const char* CommandLine_ProfileDumpFile();
const char* CommandLine_LaunchParameter();

// A value the run cannot use (a number option given text that is not a
// number), as a one-line message naming the option; null when all is well.
const char* CommandLine_Error();
