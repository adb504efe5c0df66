// The data-file loader, run the way the player runs a game: each input is one
// pass of the player's start (the subsystems, the image and compiled-code
// table as the file reader hands them on, pre-scan, load, preparation and the
// first room) and of its end (game end, shutdown, final clean-up), without a
// window or a graphics device. Any bytes are either loaded or refused with a
// message (the exits are recorded, not taken); nothing is read or written
// outside the image, and the end frees exactly what the start made.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/Platform_Dialogs.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/Runner_Settings.h"
#include "runtime/Script_Error.h"
#include "runtime/vm/VM_Breakpoints.h"
#include "gamedata/Loader_Wad.h"
#include "shell/Loader_Game.h"
#include "shell/Runner_CommandLine.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_State.h"
#include "shell/Runner_Step.h"
#include "world/IO_Main.h"
#include "world/Room_Switch.h"

namespace {
DummyConsole s_quiet;

void OnExit(int) {}
void OnScriptError(const char*) {}

// What the player does once, before its restart loop.
void StartProcess()
{
    g_DebugConsole = &s_quiet;
    g_QuietConsole = &s_quiet;
    g_MainConsole = &s_quiet;
    Runner_RecordMainThread();
    g_CommandLine.headless = true;
    Platform_SetHeadless(true);
    Error_SetHeadless(true);
    MemoryManager::SetHeadless(true);
    Loader_SetExitHandler(OnExit);
    ScriptError_SetHandler(OnScriptError);
    ScriptError_SetExitHandler(OnExit);
    Room_SetHeadlessExitHandler(OnExit);
}

// What the file reader hands on: the compiled-code table and the image.
void GiveImage(const uint8_t* data, size_t size)
{
    g_CompiledCode = static_cast<CompiledCodeDescriptor*>(LX_ALLOC(sizeof(CompiledCodeDescriptor)));
    CompiledCode_Fill(g_CompiledCode);
    auto* image = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size ? size : 1));
    if (size) memcpy(image, data, size);
    Game_SetImage(image, size);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (StartProcess(), true);
    (void)once;
    g_ExitCode = 0;
    Runner_InitSubsystems();
    GiveImage(data, size);
    Wad_PreScan(Game_Image(), Game_ImageSize());
    if (!Loader_Failed()) {
        IO_Init();
        VM_Init();
        PrepareGame();
    }
    // The game ends as game_end ends it, then the player's end of a pass.
    g_Running = 0;
    EndGame();
    Runner_Finish();
    Runner_Shutdown();
    Runner_FinalCleanup();
    Loader_ClearFailure();
    Error_SetAborting(false);
    return 0;
}
