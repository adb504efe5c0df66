#include "shell/Engine_Hooks.h"

#include <cstring>

#include "assets/Assets_Hooks.h"
#include "audio/Audio_Hooks.h"
#include "audio/Sound_Builtins.h"
#include "audio/Sound_Main.h"
#include "draw/Draw_Hooks.h"
#include "draw/Room_Draw.h"
#include "ext/Extension_Load.h"
#include "ext/Extension_Package.h"
#include "ext/Iap_Main.h"
#include "library/async/Async_Requests.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Gamedata_Hooks.h"
#include "gamedata/Loader_Wad.h"
#include "library/Library_Hooks.h"
#include "net/Net_Hooks.h"
#include "render/Render_Hooks.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Timing.h"
#include "runtime/vm/VM_Hooks.h"
#include "shell/Achievement_Cache.h"
#include "shell/Action_Bridge.h"
#include "shell/Loader_Game.h"
#include "shell/Runner_Messages.h"
#include "shell/Window_Builtins.h"
#include "world/Frame_RateTimer.h"
#include "world/Game_Save.h"
#include "world/Resource_Builtins.h"
#include "world/Room_Main.h"
#include "world/World_Hooks.h"

namespace {
// The rate legacy sound fades count frames in: the frame-rate timer's with
// version-2 timing, else the running room's speed (30 without a room).
int32_t SoundFramesPerSecond()
{
    if (Header_IsVersion2()) return int32_t(g_FrameRateTimer.GetFPS());
    return g_RunRoom ? g_RunRoom->m_speed : 30;
}

// The interpreter's string pushes read the game file's string table.
const char* InterpreterString(int32_t index)
{
    const uint8_t* offsets = Game_StringOffsets();
    if (!offsets || index < 0 || index >= Game_StringCount()) return nullptr;
    const uint32_t at = Wad_Read32(offsets + 4 * (size_t)index);
    if (!Wad_Holds(at, 5) || !memchr(g_WadBase + at + 4, 0, g_WadSize - at - 4)) return nullptr;
    return reinterpret_cast<const char*>(g_WadBase + at + 4);
}

// The shell's own hooks into the folders below it.
// Saved games keep the draw events switch, which the room draw owns.
bool DrawEventsEnabled() { return g_DrawEnabled; }
void SetDrawEventsEnabled(bool enabled) { g_DrawEnabled = enabled; }

void InstallShellHooks()
{
    static const GameSaveHooks saves = {DrawEventsEnabled, SetDrawEventsEnabled};
    Game_SetSaveHooks(&saves);
    ActionBridge_Install();
    static const VMShellHooks interpreter = {InterpreterString, ProcessMessages};
    VM_SetShellHooks(&interpreter);
    static const SoundHooks sound = {SoundFramesPerSecond};
    Sound_SetHooks(&sound);
    // Waits in the runtime and the library keep the window's messages flowing.
    Timing_SetMessagePump(ProcessMessages);
    // The header, extension and embedded-image chunks are read by the
    // loader itself.
    Loader_RegisterChunkReaders();
    // Extension functions are bound by name and called by id through the
    // packages.
    Function_SetExtensionFinder(Extension_FindFunctionId);
    Code_SetExtensionCaller(Extension_Call);
    // The asynchronous stage delivers the purchase store's events, then runs
    // the queued platform callbacks, before it walks the requests.
    Async_SetStoreDelivery([] {
        Iap_DeliverEvents();
        PlatformCallbacks_Drain();
    });
    // The graphics family's window_ rows run the shell's window operations.
    Window_InstallBuiltins();
    // The resource table's sound rows run the audio engine's routines.
    int soundRows = 0;
    const BuiltinTableRow* rows = Sound_AssetRows(&soundRows);
    Resource_SetSoundRoutines(rows, soundRows);
}
}  // namespace

void Engine_InstallHooks()
{
    // Bottom to top: a folder's hooks may replace defaults that a folder
    // below it installed.
    Gamedata_InstallHooks();
    Library_InstallHooks();
    Render_InstallHooks();
    Assets_InstallHooks();
    World_InstallHooks();
    Audio_InstallHooks();
    Draw_InstallHooks();
    Net_InstallHooks();
    InstallShellHooks();
}
