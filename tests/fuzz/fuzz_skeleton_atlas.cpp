// Atlas text reader: any bytes either give an atlas whose regions all sit on
// one of its pages with finite texture coordinates, or are refused.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "physics/skeleton/Skeleton_Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    spAtlas* atlas = spAtlas_create(reinterpret_cast<const char*>(data), static_cast<int>(size), "fuzz/", nullptr);
    if (!atlas) return 0;
    for (const spAtlasRegion* r : atlas->regions) {
        bool onPage = false;
        for (const spAtlasPage* p : atlas->pages) onPage = onPage || r->page == p;
        if (!onPage || !std::isfinite(r->u) || !std::isfinite(r->v2)) __builtin_trap();
        // A name holding a zero byte cannot be asked for by its text.
        if (r->name.find('\0') == std::string::npos && spAtlas_findRegion(atlas, r->name.c_str()) == nullptr)
            __builtin_trap();
    }
    spAtlas_dispose(atlas);
    return 0;
}
