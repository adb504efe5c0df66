#include "net/Debug_Values.h"

#include "library/ds/Ds_Grid.h"
#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/ds/Ds_Priority.h"
#include "library/ds/Ds_Queue.h"
#include "library/ds/Ds_Stack.h"
#include "net/Debug_Handles.h"
#include "net/Debug_Wire.h"
#include "runtime/Console.h"
#include "runtime/Mutex.h"
#include "runtime/RValue.h"

namespace {
constexpr int32_t kWindow = 50;
constexpr int64_t kWholeGridCells = 400;

enum : uint32_t { kDsList = 0, kDsMap = 1, kDsStack = 2, kDsQueue = 3, kDsPriority = 4, kDsGrid = 5 };

void WriteList(IBuffer* reply, CDS_List* list, int32_t start)
{
    const int32_t count = Debug_WriteRange(reply, list->Size(), start);
    const int32_t first = start < 0 ? 0 : start;
    for (int32_t i = 0; i < count; ++i) Debug_WriteValue(reply, list->GetItem(first + i));
}

void WriteStack(IBuffer* reply, CDS_Stack* stack, int32_t start)
{
    const int32_t count = Debug_WriteRange(reply, stack->m_count, start);
    const int32_t top = stack->m_count - 1 - (start < 0 ? 0 : start);
    for (int32_t i = 0; i < count; ++i) Debug_WriteValue(reply, &stack->m_items[top - i]);
}

void WriteQueue(IBuffer* reply, CDS_Queue* queue, int32_t start)
{
    const int32_t count = Debug_WriteRange(reply, queue->Size(), start);
    const int32_t first = queue->m_head + (start < 0 ? 0 : start);
    for (int32_t i = 0; i < count; ++i) Debug_WriteValue(reply, &queue->m_items[first + i]);
}

// The map's entries in iteration order, from `start` on; a walk that runs out
// first reports each missing pair.
void WriteMap(IBuffer* reply, CDS_Map* map, int32_t start)
{
    MutexLock lock(Ds_Mutex());
    const int32_t count = Debug_WriteRange(reply, map->Size(), start);
    const int32_t first = start < 0 ? 0 : start;
    int32_t seen = 0, written = 0;
    map->ForEachEntry([&](CDS_MapEntry* e) {
        if (seen++ < first) return true;
        if (written >= count) return false;
        Debug_WriteValue(reply, &e->key);
        Debug_WriteValue(reply, &e->value);
        return ++written < count;
    });
    for (; written < count; ++written)
        g_DebugConsole->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", map->Size(), start, count);
}

// A priority as a number without the conversion errors of scripts.
double PriorityNumber(const RValue* p)
{
    switch (p->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return p->val;
    case VALUE_INT32: return p->v32;
    case VALUE_INT64: return double(p->v64);
    default: return 0;
    }
}

void WritePriority(IBuffer* reply, CDS_Priority* queue, int32_t start)
{
    const int32_t count = Debug_WriteRange(reply, queue->m_count, start);
    const int32_t first = start < 0 ? 0 : start;
    for (int32_t i = first; i < first + count; ++i) {
        Debug_WriteValue(reply, &queue->m_values[i]);
        Debug_WriteF64(reply, PriorityNumber(&queue->m_priorities[i]));
    }
}

CDS_MapEntry* MapEntryAt(CDS_Map* map, int32_t position)
{
    CDS_MapEntry* found = nullptr;
    int32_t seen = 0;
    map->ForEachEntry([&](CDS_MapEntry* e) {
        if (seen++ == position) found = e;
        return found == nullptr;
    });
    return found;
}

void WriteGrid(IBuffer* reply, CDS_Grid* grid, int32_t start)
{
    const int32_t w = grid->m_width, h = grid->m_height;
    Debug_WriteU32(reply, uint32_t(w));
    Debug_WriteU32(reply, uint32_t(h));
    int32_t first = start, columns = 1;
    if (start < 0) {
        first = 0;
        columns = int64_t(w) * h <= kWholeGridCells ? w : 0;
    } else if (start >= w) {
        columns = 0;  // no such column: nothing to send
    }
    Debug_WriteU32(reply, uint32_t(columns));
    for (int32_t x = first; x < first + columns; ++x)
        for (int32_t y = 0; y < h; ++y) Debug_WriteValue(reply, grid->Cell(x, y));
}

// The element a set targets, or null when the position is outside the structure.
RValue* ElementAt(uint32_t kind, int32_t id, int32_t position, int32_t second)
{
    switch (kind) {
    case kDsList: {
        CDS_List* l = g_DsLists.Get(id);
        return l ? l->GetItem(position) : nullptr;
    }
    case kDsStack: {
        CDS_Stack* s = g_DsStacks.Get(id);
        return s && position >= 0 && position < s->m_count ? &s->m_items[s->m_count - 1 - position] : nullptr;
    }
    case kDsQueue: {
        CDS_Queue* q = g_DsQueues.Get(id);
        return q && position >= 0 && position < q->Size() ? &q->m_items[q->m_head + position] : nullptr;
    }
    case kDsMap: {
        CDS_Map* m = g_DsMaps.Get(id);
        CDS_MapEntry* e = m && position >= 0 && position < m->Size() ? MapEntryAt(m, position) : nullptr;
        return e ? &e->value : nullptr;
    }
    case kDsPriority: {
        CDS_Priority* p = g_DsPriorities.Get(id);
        return p && position >= 0 && position < p->m_count ? &p->m_values[position] : nullptr;
    }
    case kDsGrid: {
        CDS_Grid* g = g_DsGrids.Get(id);
        return g && g->Inside(position, second) ? g->Cell(position, second) : nullptr;
    }
    default: return nullptr;
    }
}
}  // namespace

