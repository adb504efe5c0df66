#include "world/Game_Control.h"

#include "runtime/Code_Unit.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"
#include "runtime/Variable_Main.h"
#include "gamedata/Game_Header.h"
#include "shell/Loader_Game.h"
#include "world/Room_Switch.h"

bool g_InGameEnd = false;
bool g_RestartInProgress = false;

namespace {
bool s_endListRan = false;
const int32_t* s_testList = nullptr;
int32_t s_testCount = 0;

int32_t EndListCount() { return s_testList ? s_testCount : Game_EndScriptCount(); }
int32_t EndListAt(int32_t i) { return s_testList ? s_testList[i] : Game_EndScriptAt(i); }

// LX_PENDING: the remote debugger link's message queue is not built; the
// room-and-game-flow message (category 2) has nowhere to go yet.
void QueueDebuggerMessage(int category, const char* text)
{
    (void)category;
    (void)text;
}

void RunEndList()
{
    if (s_endListRan) return;
    // The global object stands in for an instance as self and other, as for
    // every code that runs outside an instance.
    CInstance* global = reinterpret_cast<CInstance*>(g_pGlobal);
    const int32_t count = EndListCount();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = EndListAt(i);
        if (index < 0) continue;
        CCode* unit = new CCode(index, false);
        RValue result;
        RValue_InitUnset(&result);
        Code_ExecuteAndReport(global, global, unit, &result);
        RValue_Release(&result);
        delete unit;
    }
    s_endListRan = true;
}
}  // namespace

void Game_End(int argc, const double* exitCode)
{
    if (argc > 0 && exitCode) g_ExitCode = Value_TruncToInt32(exitCode[0]);
    if (g_InGameEnd || g_RestartInProgress) return;
    g_InGameEnd = true;
    RunEndList();
    g_InGameEnd = false;
    g_NewRoom = kRoomChangeEnd;
}

void Game_Restart()
{
    g_NewRoom = kRoomChangeRestart;
    if (g_GameHeader.majorVersion > 1 && g_GameHeader.disableDebugger == 0) QueueDebuggerMessage(2, "Game restarted");
}

void GameControl_SetEndList(const int32_t* codes, int32_t count)
{
    s_testList = codes;
    s_testCount = codes ? count : 0;
}

bool Game_EndListHasRun() { return s_endListRan; }

void GameControl_Reset()
{
    s_endListRan = false;
    g_InGameEnd = false;
    g_RestartInProgress = false;
}
