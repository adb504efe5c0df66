#pragma once
// First-in first-out queues: live items head .. tail - 1, oldest first.
#include <cstdint>

#include "library/ds/Ds_Main.h"

class CDS_Queue {
public:
    CDS_Queue() = default;
    virtual ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* p);

    void Enqueue(const RValue* value);
    // The oldest item, removed (it stays valid until a later enqueue), or null.
    RValue* Dequeue();
    RValue* Head() const { return m_head != m_tail ? &m_items[m_head] : nullptr; }
    RValue* Tail() const { return m_head != m_tail ? &m_items[m_tail - 1] : nullptr; }
    int32_t Size() const { return m_tail - m_head; }
    // Releases every slot; head, tail and capacity 0 (the array is kept).
    void Clear();
    void CopyFrom(const CDS_Queue* source);
    char* WriteToText() const;
    bool ReadFromText(const char* text, bool legacy);
    void Visit(DsValueVisitor visit);

    int32_t m_tail = 0;
    int32_t m_head = 0;
    int32_t m_capacity = 0;
    RValue* m_items = nullptr;

private:
    // Slots allocated (kept through a clear, so that the array is reused).
    int32_t m_allocated = 0;
    void Reserve(int32_t capacity);
};

extern DsKindTable<CDS_Queue> g_DsQueues;
CDS_Queue** Ds_QueueTable(int32_t* count);
// ds_queue_clear of the id when it is not negative (purchases).
void DsQueue_Clear(int32_t id);

// Queues for native code (through the queue built-ins).
struct DsQueueItem {
    double real;
    void* pointer;  // enqueued as a ptr value when not null
};
int32_t DsQueue_Create();
int32_t DsQueue_Size(int32_t queue);
void DsQueue_Enqueue(int32_t queue, int32_t count, const DsQueueItem* items);
void DsQueue_Dequeue(int32_t queue, RValue* out);
