#include "world/Code_With.h"

#include <cstring>

#include "world/Instance.h"
#include "world/Instance_Map.h"
#include "world/Instance_Walk.h"
#include "world/Instance_With.h"
#include "runtime/MemoryManager.h"
#include "world/Object_Main.h"

namespace {
// A growable run of instances.
struct Gathered {
    CInstance** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    bool Add(CInstance* inst)
    {
        if (count == capacity) {
            const int32_t c = capacity ? capacity * 2 : 16;
            auto* grown = static_cast<CInstance**>(LX_REALLOC(items, sizeof(CInstance*) * static_cast<size_t>(c)));
            if (!grown) return false;
            items = grown;
            capacity = c;
        }
        items[count++] = inst;
        return true;
    }
};

bool AddActive(CInstance* inst, void* context)
{
    if (inst->IsActive()) static_cast<Gathered*>(context)->Add(inst);
    return true;
}

bool CollectActive(CInstance* inst, void*)
{
    if (inst->IsActive()) With_AddInstance(inst);
    return true;
}

// The single-entry list {null}.
CInstance** NullList()
{
    return static_cast<CInstance**>(LX_ALLOC(sizeof(CInstance*)));
}

// Builds the visit list from n gathered instances: null first, then all but
// the last; self becomes the last. The gathered run is taken over.
int32_t StartList(WithIterator* it, CInstance** self, CInstance** other, CInstance** items, int32_t n)
{
    if (n <= 0) {
        if (items) LX_FREE(items);
        return 0;
    }
    auto* list = static_cast<CInstance**>(LX_ALLOC(sizeof(CInstance*) * static_cast<size_t>(n + 1)));
    if (!list) {
        LX_FREE(items);
        return 0;
    }
    memcpy(list + 1, items, sizeof(CInstance*) * static_cast<size_t>(n - 1));
    *self = items[n - 1];
    LX_FREE(items);
    it->list = list;
    it->cursor = list + n;
    *other = it->savedSelf;
    return n;
}
}  // namespace

CInstance** With_CollectObjectInstances(int32_t objectIndex, int32_t* count)
{
    With_ResetCollection();
    Object_ForEachInstance(objectIndex, CollectActive, nullptr);
    With_AddPendingRelinks(objectIndex);
    With_AddPendingActivations(objectIndex);
    const int32_t n = With_Count();
    CInstance** items = nullptr;
    if (n > 0) {
        items = static_cast<CInstance**>(LX_ALLOC(sizeof(CInstance*) * static_cast<size_t>(n)));
        if (items) With_CopyTo(items);
    }
    With_ResetCollection();
    *count = items ? n : 0;
    return items;
}

int32_t With_Begin(WithIterator* it, CInstance** self, CInstance** other, int32_t target)
{
    it->savedSelf = *self;
    it->savedOther = *other;
    it->list = nullptr;
    it->cursor = nullptr;
    if (target == -1 || target == -6) {
        it->list = NullList();
        it->cursor = it->list ? it->list + 1 : nullptr;
        *other = it->savedSelf;
        return 1;
    }
    if (target == -2) {
        it->list = NullList();
        it->cursor = it->list ? it->list + 1 : nullptr;
        *self = it->savedOther;
        *other = it->savedSelf;
        return 1;
    }
    if (target == -3) {
        Gathered g;
        Instance_ForEachInRoom(AddActive, &g);
        return StartList(it, self, other, g.items, g.count);
    }
    if (target >= 0 && target < 100000) {
        if (!Object_Exists(target)) return 0;
        int32_t n = 0;
        CInstance** items = With_CollectObjectInstances(target, &n);
        return StartList(it, self, other, items, n);
    }
    if (target >= 100000) {
        CInstance* inst = Instance_FindById(target);
        if (!inst || !inst->IsActive()) return 0;
        it->list = NullList();
        it->cursor = it->list ? it->list + 1 : nullptr;
        *other = it->savedSelf;
        *self = inst;
        return 1;
    }
    if (target == -4 || target == -5 || target == -7) return -1;
    return 0;
}

bool With_Next(WithIterator* it, CInstance** self)
{
    if (!it->list || it->cursor <= it->list) return false;
    --it->cursor;
    CInstance* inst = *it->cursor;
    if (!inst) return false;
    *self = inst;
    return true;
}

void With_End(WithIterator* it, CInstance** self, CInstance** other)
{
    if (it->list) LX_FREE(it->list);
    it->list = nullptr;
    it->cursor = nullptr;
    *self = it->savedSelf;
    *other = it->savedOther;
}

CInstance** With_CollectTargets(int32_t target, int32_t* count)
{
    *count = 0;
    if (target == -3) {
        Gathered g;
        Instance_ForEachInRoom(AddActive, &g);
        *count = g.count;
        return g.items;
    }
    if (target >= 0 && target < 100000) {
        if (!Object_Exists(target)) return nullptr;
        return With_CollectObjectInstances(target, count);
    }
    if (target >= 100000) {
        CInstance* inst = Instance_FindById(target);
        if (!inst || !inst->IsActive()) return nullptr;
        auto** list = static_cast<CInstance**>(LX_ALLOC(sizeof(CInstance*)));
        list[0] = inst;
        *count = 1;
        return list;
    }
    return nullptr;
}
