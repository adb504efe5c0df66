#pragma once
// Process-wide state of the runner, owned by the main thread. What the
// folders below the shell read lives with them: whether the game was started
// by another game in runtime/Runner_Settings.h, the step count in
// world/Step_Events.h, the draw-event switch in draw/Room_Draw.h.
#include <cstdint>
#include <string>
#include <vector>

// 1 while the frame loop runs; 0 ends it.
extern volatile uint8_t g_Running;
// Set by a game change: the start-up runs again after shutdown.
extern bool g_RestartRequested;
// 1 during the first pass of the restart loop.
extern bool g_FirstPass;
extern bool g_QuitReceived;
extern bool g_DebuggerPaused;

// A game change queued by the game-change built-in: the game to start and the
// game to return to (empty when none), and the save folder prepared for it.
void Runner_QueueGameChange(const char* gamePath, const char* returnPath, const char* savePrePend);
bool Runner_GameChangeQueued();

// The command line of the current pass (UTF-8). A text set here replaces
// the words below (a game change builds its command line as a text).
const char* Runner_GetCommandLine();
void Runner_SetCommandLine(const char* text);
// The process's arguments as they arrived, one word each, while the command
// line is still theirs; null once a text replaced it.
void Runner_SetCommandWords(int count, char** words);
const std::vector<std::string>* Runner_GetCommandWords();

// The path of the first game loaded in the process (the game to return to).
const char* Runner_GetFirstGamePath();
void Runner_SetFirstGamePath(const char* path);

// Hands the queued game change to the runner and forgets it; false when none.
bool Runner_TakeGameChange(std::string* game, std::string* returnPath, std::string* savePrePend);
