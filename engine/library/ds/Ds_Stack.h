#pragma once
// Stacks: values pushed and popped at the top (item count - 1).
#include <cstdint>

#include "library/ds/Ds_Main.h"

class CDS_Stack {
public:
    CDS_Stack() = default;
    virtual ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* p);

    void Push(const RValue* value);
    // The item removed (it stays in its slot until overwritten), or null.
    RValue* Pop();
    RValue* Top() const { return m_count > 0 ? &m_items[m_count - 1] : nullptr; }
    void Clear();
    void CopyFrom(const CDS_Stack* source);
    char* WriteToText() const;
    bool ReadFromText(const char* text, bool legacy);
    void Visit(DsValueVisitor visit);

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_items = nullptr;
};

extern DsKindTable<CDS_Stack> g_DsStacks;
int32_t DsStack_NewIndex();
// The slot array and its count, for whole-table walks.
CDS_Stack** Ds_StackTable(int32_t* count);
