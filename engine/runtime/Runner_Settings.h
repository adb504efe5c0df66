#pragma once
// What the runner settles for a run and the folders below it read: the
// command line's settings record, its parameter list and "-exit" text (the
// shell's parser writes them), and whether the running game was started by
// another game. The parser and the restart loop stay in the shell.
#include <cstdint>

constexpr int kCommandLineMaxParameters = 100;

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

// Set when the running game was started by another game.
extern bool g_SubGame;

// The parameter list: every token of the command line in order, at most
// kCommandLineMaxParameters (later ones are not kept).
void Runner_AddParameter(const char* token);
int Runner_ParameterCount();
// Token i, or null outside 0..count-1.
const char* Runner_ParameterString(int index);
void Runner_FreeParameters();

// The game to return to ("-exit"; empty when none).
const char* CommandLine_ExitGame();
void CommandLine_SetExitGame(const char* path);
void CommandLine_ClearExitGame();

// Leading decimal integer of a text (blanks, sign, digits); 0 when none.
int32_t CommandLine_ReadInt(const char* text);
