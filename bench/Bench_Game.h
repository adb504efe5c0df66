#pragma once
// The game started for a benchmark: build/data.win with the game's compiled
// code, off screen, once per process, in a temporary home that is its working
// folder and save area.
#include <string>
#include <vector>

// True once the game runs; false with the reason (the same on every call).
bool BenchGame_Start(const char* program, std::string& why);

// Starts the game when it does not run yet, then puts it back as it stood
// right after start-up: its globals, cameras and rooms with their instances,
// as a saved game of that moment loads them. A case that builds its room on
// this measures its own room whatever cases ran before it in the process.
bool BenchGame_Fresh(const char* program, std::string& why);

// A saved level of these object records in `folder` (a save-area folder
// ending in "\\"), written as the game writes one: enciphered records and
// a header naming it `name`, counting the records and marked saved.
void BenchGame_WriteLevel(const std::string& folder, const std::vector<std::string>& records,
                          const std::string& password, const std::string& name);

// The player's settings say the editor's first-open hint was seen, as the
// editor writes them once the hint is dismissed.
void BenchGame_EditorHintSeen();
