#pragma once
// The player's start and end as the fuzz targets that run a whole game go
// through them, without a window or a graphics device: quiet consoles, exits
// and script errors recorded instead of taken, and one pass of the player
// per input, from its subsystems and the image the file reader hands on to
// the final clean-up, so that the end frees exactly what the start made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

namespace fuzzplayer {

inline DummyConsole g_quiet;

inline void OnExit(int) {}
inline void OnScriptError(const char*) {}

// What the player does once, before its restart loop. Sound goes to the
// silent device: SDL is given an output driver it does not have, so no input
// waits on a sound thread's period when the device closes.
inline void StartProcess()
{
    setenv("SDL_AUDIODRIVER", "none", 1);
    g_DebugConsole = &g_quiet;
    g_QuietConsole = &g_quiet;
    g_MainConsole = &g_quiet;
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
inline void GiveImage(const uint8_t* data, size_t size)
{
    g_CompiledCode = static_cast<CompiledCodeDescriptor*>(LX_ALLOC(sizeof(CompiledCodeDescriptor)));
    CompiledCode_Fill(g_CompiledCode);
    auto* image = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size ? size : 1));
    if (size) memcpy(image, data, size);
    Game_SetImage(image, size);
}

// Whether the pre-scan's first step, the container walk, takes the bytes.
// A file it refuses ends the start before anything reads it further, so such
// an input needs no pass of its own: the engine's start and end do not depend
// on it.
inline bool ContainerHolds(const uint8_t* data, size_t size)
{
    uint8_t* image = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size ? size : 1));
    if (size) memcpy(image, data, size);
    uint8_t* savedBase = g_WadBase;
    const size_t savedSize = g_WadSize;
    g_WadBase = image, g_WadSize = size;
    WadChunk* chunks = nullptr;
    int32_t count = 0;
    const bool holds = Wad_ListChunks(image, size, &chunks, &count);
    LX_FREE(chunks);
    LX_FREE(image);
    g_WadBase = savedBase, g_WadSize = savedSize;
    Loader_ClearFailure();
    return holds;
}

// The start of a pass over the image: the subsystems, the image, pre-scan,
// load, preparation and the first room. False when the loader refused it.
inline bool StartPass(const uint8_t* data, size_t size)
{
    static const bool once = (StartProcess(), true);
    (void)once;
    g_ExitCode = 0;
    Runner_InitSubsystems();
    GiveImage(data, size);
    Wad_PreScan(Game_Image(), Game_ImageSize());
    if (Loader_Failed()) return false;
    IO_Init();
    VM_Init();
    PrepareGame();
    return true;
}

// The game ends as game_end ends it, then the player's end of a pass. The
// built-in function and constant tables keep their storage: the next pass
// registers them again into it instead of growing them anew, which took a
// large part of a short input's time.
inline void EndPass()
{
    g_Running = 0;
    EndGame();
    Runner_Finish();
    Runner_Shutdown(/*keepTableStorage=*/true);
    Runner_FinalCleanup();
}

// Clears what a refused load or a script error left for the next pass.
inline void ClearFailure()
{
    Loader_ClearFailure();
    Error_SetAborting(false);
}

}  // namespace fuzzplayer
