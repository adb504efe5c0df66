// The AGRP reader over any bytes (the bytes are both the chunk and the file
// image its offsets point into): groups are made and named without reading
// outside the image, and every name answers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/Audio_Group.h"
#include "audio/Audio_Load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu) return 0;
    // A copy of exactly the input's length, so a read past it is caught.
    std::vector<uint8_t> image(data, data + size);
    AudioGroup_Load(image.data(), uint32_t(size), image.data(), size);
    for (int32_t g = -1; g <= AudioGroup_Count(); ++g) {
        const char* name = AudioGroup_GetName(g);
        if (!name || strlen(name) > size + 16) __builtin_trap();
        if (AudioGroup_IsLoaded(g) != (g == 0)) __builtin_trap();
    }
    AudioGroup_Destroy();
    return 0;
}
