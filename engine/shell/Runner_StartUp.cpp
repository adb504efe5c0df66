#include "shell/Runner_StartUp.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "audio/Audio_Builtins.h"
#include "audio/Sound_Main.h"
#include "assets/Background_Main.h"
#include "draw/Draw_Primitive.h"
#include "assets/Font_Main.h"
#include "draw/Text_Draw.h"
#include "draw/Room_Draw.h"
#include "assets/Sprite_Main.h"
#include "ext/Steam_Main.h"
#include "ext/Dll_Call.h"
#include "ext/Extension_Package.h"
#include "library/buffer/Buffer_Table.h"
#include "library/gif/Gif_Writer.h"
#include "library/file/LoadSave.h"
#include "library/ds/Ds_Main.h"
#include "library/file/File_Handles.h"
#include "library/misc/HighScore.h"
#include "world/Gamepad.h"
#include "platform/Platform_Window.h"
#include "library/async/Async_Requests.h"
#include "net/Debug_State.h"
#include "net/Network_Main.h"
#include "physics/Particle_Main.h"
#include "physics/Physics_Fixture.h"
#include "physics/Skeleton_Main.h"
#include "render/Render_Frame.h"
#include "render/Shader_Asset.h"
#include "render/Texture_Builtin.h"
#include "render/Texture_Table.h"
#include "runtime/Console.h"
#include "runtime/Constants.h"
#include "runtime/Crc32.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/GC_Main.h"
#include "world/Instance_Map.h"
#include "world/Instance_Pending.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Global.h"
#include "runtime/Script_Error.h"
#include "runtime/Script_Main.h"
#include "runtime/Thread.h"
#include "runtime/Timing.h"
#include "runtime/Variable_Names.h"
#include "runtime/vm/VM_Breakpoints.h"
#include "runtime/vm/VM_Exec.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "platform/Platform_Dialogs.h"
#include "shell/Achievement_Cache.h"
#include "world/CollisionTree_Main.h"
#include "shell/Debug_Overlay.h"
#include "shell/Gesture.h"
#include "ext/Iap_Main.h"
#include "world/IO_Main.h"
#include "shell/Loader_Game.h"
#include "shell/Platform_Constants.h"
#include "shell/Platform_Unsupported.h"
#include "runtime/Profiler.h"
#include "shell/Runner_CommandLine.h"
#include "shell/Runner_Messages.h"
#include "platform/Platform_Paths.h"
#include "shell/Runner_Splash.h"
#include "shell/Runner_State.h"
#include "world/Step_Events.h"
#include "shell/Runner_Step.h"
#include "shell/Window_Main.h"
#include "render/Window_Views.h"
#include "world/Async_Events.h"
#include "world/Camera_Builtins.h"
#include "world/Event_Perform.h"
#include "world/Motion_Grid.h"
#include "world/Object_Main.h"
#include "world/Path_Main.h"
#include "world/Room_Load.h"
#include "world/Room_Switch.h"
#include "world/Timeline_Main.h"
#include "world/Variable_Builtin.h"
#include "world/Variable_Globals.h"

namespace {
std::string s_startFailure;

// A failed allocation becomes a run-time error report. While the game data
// file is loaded no script runs: the failure is reported as what it is,
// naming what was being loaded, and the load ends.
void OnAllocationFailure(const char* text, bool)
{
    const char* loading = MemoryManager::CurrentTag();
    if (!loading) {
        Script_Error("%s", text);
        return;
    }
    std::string line(text);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    line = line + " while loading " + loading;
    g_MainConsole->Output("%s\n", line.c_str());
    Platform_ShowMessageBox(line.c_str());
    Loader_Exit(1);
}
}  // namespace

const char* Runner_StartFailure() { return s_startFailure.c_str(); }

void Runner_InitPlatformUI() { IO_ClearPointerTables(); }

