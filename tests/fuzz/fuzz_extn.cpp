// The EXTN reader over any bytes, as the one chunk of a minimal file image:
// the packages load or the load stops with its failure, then the dispatch
// table is built with the definitions recorded instead of loaded, and every
// row answers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ext/Extension_Load.h"
#include "ext/Extension_Package.h"
#include "gamedata/Loader_Wad.h"

namespace {
int32_t s_definitions = 0;

int32_t Record(const CExtensionFile& file, const CExtensionFunction& function)
{
    // Every text a definition would hand on must be readable.
    if (file.FileName()) (void)strlen(file.FileName());
    if (function.ExternalName()) (void)strlen(function.ExternalName());
    if (function.id < 0 || function.id > kExtensionMaxId) __builtin_trap();
    return s_definitions++;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFF0u) return 0;
    std::vector<uint8_t> image(16 + size);
    const uint32_t form = uint32_t(image.size() - 8), length = uint32_t(size);
    memcpy(&image[0], "FORM", 4);
    memcpy(&image[4], &form, 4);
    memcpy(&image[8], "EXTN", 4);
    memcpy(&image[12], &length, 4);
    if (size) memcpy(&image[16], data, size);
    g_WadBase = image.data();
    g_WadSize = image.size();
    WadChunk chunk{};
    memcpy(chunk.tag, "EXTN", 5);
    chunk.offset = 16;
    chunk.length = length;
    chunk.content = image.data() + 16;
    Loader_ClearFailure();
    s_definitions = 0;
    if (Extension_Load(chunk)) {
        if (Loader_Failed()) __builtin_trap();
        Extension_PrepareWith(Record);
        if (g_ExtensionDispatch.rows.empty() || g_ExtensionDispatch.rows.size() > size_t(kExtensionMaxId) + 1)
            __builtin_trap();
        for (const ExtensionDispatchRow& row : g_ExtensionDispatch.rows)
            if (row.kind == 0 && (row.entry < 0 || row.entry >= s_definitions)) __builtin_trap();
    } else if (!Loader_Failed()) {
        __builtin_trap();
    }
    Extension_FreeAll();
    Loader_ClearFailure();
    g_WadBase = nullptr;
    g_WadSize = 0;
    return 0;
}
