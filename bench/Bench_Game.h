#pragma once
// The game started for a benchmark: build/data.win with the game's compiled
// code, off screen, once per process, in a temporary home that is its working
// folder and save area.
#include <string>

// True once the game runs; false with the reason (the same on every call).
bool BenchGame_Start(const char* program, std::string& why);
