#include "shell/Runner_State.h"

#include <string>

volatile uint8_t g_Running = 0;
bool g_RestartRequested = false;
bool g_FirstPass = true;
bool g_QuitReceived = false;
bool g_DebuggerPaused = false;

namespace {
std::string s_commandLine;
std::string s_firstGamePath;
bool s_changeQueued = false;
std::string s_queuedGame, s_queuedReturn, s_queuedSave;
}  // namespace

void Runner_QueueGameChange(const char* gamePath, const char* returnPath, const char* savePrePend)
{
    s_changeQueued = true;
    s_queuedGame = gamePath ? gamePath : "";
    s_queuedReturn = returnPath ? returnPath : "";
    s_queuedSave = savePrePend ? savePrePend : "";
}

bool Runner_GameChangeQueued() { return s_changeQueued; }

// Hands the queued change to the runner and forgets it.
bool Runner_TakeGameChange(std::string* game, std::string* ret, std::string* save)
{
    if (!s_changeQueued) return false;
    *game = s_queuedGame;
    *ret = s_queuedReturn;
    *save = s_queuedSave;
    s_changeQueued = false;
    s_queuedGame.clear();
    s_queuedReturn.clear();
    s_queuedSave.clear();
    return true;
}

const char* Runner_GetCommandLine() { return s_commandLine.c_str(); }
void Runner_SetCommandLine(const char* text) { s_commandLine = text ? text : ""; }
const char* Runner_GetFirstGamePath() { return s_firstGamePath.c_str(); }
void Runner_SetFirstGamePath(const char* path) { s_firstGamePath = path ? path : ""; }
