#include "shell/Runner_State.h"

#include <string>
#include <vector>

volatile uint8_t g_Running = 0;
bool g_RestartRequested = false;
bool g_FirstPass = true;
bool g_QuitReceived = false;
bool g_DebuggerPaused = false;

namespace {
// The command line of the pass, the first game and a queued game change.
struct RunnerState {
    std::string commandLine;
    std::vector<std::string> commandWords;
    bool haveWords = false;
    std::string firstGamePath;
    bool changeQueued = false;
    std::string queuedGame, queuedReturn, queuedSave;
};
RunnerState s_state;
}  // namespace

void Runner_QueueGameChange(const char* gamePath, const char* returnPath, const char* savePrePend)
{
    s_state.changeQueued = true;
    s_state.queuedGame = gamePath ? gamePath : "";
    s_state.queuedReturn = returnPath ? returnPath : "";
    s_state.queuedSave = savePrePend ? savePrePend : "";
}

bool Runner_GameChangeQueued() { return s_state.changeQueued; }

// Hands the queued change to the runner and forgets it.
bool Runner_TakeGameChange(std::string* game, std::string* ret, std::string* save)
{
    if (!s_state.changeQueued) return false;
    *game = s_state.queuedGame;
    *ret = s_state.queuedReturn;
    *save = s_state.queuedSave;
    s_state.changeQueued = false;
    s_state.queuedGame.clear();
    s_state.queuedReturn.clear();
    s_state.queuedSave.clear();
    return true;
}

const char* Runner_GetCommandLine() { return s_state.commandLine.c_str(); }
void Runner_SetCommandLine(const char* text)
{
    s_state.commandLine = text ? text : "";
    s_state.commandWords.clear();
    s_state.haveWords = false;
}

void Runner_SetCommandWords(int count, char** words)
{
    s_state.commandWords.assign(words, words + (count > 0 ? count : 0));
    s_state.haveWords = true;
}

const std::vector<std::string>* Runner_GetCommandWords() { return s_state.haveWords ? &s_state.commandWords : nullptr; }
const char* Runner_GetFirstGamePath() { return s_state.firstGamePath.c_str(); }
void Runner_SetFirstGamePath(const char* path) { s_state.firstGamePath = path ? path : ""; }
