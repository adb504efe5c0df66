#include "runtime/Args_Scratch.h"

#include "runtime/MemoryManager.h"

namespace {
struct ScratchBlock {
    ScratchBlock* previous;  // older block of the chain, still handed out
    size_t capacity;
    size_t used;
    char* Data() { return reinterpret_cast<char*>(this + 1); }
};

ScratchBlock* s_current = nullptr;  // newest block; main thread only

ScratchBlock* Scratch_NewBlock(size_t capacity, ScratchBlock* previous)
{
    ScratchBlock* b = static_cast<ScratchBlock*>(LX_ALLOC_NOCLEAR(sizeof(ScratchBlock) + capacity));
    b->previous = previous;
    b->capacity = capacity;
    b->used = 0;
    return b;
}
}  // namespace

char* ScratchArena_Alloc(size_t n)
{
    ScratchBlock* b = s_current;
    if (!b || b->used + n > b->capacity) {
        // Grow by half of the block in use, or by half again of the request
        // when that is larger; earlier texts stay where they are.
        size_t capacity = b ? b->capacity * 3 / 2 : 0;
        if (n * 3 / 2 > capacity) capacity = n * 3 / 2;
        if (capacity < n) capacity = n;
        if (capacity == 0) capacity = 1;
        b = s_current = Scratch_NewBlock(capacity, b);
    }
    char* p = b->Data() + b->used;
    b->used += n;
    return p;
}

void ScratchArena_Reset()
{
    ScratchBlock* b = s_current;
    if (!b) return;
    if (b->previous) {
        size_t total = 0;
        while (b) {
            ScratchBlock* prev = b->previous;
            total += b->capacity;
            LX_FREE(b);
            b = prev;
        }
        s_current = Scratch_NewBlock(total, nullptr);
        return;
    }
    b->used = 0;
}

size_t ScratchArena_Used()
{
    size_t used = 0;
    for (ScratchBlock* b = s_current; b; b = b->previous) used += b->used;
    return used;
}

size_t ScratchArena_Capacity()
{
    size_t capacity = 0;
    for (ScratchBlock* b = s_current; b; b = b->previous) capacity += b->capacity;
    return capacity;
}
