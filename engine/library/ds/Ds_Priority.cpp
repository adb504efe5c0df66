// Priority queues.
#include "library/ds/Ds_Priority.h"

#include <cstring>

#include "library/ds/Ds_Text.h"
#include "runtime/MemoryManager.h"

DsKindTable<CDS_Priority> g_DsPriorities;

namespace {
constexpr int32_t kPriorityVersionEarlier = 501;
constexpr int32_t kPriorityVersion = 502;

RValue* GrowValues(RValue* items, int32_t oldCapacity, int32_t capacity)
{
    RValue* grown = static_cast<RValue*>(LX_REALLOC(items, sizeof(RValue) * size_t(capacity)));
    if (capacity > oldCapacity)
        std::memset(grown + oldCapacity, 0, sizeof(RValue) * size_t(capacity - oldCapacity));
    return grown;
}
}  // namespace

void* CDS_Priority::operator new(size_t size) { return LX_ALLOC(size); }
void CDS_Priority::operator delete(void* p) { LX_FREE(p); }

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::GrowTo(int32_t capacity)
{
    if (capacity <= m_valueCapacity) return;
    m_values = GrowValues(m_values, m_valueCapacity, capacity);
    m_priorities = GrowValues(m_priorities, m_priorityCapacity, capacity);
    m_valueCapacity = capacity;
    m_priorityCapacity = capacity;
}

void CDS_Priority::Add(const RValue* value, const RValue* priority)
{
    if (m_count >= m_valueCapacity) GrowTo(m_count + 16);
    RValue v, p;
    RValue_Copy(&v, value);
    RValue_Copy(&p, priority);
    RValue_Free(&m_values[m_count]);
    RValue_Free(&m_priorities[m_count]);
    m_values[m_count] = v;
    m_priorities[m_count] = p;
    ++m_count;
}

// Position of the highest (sign 1) or lowest (sign -1) priority; the lowest
// position wins among equals. -1 when empty.
int32_t CDS_Priority::Best(int sign) const
{
    if (m_count <= 0) return -1;
    int32_t best = 0;
    for (int32_t i = 1; i < m_count; ++i)
        if (Ds_Compare(&m_priorities[i], &m_priorities[best]) * sign > 0) best = i;
    return best;
}

RValue* CDS_Priority::FindMax() const
{
    const int32_t i = Best(1);
    return i < 0 ? nullptr : &m_values[i];
}

RValue* CDS_Priority::FindMin() const
{
    const int32_t i = Best(-1);
    return i < 0 ? nullptr : &m_values[i];
}

bool CDS_Priority::DeleteBest(int sign, RValue* out)
{
    const int32_t i = Best(sign);
    if (i < 0) return false;
    if (out) RValue_Copy(out, &m_values[i]);
    RValue_Free(&m_values[i]);
    RValue_Free(&m_priorities[i]);
    const int32_t last = m_count - 1;
    // A plain move of the newest entry into the hole; the vacated slots
    // become numbers so that they are not released twice.
    if (i != last) {
        m_values[i] = m_values[last];
        m_priorities[i] = m_priorities[last];
    }
    RValue_InitReal(&m_values[last], 0.0);
    RValue_InitReal(&m_priorities[last], 0.0);
    m_count = last;
    return true;
}

bool CDS_Priority::DeleteMax(RValue* out) { return DeleteBest(1, out); }
bool CDS_Priority::DeleteMin(RValue* out) { return DeleteBest(-1, out); }

int32_t CDS_Priority::Find(const RValue* value) const
{
    for (int32_t i = 0; i < m_count; ++i)
        if (Ds_Compare(&m_values[i], value) == 0) return i;
    return -1;
}

void CDS_Priority::DeleteValue(const RValue* value)
{
    const int32_t i = Find(value);
    if (i < 0) return;
    const int32_t last = m_count - 1;
    RValue_Free(&m_values[i]);
    RValue_Free(&m_priorities[i]);
    if (i != last) {
        RValue_Copy(&m_values[i], &m_values[last]);
        RValue_Copy(&m_priorities[i], &m_priorities[last]);
    } else {
        RValue_InitReal(&m_values[i], 0.0);
        RValue_InitReal(&m_priorities[i], 0.0);
    }
    m_count = last;
}

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority)
{
    const int32_t i = Find(value);
    if (i < 0) return;
    RValue copy;
    RValue_Copy(&copy, priority);
    RValue_Free(&m_priorities[i]);
    m_priorities[i] = copy;
}

RValue* CDS_Priority::FindPriority(const RValue* value) const
{
    const int32_t i = Find(value);
    return i < 0 ? nullptr : &m_priorities[i];
}

void CDS_Priority::Clear()
{
    for (int32_t i = 0; i < m_valueCapacity; ++i) RValue_Free(&m_values[i]);
    for (int32_t i = 0; i < m_priorityCapacity; ++i) RValue_Free(&m_priorities[i]);
    if (m_values) LX_FREE(m_values);
    if (m_priorities) LX_FREE(m_priorities);
    m_values = m_priorities = nullptr;
    m_count = m_valueCapacity = m_priorityCapacity = 0;
}

void CDS_Priority::CopyFrom(const CDS_Priority* source)
{
    if (!source) {
        Clear();
        return;
    }
    if (source == this) return;
    Clear();
    GrowTo(source->m_valueCapacity);
    m_count = source->m_count;
    for (int32_t i = 0; i < source->m_valueCapacity; ++i) {
        RValue_Copy(&m_values[i], &source->m_values[i]);
        RValue_Copy(&m_priorities[i], &source->m_priorities[i]);
    }
}

void CDS_Priority::Visit(DsValueVisitor visit)
{
    for (int32_t i = 0; i < m_valueCapacity; ++i) visit(&m_values[i]);
    for (int32_t i = 0; i < m_priorityCapacity; ++i) visit(&m_priorities[i]);
}

char* CDS_Priority::WriteToText() const
{
    CStream s;
    s.WriteInt32(kPriorityVersion);
    s.WriteInt32(m_count);
    for (int32_t i = 0; i < m_count; ++i) DsStream_WriteValue(&s, &m_priorities[i]);
    for (int32_t i = 0; i < m_count; ++i) DsStream_WriteValue(&s, &m_values[i]);
    return DsStream_ToText(&s);
}

bool CDS_Priority::ReadFromText(const char* text, bool legacy)
{
    CStream s;
    DsStream_FromText(&s, text);
    const int32_t version = s.ReadInt32();
    if (version != kPriorityVersion && version != kPriorityVersionEarlier) return false;
    Clear();
    const DsValueLayout layout = DsStream_LayoutFor(version, kPriorityVersionEarlier, legacy);
    const int32_t count = s.ReadInt32();
    if (!DsStream_CountFits(&s, int64_t(count) * 2, layout)) {
        DsStream_ReportDamaged("priority");
        return false;
    }
    GrowTo(count);
    m_count = count;
    bool ok = true;
    for (int32_t i = 0; i < count && ok; ++i) ok = DsStream_ReadValue(&m_priorities[i], &s, layout);
    for (int32_t i = 0; i < count && ok; ++i) ok = DsStream_ReadValue(&m_values[i], &s, layout);
    if (!ok) {
        DsStream_ReportDamaged("priority");
        Clear();
    }
    return ok;
}

CDS_Priority** Ds_PriorityTable(int32_t* count)
{
    if (count) *count = g_DsPriorities.count;
    return reinterpret_cast<CDS_Priority**>(g_DsPriorities.slots);
}
