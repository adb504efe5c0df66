#pragma once
// Hands built data-file bytes to the loader as the game image, the one way
// every test that loads a built game does it: a heap copy of the bytes (the
// loader frees it with the game data), a heap copy of the compiled-code table
// (freed likewise) and the pre-scan, as the start-up does; and frees what
// loading made, for the next test.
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

// Copies the bytes into a heap image and hands it to the loader, without a
// code table or a pre-scan.
inline void Give(const std::vector<uint8_t>& bytes)
{
    auto* image = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) std::memcpy(image, bytes.data(), bytes.size());
    Game_SetImage(image, bytes.size());
}

// Hands the bytes to the loader with a copy of `code` as the compiled-code
// table and pre-scans them.
inline void GiveWithCode(const std::vector<uint8_t>& bytes, const CompiledCodeDescriptor& code)
{
    Give(bytes);
    auto* table = static_cast<CompiledCodeDescriptor*>(LX_ALLOC(sizeof(CompiledCodeDescriptor)));
    *table = code;
    g_CompiledCode = table;
    Wad_PreScan(Game_Image(), Game_ImageSize());
}

// Frees the game loaded before, then hands the bytes over with the table the
// filler the test registered makes (none: an empty table).
inline void Install(const std::vector<uint8_t>& bytes)
{
    Game_FreeData();
    CompiledCodeDescriptor code;
    CompiledCode_Fill(&code);
    GiveWithCode(bytes, code);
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
