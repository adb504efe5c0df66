#include "library/buffer/Buffer_Table.h"

#include <cstring>

#include "library/buffer/Buffer_Fast.h"
#include "library/buffer/Buffer_Standard.h"
#include "library/buffer/Buffer_Async.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Script_Error.h"

namespace {

IBuffer** s_table = nullptr;
int32_t s_capacity = 0;
// A stamp per slot, new every time a buffer is stored: a request that names a
// slot can tell a later buffer from the one it was made for even when the new
// buffer reuses the old one's memory.
uint32_t* s_stamps = nullptr;
uint32_t s_nextStamp = 0;

// "Buffer_Alloc": guards the search for a free slot and the growth of the
// table (other threads may create buffers, e.g. the network layer).
Mutex s_alloc("Buffer_Alloc");

// Marks a slot reserved by Buffer_NewIndex until its buffer is stored. Never
// handed out as a buffer.
IBuffer* const kReserved = reinterpret_cast<IBuffer*>(static_cast<uintptr_t>(1));

}  // namespace

int32_t Buffer_NewIndex()
{
    MutexLock lock(s_alloc);
    for (int32_t i = 0; i < s_capacity; ++i) {
        if (!s_table[i]) {
            s_table[i] = kReserved;
            return i;
        }
    }
    const int32_t old = s_capacity;
    if (old > INT32_MAX / 2) return -1;
    const int32_t grown = old == 0 ? BUFFER_TABLE_FIRST_CAPACITY : old * 2;
    auto* table = static_cast<IBuffer**>(LX_REALLOC(s_table, sizeof(IBuffer*) * (size_t)grown));
    if (!table) return -1;
    std::memset(table + old, 0, sizeof(IBuffer*) * (size_t)(grown - old));
    s_table = table;
    auto* stamps = static_cast<uint32_t*>(LX_REALLOC(s_stamps, sizeof(uint32_t) * (size_t)grown));
    if (!stamps) return -1;
    std::memset(stamps + old, 0, sizeof(uint32_t) * (size_t)(grown - old));
    s_stamps = stamps;
    s_capacity = grown;
    s_table[old] = kReserved;
    return old;
}

void Buffer_Store(int32_t index, IBuffer* buffer)
{
    MutexLock lock(s_alloc);
    if (index >= 0 && index < s_capacity) {
        s_table[index] = buffer;
        s_stamps[index] = ++s_nextStamp;
    }
}

int32_t Buffer_Add(IBuffer* buffer)
{
    const int32_t index = Buffer_NewIndex();
    if (index < 0) {
        delete buffer;
        return -1;
    }
    Buffer_Store(index, buffer);
    return index;
}

int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment)
{
    const int32_t index = Buffer_NewIndex();
    if (index < 0) return -1;
    IBuffer* buffer = nullptr;
    switch (kind) {
    case eBuffer_Fast: buffer = new Buffer_Fast(size, alignment); break;
    case eBuffer_Fixed:
    case eBuffer_Grow:
    case eBuffer_Wrap:
    case eBuffer_VBuffer: buffer = new Buffer_Standard(size, kind, alignment); break;
    default:
        Buffer_Store(index, nullptr);
        Script_Error("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
                     "buffer_vbuffer");
        return index;
    }
    Buffer_Store(index, buffer);
    return index;
}

int32_t Buffer_CreateFromMemory(void* memory, int32_t size, bool owning)
{
    auto* buffer = new Buffer_Standard();
    buffer->WrapMemory(memory, size, eBuffer_Fixed, 1, owning);
    return Buffer_Add(buffer);
}

IBuffer* Buffer_Get(int32_t index)
{
    if (index < 0 || index >= s_capacity) return nullptr;
    IBuffer* b = s_table[index];
    return b == kReserved ? nullptr : b;
}

void Buffer_Free(int32_t index)
{
    IBuffer* b = nullptr;
    {
        MutexLock lock(s_alloc);
        if (index < 0 || index >= s_capacity || s_table[index] == kReserved) return;
        b = s_table[index];
        s_table[index] = nullptr;
    }
    delete b;
}

void Buffer_FreeAll()
{
    // Pending asynchronous loads name buffers; they go first.
    BufferAsync_FreePending();
    for (int32_t i = 0; i < s_capacity; ++i) Buffer_Free(i);
}

int32_t Buffer_Count()
{
    int32_t n = 0;
    for (int32_t i = 0; i < s_capacity; ++i)
        if (s_table[i] && s_table[i] != kReserved) ++n;
    return n;
}

int32_t Buffer_Capacity() { return s_capacity; }

uint32_t Buffer_Stamp(int32_t index)
{
    MutexLock lock(s_alloc);
    if (index < 0 || index >= s_capacity || !s_table[index] || s_table[index] == kReserved) return 0;
    return s_stamps[index];
}

int32_t Buffer_WriteValue(int32_t index, int32_t type, RValue* value)
{
    IBuffer* b = Buffer_Get(index);
    if (!b) {
        Script_Error("Illegal Buffer Index %d", index);
        return -1;
    }
    return b->Write(type, value);
}

int32_t Buffer_WriteRawByIndex(int32_t index, const void* bytes, int32_t count)
{
    IBuffer* b = Buffer_Get(index);
    if (!b) {
        Script_Error("Illegal Buffer Index %d", index);
        return -1;
    }
    return b->WriteRaw(1, bytes, count);
}
