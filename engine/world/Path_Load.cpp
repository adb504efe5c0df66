#include "world/Path_Load.h"

#include <cstring>
#include <vector>

#include "world/Path_Main.h"

namespace {
constexpr uint64_t kRecordHead = 20;  // name, kind, closed, precision, point count
constexpr uint64_t kPointBytes = 12;

float ReadFloat(const uint8_t* at)
{
    const uint32_t bits = Wad_Read32(at);
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

bool RecordFail(const WadChunk& c, uint32_t entry, uint64_t offset, const char* what)
{
    return Loader_Fail(c.tag, offset, "path record %u: %s", entry, what);
}

// One record: name offset, kind, closed, precision (kept unclamped), point
// count, then {x, y, speed} floats per point.
bool LoadFromData(const WadChunk& c, uint32_t entry, uint32_t rec, CPath* path, const char** name)
{
    if (!Wad_Holds(rec, kRecordHead)) return RecordFail(c, entry, rec, "the record runs past the end of the file");
    if (!Wad_Text(c, rec, Wad_Read32(g_WadBase + rec), name)) return false;
    const int32_t kind = static_cast<int32_t>(Wad_Read32(g_WadBase + rec + 4));
    const bool closed = Wad_Read32(g_WadBase + rec + 8) != 0;
    const int32_t precision = static_cast<int32_t>(Wad_Read32(g_WadBase + rec + 12));
    const uint32_t count = Wad_Read32(g_WadBase + rec + 16);
    if (!Wad_Holds(rec + kRecordHead, kPointBytes * count))
        return RecordFail(c, entry, rec, "the point count runs past the file");
    std::vector<PathPoint> points(count);
    const uint8_t* at = g_WadBase + rec + kRecordHead;
    for (uint32_t i = 0; i < count; ++i, at += kPointBytes) {
        points[i].x = ReadFloat(at);
        points[i].y = ReadFloat(at + 4);
        points[i].speed = ReadFloat(at + 8);
    }
    path->LoadFromData(kind, closed, precision, points.data(), static_cast<int32_t>(count));
    return true;
}
}  // namespace

bool Path_Load(const WadChunk& c)
{
    Path_FreeAll();
    uint32_t n = 0;
    if (!Chunk_Word(c, 0, &n) || !Chunk_Table(c, 4, n, 4)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t rec = Wad_Read32(c.content + 4 + 4ull * i);
        if (rec == 0) {
            Path_SetSlot(static_cast<int32_t>(i), nullptr);
            continue;
        }
        auto* path = new CPath;
        const char* name = nullptr;
        if (!LoadFromData(c, i, rec, path, &name)) {
            delete path;
            return false;
        }
        Path_SetSlot(static_cast<int32_t>(i), path, name);
    }
    return true;
}
