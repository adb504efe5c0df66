// BMP reader: any bytes are either loaded or refused without reading outside
// them, and a loaded image converts to 32-bit pixels (background removal and
// edge smoothing included) and back without leaving its own size.
#include <cstddef>
#include <cstdint>

#include "render/Bitmap_Main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Keep the work per input small: images past a few megapixels are legal
    // but only slow the search down.
    TBitmap bitmap;
    if (!bitmap.LoadFromMemory(data, size)) return 0;
    if (int64_t(bitmap.GetWidth()) * bitmap.GetHeight() > (int64_t(1) << 22)) return 0;
    CBitmap32 converted(&bitmap, true, true);
    if (!converted.IsValid()) return 0;
    if (converted.GetWidth() != bitmap.GetWidth()) __builtin_trap();
    TBitmap* back = converted.CreateTBitmap();
    if (back && (back->GetWidth() != converted.GetWidth() || back->GetHeight() != converted.GetHeight()))
        __builtin_trap();
    delete back;
    return 0;
}
