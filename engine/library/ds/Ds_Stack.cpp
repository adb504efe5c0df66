// Stacks.
#include "library/ds/Ds_Stack.h"

#include <cstring>

#include "library/ds/Ds_Text.h"
#include "runtime/MemoryManager.h"

DsKindTable<CDS_Stack> g_DsStacks;

namespace {
constexpr int32_t kStackVersionEarlier = 101;
constexpr int32_t kStackVersion = 102;

// Reallocates a value array to `capacity` slots; new room reads as the number 0.
RValue* GrowValues(RValue* items, int32_t oldCapacity, int32_t capacity)
{
    RValue* grown = static_cast<RValue*>(LX_REALLOC(items, sizeof(RValue) * size_t(capacity)));
    if (capacity > oldCapacity)
        std::memset(grown + oldCapacity, 0, sizeof(RValue) * size_t(capacity - oldCapacity));
    return grown;
}
}  // namespace

void* CDS_Stack::operator new(size_t size) { return LX_ALLOC(size); }
void CDS_Stack::operator delete(void* p) { LX_FREE(p); }

CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack::Push(const RValue* value)
{
    if (m_count >= m_capacity) {
        m_items = GrowValues(m_items, m_capacity, m_count + 16);
        m_capacity = m_count + 16;
    }
    RValue* slot = &m_items[m_count];
    RValue copy;
    RValue_Copy(&copy, value);
    RValue_Free(slot);
    *slot = copy;
    ++m_count;
}

RValue* CDS_Stack::Pop()
{
    if (m_count <= 0) return nullptr;
    --m_count;
    return &m_items[m_count];
}

void CDS_Stack::Clear()
{
    // Popped items still hold their references until overwritten.
    for (int32_t i = 0; i < m_capacity; ++i) RValue_Free(&m_items[i]);
    if (m_items) LX_FREE(m_items);
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
}

void CDS_Stack::CopyFrom(const CDS_Stack* source)
{
    if (!source) {
        Clear();
        return;
    }
    if (source == this) return;
    for (int32_t i = 0; i < m_capacity; ++i) RValue_Release(&m_items[i]);
    if (source->m_capacity > m_capacity) m_items = GrowValues(m_items, m_capacity, source->m_capacity);
    m_capacity = source->m_capacity > m_capacity ? source->m_capacity : m_capacity;
    m_count = source->m_count;
    for (int32_t i = 0; i < source->m_capacity; ++i) RValue_Copy(&m_items[i], &source->m_items[i]);
}

void CDS_Stack::Visit(DsValueVisitor visit)
{
    for (int32_t i = 0; i < m_count; ++i) visit(&m_items[i]);
}

char* CDS_Stack::WriteToText() const
{
    CStream s;
    s.WriteInt32(kStackVersion);
    s.WriteInt32(m_count);
    for (int32_t i = 0; i < m_count; ++i) DsStream_WriteValue(&s, &m_items[i]);
    return DsStream_ToText(&s);
}

bool CDS_Stack::ReadFromText(const char* text, bool legacy)
{
    CStream s;
    DsStream_FromText(&s, text);
    const int32_t version = s.ReadInt32();
    if (version != kStackVersion && version != kStackVersionEarlier) return false;
    Clear();
    const DsValueLayout layout = DsStream_LayoutFor(version, kStackVersionEarlier, legacy);
    const int32_t count = s.ReadInt32();
    if (!DsStream_CountFits(&s, count, layout)) {
        DsStream_ReportDamaged("stack");
        return false;
    }
    if (count > 0) {
        m_items = GrowValues(nullptr, 0, count);
        m_capacity = count;
    }
    for (int32_t i = 0; i < count; ++i) {
        m_count = i + 1;
        if (!DsStream_ReadValue(&m_items[i], &s, layout)) {
            DsStream_ReportDamaged("stack");
            Clear();
            return false;
        }
    }
    return true;
}

int32_t DsStack_NewIndex() { return g_DsStacks.Add(new CDS_Stack()); }

CDS_Stack** Ds_StackTable(int32_t* count)
{
    if (count) *count = g_DsStacks.count;
    return reinterpret_cast<CDS_Stack**>(g_DsStacks.slots);
}
