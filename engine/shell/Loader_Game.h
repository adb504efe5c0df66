#pragma once
// The game data file: finding it, reading it whole, and walking its chunks.
#include <cstddef>
#include <cstdint>

// Finds and reads the game file; exits the process (or ends a sub-game) when
// there is none. The result is not used.
bool RunnerLoadGame();
// Reads the header, string, code and variable chunks ahead and registers the
// built-ins.
void Wad_PreScan(const uint8_t* image, size_t size);
bool LoadGameData();
bool Runner_InitGraphics();
bool Runner_PrepareChain();
void Game_FreeData();

const uint8_t* Game_Image();
size_t Game_ImageSize();
// Header window size (0 before the header is read).
int Game_WindowWidth();
int Game_WindowHeight();
