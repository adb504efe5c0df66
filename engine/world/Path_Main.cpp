#include "world/Path_Main.h"

#include "runtime/MemoryManager.h"

namespace {
CPath** s_paths = nullptr;
int32_t s_count = 0;
}  // namespace

float CPath::GetX(float fraction) const
{
    float x = 0, y = 0, speed = 100;
    GetPosition(fraction, &x, &y, &speed);
    return x;
}

float CPath::GetY(float fraction) const
{
    float x = 0, y = 0, speed = 100;
    GetPosition(fraction, &x, &y, &speed);
    return y;
}

CPath* Path_Get(int32_t index)
{
    if (index < 0 || index >= s_count) return nullptr;
    return s_paths[index];
}

int32_t Path_Count() { return s_count; }

bool Path_SetSlot(int32_t index, CPath* path)
{
    if (index < 0 || index == INT32_MAX) return false;
    if (index >= s_count) {
        const int32_t count = index + 1;
        s_paths = static_cast<CPath**>(LX_REALLOC(s_paths, sizeof(CPath*) * static_cast<size_t>(count)));
        for (int32_t i = s_count; i < count; ++i) s_paths[i] = nullptr;
        s_count = count;
    }
    if (s_paths[index] != path) delete s_paths[index];
    s_paths[index] = path;
    return true;
}

void Path_ResetList() { Path_FreeAll(); }

void Path_FreeAll()
{
    for (int32_t i = 0; i < s_count; ++i) delete s_paths[i];
    if (s_paths) LX_FREE(s_paths);
    s_paths = nullptr;
    s_count = 0;
}