void Runner_ResetState()
{
    g_Running = 0;
    g_DebuggerPaused = false;
    g_QuitReceived = false;
    g_StepCount = 0;
    g_DrawEnabled = true;
    GameGlobals_Reset();
    AppSurface_Reset();
}

bool Runner_InitSubsystems()
{
    // A start begins with no error ending the game: one that ended an
    // earlier game in this process (before a game change) is over.
    Error_SetAborting(false);
    MemoryManager::SetErrorCallback(OnAllocationFailure);
    BuiltinTextures_Register();
    Timing_Init();
    Crc32_InitTable();
    Runner_InitPlatformUI();
    Paths_InitTempFolder();
    Draw_Init();
    InitConstants(Header_IsVersion2());
    InitOSConstants();
    View_ResetMappings();
    Particle_Init();
    Runner_ResetState();
    Variable_BuiltIn_Init();
    Path_Init();
    HighScore_Clear();
    Step_ClearPendingLists();
    Camera_RegisterBuiltins();
    ProcessMessages();
    return true;
}

bool Runner_StartUp()
{
    s_startFailure.clear();
    g_QuietConsole->Output("Create Error Form\n");
    MemoryManager::SetPoolsOn(true);
    g_QuietConsole->Output(
        "\n***************************************\n*     Trevant Games Runner v%d.%d(%d)[r%d]    "
        "*\n***************************************\t \n",
        1, 0, 999, 32908);
    Thread::SetTlsValue(Thread_AllocMainThreadSlot(), 1);

    RunnerLoadGame();

    g_QuietConsole->Output("Get Resolution\n");
    Wad_PreScan(Game_Image(), Game_ImageSize());

    g_QuietConsole->Output("Create Window\n");
    Window_Create(Game_WindowWidth(), Game_WindowHeight());

    g_QuietConsole->Output("Init Graphics\n");
    if (!Runner_InitGraphics()) {
        s_startFailure = "the graphics device could not be started";
        return false;
    }
    g_QuietConsole->Output("IO Init\n");
    IO_SetRecordFile(g_CommandLine.playback ? CommandLine_PlaybackFile() : CommandLine_RecordFile());
    IO_Init();
    Gamepad_Init(g_CommandLine.noDirectInput);
    Gamepad_SetFocusQuery(Platform_WindowHasKeyboardFocus);
    g_QuietConsole->Output("Process Messages\n");
    ProcessMessages();
    g_QuietConsole->Output("Splash!\n");
    Runner_ShowSplash();
    g_QuietConsole->Output("Start Frame\n");
    Start_Frame();
    g_QuietConsole->Output("Part Create Textures\n");
    Particles_CreateShapeTextures();
    // The remote debugger link stays closed.
    g_QuietConsole->Output("Debug Init Remote Interface\n");
    g_QuietConsole->Output("VM Init\n");
    VM_Init();
    g_QuietConsole->Output("Create Score Form\n");
    g_QuietConsole->Output("Create Load Form\n");
    g_QuietConsole->Output("Do The Work\n");
    if (!PrepareGame()) s_startFailure = "the game could not be prepared";

    int errors = Skeleton_GetErrorCount();
    if (errors > 0) {
        char text[1536];
        snprintf(text, sizeof text,
                 "Spine Errors Detected: %d errors found - last error:\n%s\n see console output for further errors",
                 errors, Skeleton_GetLastError());
        Error_Show(text, true);
    }
    return s_startFailure.empty();
}

bool PrepareGame()
{
    srand((unsigned)time(nullptr));
    Crc32_InitTable();
    if (!LoadGameData()) {
        g_DebugConsole->Output("Failed to load the game\n");
        return false;
    }
    if (!Wad_CheckRoomOrder()) {
        Loader_Abort();
        return false;
    }
    GlobalScopeFlags_Reset(10000);
    g_QuietConsole->Output("PrepareGame()\n");
    if (!Runner_PrepareChain()) return false;
    g_QuietConsole->Output("Run_Start\n");
    Run_Start();
    Audio_PostSystemStatus();
    return true;
}

