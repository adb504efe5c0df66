// Lists.
#include "library/ds/Ds_List.h"

#include <cstring>
#include <utility>

#include "library/ds/Ds_Text.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Random.h"
#include "runtime/Script_Error.h"

DsKindTable<CDS_List> g_DsLists;

namespace {
constexpr int32_t kListVersionEarlier = 301;
constexpr int32_t kListVersion = 302;
}  // namespace

void* CDS_List::operator new(size_t size) { return LX_ALLOC(size); }
void CDS_List::operator delete(void* p) { LX_FREE(p); }

CDS_List::~CDS_List()
{
    Clear();
    if (m_items) LX_FREE(m_items);
    m_items = nullptr;
    m_capacity = 0;
}

// Storage of `capacity` slots; new room reads as the number 0.
void CDS_List::GrowTo(int32_t capacity)
{
    if (capacity <= m_capacity) {
        m_capacity = capacity > m_capacity ? capacity : m_capacity;
        return;
    }
    RValue* items = static_cast<RValue*>(LX_REALLOC(m_items, sizeof(RValue) * size_t(capacity)));
    std::memset(items + m_capacity, 0, sizeof(RValue) * size_t(capacity - m_capacity));
    m_items = items;
    m_capacity = capacity;
}

void CDS_List::Add(const RValue* value)
{
    if (m_count >= m_capacity) {
        const int32_t step = m_capacity < 128 ? 16 : m_capacity / 8;
        GrowTo(m_count + step);
    }
    RValue* slot = &m_items[m_count];
    RValue_Free(slot);
    RValue_Copy(slot, value);
    ++m_count;
}

void CDS_List::Insert(int32_t position, const RValue* value)
{
    if (position < 0 || position > m_count) return;
    if (m_count >= m_capacity) GrowTo(m_count + 16);
    // The slot at count holds no reference, so the move up loses nothing.
    std::memmove(&m_items[position + 1], &m_items[position], sizeof(RValue) * size_t(m_count - position));
    RValue_Copy(&m_items[position], value);
    ++m_count;
}

void CDS_List::Delete(int32_t position)
{
    if (position < 0 || position >= m_count) return;
    RValue_Free(&m_items[position]);
    std::memmove(&m_items[position], &m_items[position + 1], sizeof(RValue) * size_t(m_count - position - 1));
    --m_count;
    RValue_InitReal(&m_items[m_count], 0.0);
}

void CDS_List::Replace(int32_t position, const RValue* value)
{
    if (position < 0 || position >= m_count) return;
    RValue* slot = &m_items[position];
    RValue_Free(slot);
    RValue_Copy(slot, value);
    slot->kind &= ~DS_MARK_BITS;
}

void CDS_List::Set(int32_t position, const RValue* value, RValue* out)
{
    if (position < 0) {
        Script_Error("DS_LIST index is negative (%d)\n", position);
        return;
    }
    if (position >= m_count) m_count = position + 1;
    if (m_count >= m_capacity) GrowTo(m_count + 16);
    RValue* slot = &m_items[position];
    if (out) {
        RValue_Copy(out, slot);
        out->kind &= ~DS_MARK_BITS;
    }
    // A copy first: the value may be this very slot.
    RValue copy;
    RValue_Copy(&copy, value);
    RValue_Free(slot);
    *slot = copy;
}

int32_t CDS_List::FindIndex(const RValue* value) const
{
    for (int32_t i = 0; i < m_count; ++i) {
        RValue plain = m_items[i];
        plain.kind &= ~DS_MARK_BITS;
        if (Ds_Compare(&plain, value) == 0) return i;
    }
    return -1;
}

void CDS_List::Clear()
{
    MutexLock lock(Ds_Mutex());
    // The count drops first: a nested destruction that reaches this list again
    // finds nothing left to destroy.
    const int32_t n = m_count;
    m_count = 0;
    for (int32_t i = 0; i < n; ++i) {
        Ds_ReleaseNested(&m_items[i]);
        RValue_InitReal(&m_items[i], 0.0);
    }
}

