#include "world/Game_Control.h"

#include "runtime/Code_Unit.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"
#include "runtime/Variable_Main.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "library/debug/Debug_Output.h"
#include "world/Room_Switch.h"

bool g_InGameEnd = false;
bool g_RestartInProgress = false;

namespace {
// The end-of-game list (the loaded file's, or a test program's in its place)
// and whether it ran.
struct GameControlState {
    const uint8_t* loadedList = nullptr;
    int32_t loadedCount = 0;
    const int32_t* testList = nullptr;
    int32_t testCount = 0;
    bool endListRan = false;
};
GameControlState s_state;

int32_t EndListCount() { return s_state.testList ? s_state.testCount : s_state.loadedCount; }

int32_t EndListAt(int32_t i)
{
    if (s_state.testList) return s_state.testList[i];
    if (i < 0 || i >= s_state.loadedCount) return -1;
    return static_cast<int32_t>(Wad_Read32(s_state.loadedList + 4 * static_cast<size_t>(i)));
}

void RunEndList()
{
    if (s_state.endListRan) return;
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
    s_state.endListRan = true;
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
    DebugOutput_QueueForDebugger(2, "Game restarted");
}

void GameControl_SetLoadedEndList(const uint8_t* entries, int32_t count)
{
    s_state.loadedList = entries;
    s_state.loadedCount = entries ? count : 0;
}

void GameControl_SetEndList(const int32_t* codes, int32_t count)
{
    s_state.testList = codes;
    s_state.testCount = codes ? count : 0;
}

bool Game_EndListHasRun() { return s_state.endListRan; }

void GameControl_Reset()
{
    s_state.endListRan = false;
    g_InGameEnd = false;
    g_RestartInProgress = false;
}
