// The shared frame of the data-structure kinds.
#include "library/ds/Ds_Main.h"

#include <cstring>

#include "library/ds/Ds_Grid.h"
#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Map.h"
#include "library/ds/Ds_Priority.h"
#include "library/ds/Ds_Queue.h"
#include "library/ds/Ds_Stack.h"
#include "runtime/Error_Report.h"
#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Value_Convert.h"

double g_DsPrecision = 1e-08;

int Ds_Compare(const RValue* a, const RValue* b) { return RValue_Compare(a, b, g_DsPrecision, false); }

Mutex& Ds_Mutex()
{
    static Mutex* s_mutex = new Mutex("DsMutex");
    return *s_mutex;
}

// ------------------------------------------------------------ id tables

int32_t DsKindTableBase::NewIndex()
{
    // Slots below firstFree are all taken: a run of creations costs no rescan.
    for (int32_t i = firstFree; i < count; ++i)
        if (!slots[i]) {
            firstFree = i + 1;
            return i;
        }
    if (count >= capacity) {
        const int32_t newCapacity = count + 16;
        void** grown = static_cast<void**>(LX_REALLOC(slots, sizeof(void*) * size_t(newCapacity)));
        std::memset(grown + capacity, 0, sizeof(void*) * size_t(newCapacity - capacity));
        slots = grown;
        capacity = newCapacity;
    }
    firstFree = count + 1;
    return count++;
}

int32_t DsKindTableBase::LiveCount() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if (slots[i]) ++n;
    return n;
}

void DsKindTableBase::Reset()
{
    if (slots) LX_FREE(slots);
    slots = nullptr;
    count = 0;
    capacity = 0;
    firstFree = 0;
}

void Ds_ReportBadIndex() { Error_ReportRuntime(kDsBadIndexText, false); }

// ------------------------------------------------------------ nested destruction

namespace {
// Depth of nested destruction now running: a structure marked into itself
// (directly or through others) would otherwise recurse without end.
int s_nestedDepth = 0;
constexpr int kMaxNestedDepth = 1000;
}  // namespace

void Ds_ReleaseNested(RValue* v)
{
    const uint32_t marks = v->kind & DS_MARK_BITS;
    if (marks) {
        MutexLock lock(Ds_Mutex());
        RValue plain = *v;
        plain.kind &= MASK_KIND_RVALUE;
        const int32_t id = RValue_GetInt32(&plain);
        if (s_nestedDepth < kMaxNestedDepth) {
            ++s_nestedDepth;
            if (marks & DS_MARK_MAP) {
                DsMap_DestroyNested(id);
            } else if (CDS_List* list = g_DsLists.Get(id)) {
                // The slot is emptied before the list is destroyed, so a mark
                // that leads back to this list finds it gone.
                g_DsLists.Release(id);
                delete list;
            }
            --s_nestedDepth;
        }
        v->kind &= 0x0000FFFFu;
    }
    RValue_Free(v);
    RValue_SetUndefined(v);
}

bool Ds_Exists(int32_t id, int32_t type)
{
    MutexLock lock(Ds_Mutex());
    switch (type) {
    case eDsType_Map: return DsMap_IsLive(id);
    case eDsType_List: return g_DsLists.Get(id) != nullptr;
    case eDsType_Stack: return g_DsStacks.Get(id) != nullptr;
    case eDsType_Queue: return g_DsQueues.Get(id) != nullptr;
    case eDsType_Grid: return DsGrid_IsLive(id);
    case eDsType_Priority: return g_DsPriorities.Get(id) != nullptr;
    default: return false;
    }
}

// ------------------------------------------------------------ collector visits

void Ds_VisitAll(DsValueVisitor visit)
{
    MutexLock lock(Ds_Mutex());
    for (int32_t i = 0; i < g_DsLists.count; ++i)
        if (CDS_List* l = g_DsLists.Get(i)) l->Visit(visit);
    DsMap_VisitAll(visit);
    DsGrid_VisitAll(visit);
    for (int32_t i = 0; i < g_DsStacks.count; ++i)
        if (CDS_Stack* s = g_DsStacks.Get(i)) s->Visit(visit);
    for (int32_t i = 0; i < g_DsQueues.count; ++i)
        if (CDS_Queue* q = g_DsQueues.Get(i)) q->Visit(visit);
    for (int32_t i = 0; i < g_DsPriorities.count; ++i)
        if (CDS_Priority* p = g_DsPriorities.Get(i)) p->Visit(visit);
}

