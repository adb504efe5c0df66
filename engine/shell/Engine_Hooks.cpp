#include "shell/Engine_Hooks.h"

#include "assets/Assets_Hooks.h"
#include "audio/Audio_Hooks.h"
#include "draw/Draw_Hooks.h"
#include "gamedata/Gamedata_Hooks.h"
#include "library/Library_Hooks.h"
#include "net/Net_Hooks.h"
#include "render/Render_Hooks.h"
#include "runtime/Timing.h"
#include "shell/Runner_Messages.h"
#include "shell/Window_Builtins.h"
#include "world/World_Hooks.h"

namespace {
// The shell's own hooks into the folders below it.
void InstallShellHooks()
{
    // Waits in the runtime and the library keep the window's messages flowing.
    Timing_SetMessagePump(ProcessMessages);
    // The graphics family's window_ rows run the shell's window operations.
    Window_InstallBuiltins();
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
