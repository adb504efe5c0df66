// Arbitrary bytes as a loaded image holding a PATH chunk: the paths are either
// read or refused with the loader failure recorded, nothing is read outside
// the image, and every path read is walked along its curve and edited the way
// the path built-ins edit it.
//
// Input: the chunk starts at byte 4 of the image (the whole input); record and
// name offsets count from byte 0.
#include <cstdint>
#include <cstring>

#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "gamedata/Loader_Wad.h"
#include "world/Path_Class.h"
#include "world/Path_Load.h"
#include "world/Path_Main.h"

namespace {
DummyConsole s_quiet;

void Walk(CPath* path)
{
    float x, y, speed;
    for (float t : {-1.0f, 0.0f, 0.25f, 0.5f, 0.999f, 1.0f, 2.0f}) path->GetPosition(t, &x, &y, &speed);
    path->GetPoint(path->GetCount());
    if (path->GetCount() > 4096) return;
    path->Reverse();
    path->Rescale(2, -1);
    path->Rotate(90);
    path->Append(path);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    g_QuietConsole = &s_quiet;
    g_DebugConsole = &s_quiet;
    g_MainConsole = &s_quiet;
    uint8_t* image = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(size));
    memcpy(image, data, size);
    g_WadBase = image;
    g_WadSize = size;
    WadChunk chunk{};
    memcpy(chunk.tag, "PATH", 5);
    chunk.offset = 4;
    chunk.length = static_cast<uint32_t>(size - 4);
    chunk.content = image + 4;
    Loader_ClearFailure();
    if (Path_Load(chunk)) {
        for (int32_t i = 0; i < Path_Count(); ++i)
            if (CPath* p = Path_Get(i)) Walk(p);
        Path_Find("a");
        Path_Duplicate(0);
    }
    Path_FreeAll();
    Loader_ClearFailure();
    g_WadBase = nullptr;
    g_WadSize = 0;
    LX_FREE(image);
    return 0;
}