// ------------------------------------------------------------ collector walks

namespace {
// The collector's visit for the walk in progress. Walks run under "DsMutex",
// one at a time, so one slot serves every kind.
GCValueVisit s_gcVisit = nullptr;
void* s_gcContext = nullptr;

void ForwardToCollector(RValue* value) { s_gcVisit(value, s_gcContext); }

template <class T>
void WalkTable(DsKindTable<T>& table, GCValueVisit visit, void* context)
{
    MutexLock lock(Ds_Mutex());
    s_gcVisit = visit;
    s_gcContext = context;
    for (int32_t i = 0; i < table.count; ++i)
        if (T* s = table.Get(i)) s->Visit(ForwardToCollector);
}

void WalkLists(GCValueVisit visit, void* context) { WalkTable(g_DsLists, visit, context); }
void WalkStacks(GCValueVisit visit, void* context) { WalkTable(g_DsStacks, visit, context); }
void WalkQueues(GCValueVisit visit, void* context) { WalkTable(g_DsQueues, visit, context); }
void WalkPriorities(GCValueVisit visit, void* context) { WalkTable(g_DsPriorities, visit, context); }

void WalkMaps(GCValueVisit visit, void* context)
{
    MutexLock lock(Ds_Mutex());
    s_gcVisit = visit;
    s_gcContext = context;
    DsMap_VisitAll(ForwardToCollector);
}

void WalkGrids(GCValueVisit visit, void* context)
{
    MutexLock lock(Ds_Mutex());
    s_gcVisit = visit;
    s_gcContext = context;
    DsGrid_VisitAll(ForwardToCollector);
}

void InstallCollectorWalks()
{
    GC_RegisterDsWalk(GC_DS_MAP, WalkMaps);
    GC_RegisterDsWalk(GC_DS_LIST, WalkLists);
    GC_RegisterDsWalk(GC_DS_STACK, WalkStacks);
    GC_RegisterDsWalk(GC_DS_QUEUE, WalkQueues);
    GC_RegisterDsWalk(GC_DS_GRID, WalkGrids);
    GC_RegisterDsWalk(GC_DS_PRIORITY, WalkPriorities);
}
}  // namespace

// Installed at every call: each install only sets the six walks again, so a
// walk replaced since the last is put back.
void Ds_InstallCollectorWalks() { InstallCollectorWalks(); }

int DsList_LiveCount() { return g_DsLists.LiveCount(); }
int DsStack_LiveCount() { return g_DsStacks.LiveCount(); }
int DsQueue_LiveCount() { return g_DsQueues.LiveCount(); }
int DsPriority_LiveCount() { return g_DsPriorities.LiveCount(); }

// ------------------------------------------------------------ shutdown

namespace {
template <class T>
void DeleteAll(DsKindTable<T>& table)
{
    for (int32_t i = 0; i < table.count; ++i) {
        T* s = table.Get(i);
        table.Release(i);
        delete s;
    }
    table.Reset();
}
}  // namespace

void Ds_Shutdown()
{
    MutexLock lock(Ds_Mutex());
    DsMap_Shutdown();
    // Lists one by one through their destroy, which also destroys what their
    // elements mark; slots emptied by a nested destruction are skipped.
    for (int32_t i = 0; i < g_DsLists.count; ++i) DsList_Destroy(i);
    g_DsLists.Reset();
    DeleteAll(g_DsStacks);
    DeleteAll(g_DsQueues);
    DsGrid_Shutdown();
    DeleteAll(g_DsPriorities);
}

void Ds_FreeAll() { Ds_Shutdown(); }

// The pairs are key and text, one after the other.
int DsMap_CreateFromPairs(int pairCount, const char* const* pairs)
{
    CDS_Map* map = new CDS_Map();
    for (int i = 0; i < pairCount; ++i) map->AddNamed(pairs[2 * i], 0.0, pairs[2 * i + 1]);
    MutexLock lock(Ds_Mutex());
    return g_DsMaps.Add(map);
}