void Runner_Finish()
{
    IO_End();
    Sound_Quit();
    Profiler::DumpAtExit();
}

void Runner_Shutdown(bool keepTableStorage)
{
    // Workers write into maps: they stop before any structure is freed.
    Async_Shutdown();
    Gesture_FreeAll();
    Iap_Reset();
    // The instances a game's end carried out of its last room are in the
    // collector's table too: they go first, so its sweep cannot free them
    // behind the carried list's back.
    CarriedList_Free();
    GC_FreeAll();
    Ds_FreeAll();
    GC_Reset();
    GC_ReleaseStorage();
    AchievementCache_WriteAtExit();
    Network_Shutdown();
    Debug_ForgetUnsentRecords();
    Steam_Shutdown();
    Extension_FreeAll();
    DLL_Shutdown();
    HighScore_FreeAll();
    if (keepTableStorage) {
        Constant_ClearAll();
        Function_ClearAll();
    } else {
        Constant_FreeAll();
        Function_FreeAll();
    }
    Grid_FreeAll();
    Shader_FreeAll();
    // Room templates own the instances that room_assign made; they go before
    // the id map frees what is left, so nothing is deleted twice.
    Room_FreeAll();
    ObjectLists_FreeAll();
    Instance_FreeAllInMap();
    CollisionTree_FreeAll();
    Instance_FreePendingLists();
    VariableNames_FreeAll();
    Particle_FreeAll();
    PhysicsFixture_DeleteAll();
    Sprite_Shutdown();
    VertexFormat_FreeAll();
    DebugOverlay_PrintFpsStats();
    Background_Shutdown();
    Text_Shutdown();
    Font_Shutdown();
    Texture_FreeAll();
    Script_FreeAll();
    VM_FreeStackPool();
    BuiltinVariables_FreeAll();
    EventCode_FreeAll();
    Object_FreeAll();
    File_FreeAll();
    TimeLine_FreeAll();
    Game_FreeData();
    Sound_FreeAll();
    Win8_Shutdown();
    Profiler::Free();
    Render_FreeState();
    if (Window_Exists()) Window_Destroy();
    // Open GIFs hold buffers of the table.
    Gif_FreeAll();
    Buffer_FreeAll();
}

void Runner_ChangeGame()
{
    std::string game, ret, save;
    if (Runner_TakeGameChange(&game, &ret, &save)) {
        std::string line = "-game \"" + game + "\"";
        if (!ret.empty()) line += " -exit \"" + ret + "\"";
        if (line.size() > 4095) line.resize(4095);
        printf("%s\n", line.c_str());
        fflush(stdout);
        Runner_SetCommandLine(line.c_str());
        g_SubGame = true;
        g_RestartRequested = true;
        Paths_SetSaveFolder(save.c_str());
        return;
    }
    if (*CommandLine_ExitGame()) {
        Error_SetAbortOnAllErrors(false);
        std::string line = std::string("-game \"") + CommandLine_ExitGame() + "\"";
        Runner_SetCommandLine(line.c_str());
        g_SubGame = false;
        g_RestartRequested = true;
        CommandLine_ClearExitGame();
        Paths_SetSaveFolder("");
        Paths_SetGameName("");
    }
}

void Runner_FinalCleanup()
{
    // A game change keeps the save folder it made ready for the next game
    // and the first game's working folder; a game that ends for good leaves
    // none of its folders behind for a later start in this process.
    if (g_RestartRequested) {
        Paths_SetGamePath("");
    } else {
        Paths_Reset();
        LoadSave_SetWorkingFolder(nullptr);
        LoadSave_SetLaunchingSaveFolder(nullptr);
        Variable_BuiltIn_ForgetWorkingDirectory();
    }
    AppSurface_Reset();
    Object_FreeGlobal();
}
