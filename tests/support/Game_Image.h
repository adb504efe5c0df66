#pragma once
// Installs built data-file bytes as the game image the loader walks: the
// game loaded before is freed, a compiled-code table is filled in by the filler
// the test program registered (none: an empty table), and the image is pre-scanned.
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/Code_Descriptor.h"
#include "runtime/Code_Unit.h"
#include "runtime/Constants.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Global.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Names.h"
#include "shell/Loader_Game.h"
#include "gamedata/Loader_Wad.h"
#include "world/Variable_Builtin.h"

namespace gameimage {

inline void Install(const std::vector<uint8_t>& bytes)
{
    Game_FreeData();
    g_CompiledCode = static_cast<CompiledCodeDescriptor*>(LX_ALLOC(sizeof(CompiledCodeDescriptor)));
    CompiledCode_Fill(g_CompiledCode);
    auto* image = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) std::memcpy(image, bytes.data(), bytes.size());
    Game_SetImage(image, bytes.size());
    Wad_PreScan(Game_Image(), Game_ImageSize());
}

// Frees what loading a game made (scripts, code units, the image, the global
// object, the built-in and variable tables) and clears the loader's failure,
// the aborting flag and the exit handler, for the next test.
inline void FreeLoaded()
{
    Script_FreeAll();
    Code_FreeTable();
    Game_FreeData();
    Object_FreeGlobal();
    Function_FreeAll();
    Constant_FreeAll();
    VariableNames_FreeAll();
    BuiltinVariables_FreeAll();
    Loader_ClearFailure();
    Error_SetAborting(false);
    Loader_SetExitHandler(nullptr);
}

}  // namespace gameimage
