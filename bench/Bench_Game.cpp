// The game started for a benchmark (see Bench_Game.h).
#include "Bench_Game.h"

#include <cstdlib>
#include <unistd.h>

#include "bridge/Bridge_Table.h"
#include "library/buffer/Buffer_Table.h"
#include "platform/Platform_Paths.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Error_Report.h"
#include "runtime/IBuffer.h"
#include "shell/Runner_CommandLine.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_State.h"
#include "world/Game_Save.h"

bool BenchGame_Start(const char* program, std::string& why)
{
    static bool started = false;
    static std::string failure;
    if (started) return why = failure, failure.empty();
    started = true;
    char tmpl[] = "/tmp/lx_bench_game_XXXXXX";
    const std::string home = mkdtemp(tmpl);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (chdir(home.c_str()) != 0) return why = failure = "cannot enter the temporary folder", false;
    CompiledCode_SetFiller(Bridge_FillCompiledCode);
    Runner_RecordMainThread();
    const std::string line = std::string(program) + " -game " + LX_GAME_DATA_FILE;
    Runner_SetCommandLine(line.c_str());
    Runner_ParseCommandLine(Runner_GetCommandLine());
    Paths_SetGamePath(LX_GAME_DATA_FILE);
    Error_SetHeadless(true);
    Runner_InitSubsystems();
    if (!Runner_StartUp()) return why = failure = Runner_StartFailure(), false;
    return true;
}

bool BenchGame_Fresh(const char* program, std::string& why)
{
    static int32_t startState = -1;
    if (!BenchGame_Start(program, why)) return false;
    if (startState < 0) {
        startState = Buffer_Create(131072, eBuffer_Grow, 1);
        if (!Game_SaveToBuffer(startState)) return why = "the start-up state cannot be saved", false;
        return true;
    }
    if (!Game_LoadFromBuffer(startState) || !Game_LoadQueued())
        return why = "the start-up state cannot be loaded", false;
    return true;
}
