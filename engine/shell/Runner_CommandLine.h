#pragma once
// The command line: tokens, the parameter list and the settings it writes.
#include <cstdint>

constexpr int kCommandLineMaxToken = 4095;
constexpr int kCommandLineMaxParameters = 100;

// Reads the next token of text starting at pos into the token buffer, appends
// it to the parameter list and returns the position of the byte that ended it.
const char* Runner_NextToken(const char* pos, const char* text);
const char* Runner_CurrentToken();

// Resets the switches, empties the parameter list and reads every token.
void Runner_ParseCommandLine(const char* commandLine);

int Runner_ParameterCount();
// Token i, or null outside 0..count-1.
const char* Runner_ParameterString(int index);
void Runner_FreeParameters();

// Settings written by the command line. Texts are empty when not given.
struct CommandLineSettings {
    bool extensionCallsOff = false;  // "-ext"
    bool record = false;
    bool playback = false;
    bool executeCode = true;  // cleared by "-oldexec"
    bool noAudio = false;
    bool inAWindow = false;
    uint32_t debugOverlayFlags = 0;
    bool debug = false;
    bool trace = false;
    bool noErrors = false;
    bool steam = false;
    bool networkDebug = false;
    bool headless = false;
    bool sleepMarginGiven = false;
    bool vertexBufferMethodGiven = false;
    bool alternateSync = false;
    bool noDirectInput = false;
    int32_t profileDumpPeriod = 0;
};
extern CommandLineSettings g_CommandLine;

const char* CommandLine_ExitGame();
void CommandLine_ClearExitGame();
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

// Leading decimal integer of a text (blanks, sign, digits); 0 when none.
int32_t CommandLine_ReadInt(const char* text);
