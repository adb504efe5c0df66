// SHDR reader: the input is the chunk's content, placed in a game image after
// the FORM and chunk heads. Any bytes are either refused (the failure
// recorded) or read into assets whose names lie inside the image, without
// reading outside it; without a device no shader is made and each asset keeps
// why. Reading frees everything the previous input made.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gamedata/Loader_Wad.h"
#include "render/Shader_Asset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kContent = 16;
    std::vector<uint8_t> image(kContent + size);
    const uint32_t form = uint32_t(image.size() - 8), length = uint32_t(size);
    std::memcpy(&image[0], "FORM", 4);
    std::memcpy(&image[4], &form, 4);
    std::memcpy(&image[8], "SHDR", 4);
    std::memcpy(&image[12], &length, 4);
    if (size) std::memcpy(&image[kContent], data, size);
    uint8_t* savedBase = g_WadBase;
    const size_t savedSize = g_WadSize;
    g_WadBase = image.data();
    g_WadSize = image.size();
    WadChunk c{};
    std::memcpy(c.tag, "SHDR", 5);
    c.offset = kContent;
    c.length = length;
    c.content = image.data() + kContent;
    Loader_ClearFailure();
    const bool read = Shader_Load(c);
    if (read == Loader_Failed()) __builtin_trap();
    const uint8_t* end = image.data() + image.size();
    for (int32_t i = 0; i < Shader_AssetCount(); ++i) {
        const ShaderAsset* a = Shader_Get(i);
        if (a->name && (reinterpret_cast<const uint8_t*>(a->name) < image.data() ||
                        reinterpret_cast<const uint8_t*>(a->name) + std::strlen(a->name) >= end))
            __builtin_trap();
        if (read && (a->shader != -1 || !a->hasError)) __builtin_trap();
    }
    Shader_FreeAll();
    Loader_ClearFailure();
    g_WadBase = savedBase;
    g_WadSize = savedSize;
    return 0;
}
