// Base64 texts come from scripts, buffers and files: decoding any text must
// stay inside the output it is given, and the announced length must cover it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // First byte picks the output size (0..255), the rest is the text.
    size_t outSize = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t need = Base64_DecodedLength(text.c_str());
    // Guard bytes around the output catch writes past either end.
    std::vector<uint8_t> buf(outSize + 32, 0xA5);
    Base64_Decode(text.c_str(), outSize, buf.data() + 16, (data[0] & 1) != 0);
    for (size_t i = 0; i < 16; ++i) {
        if (buf[i] != 0xA5 || buf[16 + outSize + i] != 0xA5) __builtin_trap();
    }
    std::vector<uint8_t> full(need + 1);
    Base64_Decode(text.c_str(), need + 1, full.data(), true);
    return 0;
}
