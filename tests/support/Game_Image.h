#pragma once
// Installs built data-file bytes as the game image the loader walks: the
// game loaded before is freed, a compiled-code table is filled in by the test
// program's own FillCompiledCodeDescriptor, and the image is pre-scanned.
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/Code_Descriptor.h"
#include "runtime/MemoryManager.h"
#include "shell/Loader_Game.h"
#include "shell/Loader_Wad.h"

namespace gameimage {

inline void Install(const std::vector<uint8_t>& bytes)
{
    Game_FreeData();
    g_CompiledCode = static_cast<CompiledCodeDescriptor*>(LX_ALLOC(sizeof(CompiledCodeDescriptor)));
    FillCompiledCodeDescriptor(g_CompiledCode);
    auto* image = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) std::memcpy(image, bytes.data(), bytes.size());
    Game_SetImage(image, bytes.size());
    Wad_PreScan(Game_Image(), Game_ImageSize());
}

}  // namespace gameimage
