// The game started for a benchmark (see Bench_Game.h).
#include "Bench_Game.h"

#include <cstdlib>
#include <unistd.h>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Table.h"
#include "levels/Level_Files.h"
#include "library/ini/IniFile.h"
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

void BenchGame_WriteLevel(const std::string& folder, const std::vector<std::string>& records,
                          const std::string& password, const std::string& name)
{
    const int64_t size = Level_WriteRecords(folder, records, password);
    IniFile header;
    header.Write("Data", "Name", Level_Base64(name).c_str());
    header.Write("Data", "Level_size", Level_RealText(double(size)).c_str());
    header.Write("Controllers", "LX_version", "0.2.5.3");
    header.Write("Controllers", "Obj_nmb", Level_RealText(double(records.size())).c_str());
    header.Write("Controllers", "Password", password.c_str());
    header.Write("Controllers", "Saved", Level_RealText(1).c_str());
    LevelHeader_Write(folder + "data.zqd", &header);
}

void BenchGame_EditorHintSeen()
{
    using namespace bridge;
    Temp file("User_data.zqx"), section("editor_settings"), key("init"), value(1), r;
    Call(nullptr, nullptr, FN_ini_open, &r.value, &file.value);
    Call(nullptr, nullptr, FN_ini_write_real, &r.value, &section.value, &key.value, &value.value);
    Call(nullptr, nullptr, FN_ini_close, &r.value);
}