void CDS_List::CopyFrom(const CDS_List* source)
{
    if (!source) {
        Clear();
        return;
    }
    if (source == this) return;
    const int32_t oldCount = m_count;
    for (int32_t i = 0; i < oldCount; ++i) RValue_Release(&m_items[i]);
    GrowTo(source->m_capacity);
    for (int32_t i = oldCount; i < m_capacity; ++i) RValue_Release(&m_items[i]);
    m_count = source->m_count;
    for (int32_t i = 0; i < source->m_capacity; ++i) RValue_Copy(&m_items[i], &source->m_items[i]);
    // Any slots past the source's capacity (kept from a larger list) were
    // released above and own nothing.
}

void CDS_List::Sort(bool ascending)
{
    for (int32_t i = 1; i < m_count; ++i) {
        for (int32_t j = i; j >= 1; --j) {
            RValue a = m_items[j - 1], b = m_items[j];
            a.kind &= ~DS_MARK_BITS;
            b.kind &= ~DS_MARK_BITS;
            const int c = Ds_Compare(&a, &b);
            if (ascending ? c <= 0 : c > 0) break;
            std::swap(m_items[j - 1], m_items[j]);
        }
    }
}

void CDS_List::Shuffle()
{
    for (int64_t round = 0; round < int64_t(m_count) * 8; ++round) {
        const uint32_t a = Random_Int(m_count);
        const uint32_t b = Random_Int(m_count);
        std::swap(m_items[a], m_items[b]);
    }
}

void CDS_List::Visit(DsValueVisitor visit)
{
    for (int32_t i = 0; i < m_count; ++i) visit(&m_items[i]);
}

char* CDS_List::WriteToText() const
{
    CStream s;
    s.WriteInt32(kListVersion);
    s.WriteInt32(m_count);
    for (int32_t i = 0; i < m_count; ++i) DsStream_WriteValue(&s, &m_items[i]);
    return DsStream_ToText(&s);
}

bool CDS_List::ReadFromText(const char* text, bool legacy)
{
    CStream s;
    DsStream_FromText(&s, text);
    const int32_t version = s.ReadInt32();
    if (version != kListVersion && version != kListVersionEarlier) return false;
    Clear();
    const DsValueLayout layout = DsStream_LayoutFor(version, kListVersionEarlier, legacy);
    const int32_t count = s.ReadInt32();
    if (!DsStream_CountFits(&s, count, layout)) {
        DsStream_ReportDamaged("list");
        return false;
    }
    GrowTo(count);
    for (int32_t i = 0; i < count; ++i) {
        RValue_Release(&m_items[i]);
        m_count = i + 1;
        if (!DsStream_ReadValue(&m_items[i], &s, layout)) {
            DsStream_ReportDamaged("list");
            Clear();
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------ by id

CDS_List* DsList_Get(int32_t id)
{
    CDS_List* l = g_DsLists.Get(id);
    if (!l) Ds_ReportBadIndex();
    return l;
}

int32_t DsList_NewIndex() { return g_DsLists.Add(new CDS_List()); }

void DsList_Destroy(int32_t id)
{
    CDS_List* l = g_DsLists.Get(id);
    if (!l) return;
    // The slot empties first, so a mark that leads back here finds it gone.
    g_DsLists.Release(id);
    delete l;
}

// ------------------------------------------------------------ native code

int32_t DsList_CreateIndex() { return DsList_NewIndex(); }

void DsList_AddInt64(int32_t list, int64_t value)
{
    CDS_List* l = DsList_Get(list);
    if (!l) return;
    RValue v;
    RValue_InitInt64(&v, value);
    l->Add(&v);
}

void DsList_AddMap(int32_t list, int32_t map)
{
    CDS_List* l = DsList_Get(list);
    if (!l) return;
    RValue v;
    RValue_InitReal(&v, map);
    l->Add(&v);
    l->m_items[l->m_count - 1].kind |= DS_MARK_MAP;
}

void DsList_Clear(int32_t list)
{
    if (CDS_List* l = DsList_Get(list)) l->Clear();
}
