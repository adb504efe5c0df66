// Image decoders: arbitrary bytes as a PNG, JPEG or GIF. Each decoder either
// fails cleanly or delivers width x height x 4 readable bytes; nothing is read
// outside the input, and nothing ends the process.
//
// The decoder is picked from the first bytes (signature); input with no known
// signature goes through all three. The input length also picks the texture
// scale for PNG halving.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "render/Image_Codecs.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {
DummyConsole s_quiet;

// Touches every delivered byte so that the sanitizers see a short block.
uint32_t Sum(const uint8_t* px, int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0) std::abort();
    uint32_t sum = 0;
    const size_t n = size_t(w) * size_t(h) * 4;
    for (size_t i = 0; i < n; i += 61) sum += px[i];
    return sum + px[n - 1];
}

volatile uint32_t s_sink;

void TryPng(const uint8_t* data, size_t size)
{
    TextureGlobalScale = 1 << (size % 3);
    int32_t w = 0, h = 0;
    uint8_t* px = LoadPNGFromMemory(data, size, &w, &h, (size & 4) != 0);
    if (px) s_sink = Sum(px, w, h);
    else if (w != -1 || h != -1) std::abort();
    ReadPNG_Free();
    int32_t hw = 0, hh = 0;
    if (PNG_GetSizeFromMemory(data, size, &hw, &hh) && (hw <= 0 || hh <= 0)) std::abort();
}

void TryJpeg(const uint8_t* data, size_t size)
{
    int32_t w = 0, h = 0;
    uint8_t* px = LoadJPEGFromMemory(data, size, &w, &h);
    if (px) {
        s_sink = Sum(px, w, h);
        LX_FREE(px);
    }
}

void TryGif(const uint8_t* data, size_t size)
{
    int32_t w = 0, h = 0;
    uint8_t* px = LoadGIFFromMemory(data, size, &w, &h);
    if (px) {
        s_sink = Sum(px, w, h);
        LX_FREE(px);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_QuietConsole = &s_quiet;
    g_DebugConsole = &s_quiet;
    g_MainConsole = &s_quiet;
    // Big pictures from small inputs only cost time here; the size checks
    // themselves are exercised at this lower limit.
    ImageMaxBytes = size_t(16) << 20;
    // An exact-size copy, so that a read past the end is caught.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) memcpy(copy, data, size);
    static const uint8_t kPng[4] = {0x89, 'P', 'N', 'G'};
    if (size >= 4 && memcmp(copy, kPng, 4) == 0) {
        TryPng(copy, size);
    } else if (size >= 2 && copy[0] == 0xFF && copy[1] == 0xD8) {
        TryJpeg(copy, size);
    } else if (size >= 3 && memcmp(copy, "GIF", 3) == 0) {
        TryGif(copy, size);
    } else {
        TryPng(copy, size);
        TryJpeg(copy, size);
        TryGif(copy, size);
    }
    std::free(copy);
    return 0;
}
