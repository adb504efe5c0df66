#pragma once
// Priority queues: an unsorted pair of arrays (values, priorities) searched
// linearly; ties go to the lowest position, and a deletion moves the newest
// entry into the hole.
#include <cstdint>

#include "library/ds/Ds_Main.h"

class CDS_Priority {
public:
    CDS_Priority() = default;
    virtual ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* p);

    void Add(const RValue* value, const RValue* priority);
    // The value of the entry with the highest / lowest priority, or null.
    RValue* FindMax() const;
    RValue* FindMin() const;
    // out receives a counted copy of the chosen value; false when empty.
    bool DeleteMax(RValue* out);
    bool DeleteMin(RValue* out);
    void DeleteValue(const RValue* value);
    void ChangePriority(const RValue* value, const RValue* priority);
    // The priority of the first entry whose value compares equal, or null.
    RValue* FindPriority(const RValue* value) const;
    void Clear();
    void CopyFrom(const CDS_Priority* source);
    char* WriteToText() const;
    bool ReadFromText(const char* text, bool legacy);
    void Visit(DsValueVisitor visit);

    int32_t m_count = 0;
    int32_t m_valueCapacity = 0;
    RValue* m_values = nullptr;
    int32_t m_priorityCapacity = 0;
    RValue* m_priorities = nullptr;

private:
    int32_t Best(int sign) const;
    bool DeleteBest(int sign, RValue* out);
    int32_t Find(const RValue* value) const;
    void GrowTo(int32_t capacity);
};

extern DsKindTable<CDS_Priority> g_DsPriorities;
CDS_Priority** Ds_PriorityTable(int32_t* count);
