#pragma once
// Lists: growable sequences of values addressed from position 0.
#include <cstdint>

#include "library/ds/Ds_Main.h"

class CDS_List {
public:
    CDS_List() = default;
    virtual ~CDS_List();
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* p);

    void Add(const RValue* value);
    void Insert(int32_t position, const RValue* value);
    void Delete(int32_t position);
    void Replace(int32_t position, const RValue* value);
    // Stores at any position >= 0 (growing the count); out (when given)
    // receives the old element without marks. A negative position is a fatal
    // script error.
    void Set(int32_t position, const RValue* value, RValue* out);
    RValue* GetItem(int32_t position) const
    {
        return position >= 0 && position < m_count ? &m_items[position] : nullptr;
    }
    int32_t Size() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    int32_t FindIndex(const RValue* value) const;
    // Destroys what the elements mark, then count 0 (the storage is kept).
    void Clear();
    void CopyFrom(const CDS_List* source);
    void Sort(bool ascending);
    void Shuffle();
    char* WriteToText() const;
    bool ReadFromText(const char* text, bool legacy);
    void Visit(DsValueVisitor visit);

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_items = nullptr;

private:
    void GrowTo(int32_t capacity);
};

extern DsKindTable<CDS_List> g_DsLists;

// The list of an id; null after the bad-index report.
CDS_List* DsList_Get(int32_t id);
// A new empty list in the first free slot; its id.
int32_t DsList_NewIndex();
// Destroys the list at the id (its marked structures too) and empties the slot.
void DsList_Destroy(int32_t id);

// Lists for native code.
int32_t DsList_CreateIndex();
void DsList_AddInt64(int32_t list, int64_t value);
void DsList_AddMap(int32_t list, int32_t map);
void DsList_Clear(int32_t list);
