#include "world/Path_Main.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/Error_Report.h"

namespace {
struct PathSlot {
    CPath* path;
    std::string name;
};

struct PathList {
    std::vector<PathSlot> slots;
};
PathList s_list;

std::string NewName(int32_t index)
{
    char name[32];
    snprintf(name, sizeof name, "__newpath%d", index);
    return name;
}

int32_t Append(CPath* path)
{
    const int32_t index = static_cast<int32_t>(s_list.slots.size());
    s_list.slots.push_back(PathSlot{path, NewName(index)});
    return index;
}

bool InList(int32_t index) { return index >= 0 && index < Path_Count(); }
}  // namespace

CPath* Path_Get(int32_t index) { return InList(index) ? s_list.slots[static_cast<size_t>(index)].path : nullptr; }

bool Path_Exists(int32_t index) { return Path_Get(index) != nullptr; }

int32_t Path_Count() { return static_cast<int32_t>(s_list.slots.size()); }

int32_t Path_CountExisting()
{
    int32_t n = 0;
    for (const PathSlot& s : s_list.slots) n += s.path ? 1 : 0;
    return n;
}

const char* Path_GetName(int32_t index)
{
    if (!Path_Exists(index)) return "<undefined>";
    return s_list.slots[static_cast<size_t>(index)].name.c_str();
}

int32_t Path_Find(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < Path_Count(); ++i)
        if (Path_Exists(i) && s_list.slots[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

int32_t Path_Add() { return Append(new CPath); }

int32_t Path_Duplicate(int32_t index)
{
    const CPath* source = Path_Get(index);
    if (!source) return -1;
    return Append(new CPath(*source));
}

bool Path_Assign(int32_t target, int32_t source)
{
    if (!InList(target) || !InList(source) || !Path_Exists(source)) return false;
    if (target == source) {
        Error_ReportRuntime("ERROR: Can not assign a path to itself!", false);
        return false;
    }
    if (!Path_Exists(target)) Path_SetSlot(target, new CPath);
    Path_Get(target)->Assign(Path_Get(source));
    return true;
}

bool Path_Delete(int32_t index)
{
    if (!Path_Exists(index)) return false;
    PathSlot& s = s_list.slots[static_cast<size_t>(index)];
    delete s.path;
    s.path = nullptr;
    s.name.clear();
    return true;
}

bool Path_SetSlot(int32_t index, CPath* path, const char* name)
{
    if (index < 0 || index == INT32_MAX) return false;
    if (index >= Path_Count()) s_list.slots.resize(static_cast<size_t>(index) + 1, PathSlot{nullptr, ""});
    PathSlot& s = s_list.slots[static_cast<size_t>(index)];
    if (s.path != path) delete s.path;
    s.path = path;
    s.name = name ? name : NewName(index);
    return true;
}

void Path_Init() { Path_FreeAll(); }

void Path_FreeAll()
{
    for (PathSlot& s : s_list.slots) delete s.path;
    s_list.slots.clear();
    s_list.slots.shrink_to_fit();
}
