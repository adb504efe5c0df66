// First-in first-out queues.
#include "library/ds/Ds_Queue.h"

#include <cstring>

#include "library/ds/Ds_Text.h"
#include "runtime/MemoryManager.h"

DsKindTable<CDS_Queue> g_DsQueues;

namespace {
constexpr int32_t kQueueVersionEarlier = 201;
constexpr int32_t kQueueVersion = 202;
// The move to the front waits until this many items have been dequeued.
constexpr int32_t kQueueCompactFrom = 16;
}  // namespace

void* CDS_Queue::operator new(size_t size) { return LX_ALLOC(size); }
void CDS_Queue::operator delete(void* p) { LX_FREE(p); }

CDS_Queue::~CDS_Queue()
{
    Clear();
    if (m_items) LX_FREE(m_items);
}

// Capacity of `capacity` slots; slots beyond the old capacity own nothing.
void CDS_Queue::Reserve(int32_t capacity)
{
    if (capacity > m_allocated) {
        RValue* grown = static_cast<RValue*>(LX_REALLOC(m_items, sizeof(RValue) * size_t(capacity)));
        std::memset(grown + m_allocated, 0, sizeof(RValue) * size_t(capacity - m_allocated));
        m_items = grown;
        m_allocated = capacity;
    }
    m_capacity = capacity;
}

void CDS_Queue::Enqueue(const RValue* value)
{
    if (m_tail >= m_capacity) Reserve(m_tail + 16);
    RValue* slot = &m_items[m_tail];
    RValue copy;
    RValue_Copy(&copy, value);
    RValue_Free(slot);
    *slot = copy;
    ++m_tail;
}

RValue* CDS_Queue::Dequeue()
{
    if (m_head == m_tail) return nullptr;
    RValue* result = &m_items[m_head];
    ++m_head;
    if (m_head > kQueueCompactFrom && m_head > m_tail / 2) {
        // Live items move to the front. The dequeued item lies at or past the
        // new tail, so it is not overwritten and stays valid.
        const int32_t live = m_tail - m_head;
        for (int32_t i = 0; i < live; ++i) {
            RValue copy;
            RValue_Copy(&copy, &m_items[m_head + i]);
            RValue_Free(&m_items[i]);
            m_items[i] = copy;
        }
        m_tail = live;
        m_head = 0;
    }
    return result;
}

void CDS_Queue::Clear()
{
    for (int32_t i = 0; i < m_allocated; ++i) RValue_Release(&m_items[i]);
    for (int32_t i = 0; i < m_allocated; ++i) RValue_InitReal(&m_items[i], 0.0);
    m_head = 0;
    m_tail = 0;
    m_capacity = 0;
}

void CDS_Queue::CopyFrom(const CDS_Queue* source)
{
    if (!source) {
        Clear();
        return;
    }
    if (source == this) return;
    Clear();
    Reserve(source->m_capacity);
    m_head = source->m_head;
    m_tail = source->m_tail;
    for (int32_t i = 0; i < source->m_capacity; ++i) RValue_Copy(&m_items[i], &source->m_items[i]);
}

void CDS_Queue::Visit(DsValueVisitor visit)
{
    for (int32_t i = 0; i < m_capacity; ++i) visit(&m_items[i]);
}

char* CDS_Queue::WriteToText() const
{
    CStream s;
    s.WriteInt32(kQueueVersion);
    s.WriteInt32(m_tail);
    s.WriteInt32(m_head);
    s.WriteInt32(m_capacity);
    for (int32_t i = 0; i < m_capacity; ++i) DsStream_WriteValue(&s, &m_items[i]);
    return DsStream_ToText(&s);
}

bool CDS_Queue::ReadFromText(const char* text, bool legacy)
{
    CStream s;
    DsStream_FromText(&s, text);
    const int32_t version = s.ReadInt32();
    if (version != kQueueVersion && version != kQueueVersionEarlier) return false;
    Clear();
    const DsValueLayout layout = DsStream_LayoutFor(version, kQueueVersionEarlier, legacy);
    const int32_t tail = s.ReadInt32();
    const int32_t head = s.ReadInt32();
    const int32_t capacity = s.ReadInt32();
    // The live range must lie inside the slots the text holds.
    if (!DsStream_CountFits(&s, capacity, layout) || head < 0 || head > tail || tail > capacity) {
        DsStream_ReportDamaged("queue");
        return false;
    }
    Reserve(capacity);
    for (int32_t i = 0; i < capacity; ++i) {
        if (!DsStream_ReadValue(&m_items[i], &s, layout)) {
            DsStream_ReportDamaged("queue");
            Clear();
            return false;
        }
    }
    m_head = head;
    m_tail = tail;
    return true;
}

CDS_Queue** Ds_QueueTable(int32_t* count)
{
    if (count) *count = g_DsQueues.count;
    return reinterpret_cast<CDS_Queue**>(g_DsQueues.slots);
}

void DsQueue_Clear(int32_t id)
{
    if (id < 0) return;
    if (CDS_Queue* q = g_DsQueues.Get(id)) q->Clear();
    else Ds_ReportBadIndex();
}

// ------------------------------------------------------------ native code

int32_t DsQueue_Create() { return g_DsQueues.Add(new CDS_Queue()); }

int32_t DsQueue_Size(int32_t queue)
{
    if (queue < 0) return 0;
    CDS_Queue* q = g_DsQueues.Get(queue);
    if (!q) {
        Ds_ReportBadIndex();
        return 0;
    }
    return q->Size();
}

void DsQueue_Enqueue(int32_t queue, int32_t count, const DsQueueItem* items)
{
    if (queue < 0) return;
    CDS_Queue* q = g_DsQueues.Get(queue);
    if (!q) return Ds_ReportBadIndex();
    for (int32_t i = 0; i < count; ++i) {
        RValue v;
        if (items[i].pointer) RValue_InitPtr(&v, items[i].pointer);
        else RValue_InitReal(&v, items[i].real);
        q->Enqueue(&v);
    }
}

void DsQueue_Dequeue(int32_t queue, RValue* out)
{
    if (queue < 0) return;
    CDS_Queue* q = g_DsQueues.Get(queue);
    if (!q) return Ds_ReportBadIndex();
    if (RValue* v = q->Dequeue()) {
        RValue_Free(out);
        RValue_Copy(out, v);
    }
}
