// Vector sprite data (".trs" files and SPRT kind-1 records): any bytes are
// either read or refused without reading outside them, and data that was read
// answers hit tests on every item without leaving its own arrays.
#include <cstddef>
#include <cstdint>

#include "assets/Sprite_Vector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VectorData* v = Vector_Read(data, size);
    if (!v) return 0;
    for (const VectorItem& item : v->items)
        for (float p : {0.0f, 10.0f, -5.0f}) Vector_PointInShape(v, item.id, 0, 0, 30, 1, 1, p, p);
    if (v->frameCount != int32_t(v->frames.size())) __builtin_trap();
    Vector_Free(v);
    return 0;
}