void Debug_WriteValue(IBuffer* reply, const RValue* value)
{
    Debug_WriteU32(reply, value->kind);
    switch (value->kind & 0x0FFFFFFFu) {
    case VALUE_REAL:
    case VALUE_BOOL: Debug_WriteF64(reply, value->val); break;
    case VALUE_STRING: Debug_WriteString(reply, RValue_GetStringText(value)); break;
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT: Debug_WriteU64(reply, Debug_HandleOf(value)); break;
    case VALUE_INT32: Debug_WriteS32(reply, value->v32); break;
    case VALUE_INT64: Debug_WriteU64(reply, uint64_t(value->v64)); break;
    default: break;
    }
}

int32_t Debug_WriteRange(IBuffer* reply, int32_t size, int32_t start)
{
    Debug_WriteU32(reply, uint32_t(size));
    int32_t count;
    if (start < 0) {
        count = size < kWindow ? size : 0;
    } else {
        count = size - start < kWindow ? size - start : kWindow;
    }
    Debug_WriteU32(reply, uint32_t(count));
    return count;
}

void Debug_WriteDsContents(IBuffer* reply, uint32_t kind, int32_t id, int32_t start)
{
    CDS_List* list = kind == kDsList ? g_DsLists.Get(id) : nullptr;
    CDS_Stack* stack = kind == kDsStack ? g_DsStacks.Get(id) : nullptr;
    CDS_Queue* queue = kind == kDsQueue ? g_DsQueues.Get(id) : nullptr;
    CDS_Grid* grid = kind == kDsGrid ? g_DsGrids.Get(id) : nullptr;
    CDS_Map* map = kind == kDsMap ? g_DsMaps.Get(id) : nullptr;
    CDS_Priority* priority = kind == kDsPriority ? g_DsPriorities.Get(id) : nullptr;
    if (map) return WriteMap(reply, map, start);
    if (priority) return WritePriority(reply, priority, start);
    if (list) return WriteList(reply, list, start);
    if (stack) return WriteStack(reply, stack, start);
    if (queue) return WriteQueue(reply, queue, start);
    if (grid) return WriteGrid(reply, grid, start);
    Debug_WriteU32(reply, 0xFFFFFFFFu);
}

bool Debug_SetElement(uint32_t kind, int32_t id, int32_t position, int32_t second, const RValue* value)
{
    // A map's entries may be reached from other threads (asynchronous events).
    MutexLock lock(Ds_Mutex());
    RValue* element = ElementAt(kind, id, position, second);
    if (!element) return false;
    if (kind == kDsGrid) {
        g_DsGrids.Get(id)->SetCell(position, second, value);
        return true;
    }
    RValue_Free(element);
    RValue_Copy(element, value);
    return true;
}
