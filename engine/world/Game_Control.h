#pragma once
// Ending and restarting the running game: the pending room codes -100 and
// -200, the game's end-of-game code list (run at most once per process) and
// the process exit code that game_end may set.
#include <cstdint>

// True while the end-of-game code list runs (a game_end inside it only sets
// the exit code).
extern bool g_InGameEnd;
// Set by the remote debugger link's restart command: game_end then does
// nothing more than set the exit code.
extern bool g_RestartInProgress;

// game_end: with argc > 0 the integer of exitCode[0] becomes the process exit
// code; unless the end-of-game list is running or a restart is in progress,
// the list runs once (global object as self and other) and the pending room
// code becomes -100.
void Game_End(int argc, const double* exitCode);
// game_restart: pending room code -200.
void Game_Restart();

// Whether the end-of-game list has run in this process.
bool Game_EndListHasRun();
// The game's end-of-game list, handed over by the loader: `count` code
// indices as unaligned 32-bit words inside the loaded file. Null forgets it
// (the file is freed).
void GameControl_SetLoadedEndList(const uint8_t* entries, int32_t count);
// Replaces the loader's end-of-game list with `count` code indices (test
// programs); null restores the loader's list.
void GameControl_SetEndList(const int32_t* codes, int32_t count);
// Forgets that the list ran and clears both flags (tests; a fresh process).
void GameControl_Reset();
