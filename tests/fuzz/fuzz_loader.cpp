// The data-file loader: any bytes are either loaded or refused with a
// message (the exit is recorded, not taken); nothing is read or written
// outside the image, and everything the load made is freed again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "assets/Font_Main.h"
#include "platform/Platform_Dialogs.h"
#include "render/Texture_Table.h"
#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "runtime/Constants.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Global.h"
#include "runtime/Script_Error.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Names.h"
#include "shell/Loader_Game.h"
#include "gamedata/Loader_Wad.h"
#include "shell/Runner_CommandLine.h"
#include "world/Variable_Builtin.h"

namespace {
bool s_exited = false;
void OnExit(int) { s_exited = true; }
void OnScriptError(const char*) {}
DummyConsole s_quiet;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = [] {
        g_DebugConsole = &s_quiet;
        g_QuietConsole = &s_quiet;
        g_MainConsole = &s_quiet;
        g_CommandLine.headless = true;
        Platform_SetHeadless(true);
        Error_SetHeadless(true);
        Loader_SetExitHandler(OnExit);
        ScriptError_SetHandler(OnScriptError);
        return true;
    }();
    (void)once;
    BuiltinVariables_Create();
    s_exited = false;
    uint8_t* image = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size ? size : 1));
    if (size) memcpy(image, data, size);
    Game_SetImage(image, size);
    Wad_PreScan(Game_Image(), Game_ImageSize());
    if (!s_exited) {
        LoadGameData();
        if (!s_exited) Script_Prepare();
    }
    Script_FreeAll();
    Code_FreeTable();
    // Page textures hold their blobs inside the image: free them first.
    Texture_FreeAll();
    Font_FreeAll();  // chunk fonts point into the image
    Game_FreeData();
    Object_FreeGlobal();
    Function_FreeAll();
    VariableNames_FreeAll();
    BuiltinVariables_FreeAll();
    Loader_ClearFailure();
    Error_SetAborting(false);
    return 0;
}
