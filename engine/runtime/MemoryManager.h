#pragma once
// The engine's one allocator: small requests come from fixed-size cell pools,
// everything else from the heap behind a 32-byte guarded header.
//
// Heap block header (32 bytes directly in front of the address handed out):
//   +0  u32 0
//   +4  u32 requested size (header not counted)
//   +8  u32 0xDEADC0DE
//   +12 u32 0xBAADB00B
//   +16 8 bytes not written
//   +24 u32 0xDEADC0DE, +28 u32 0xBAADB00B (the guards again, directly below the
//       block, so a foreign heap pointer is told apart by reading only the
//       8 bytes below it, which every heap pointer has readable)
// Heap blocks are 16-byte aligned. An aligned block whose start had to move
// carries the marker 0x1234ABCD (lower word) and distance|0x80000000 (upper
// word) in the 8 bytes directly below it.
//
// The pools themselves (CBucket and its instances) are in
// runtime/MemoryManager_Bucket.h.
#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
#define LX_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define LX_PRINTF(fmt, args)
#endif

// Called with the failure text when an allocation fails (set by the start-up
// to the script error road). The flag is always true (the request failed).
typedef void (*MemoryErrorCallback)(const char* text, bool flag);

// Abstract base of the fixed-size cell pools. Fields in order: block list head,
// free-list head, cells handed out, free cells.
class CBucketBase {
public:
    virtual void Init() = 0;
    virtual void Validate() = 0;
    virtual int GetElementSize() = 0;
    // Takes a cell back; false (nothing touched) when an unregistered pool does
    // not hold the cell.
    virtual bool Free(void* cell) = 0;

    void* m_blocks = nullptr;    // newest block; word 0 of a block links to the previous one
    void* m_freeList = nullptr;  // first word of a free cell links to the next
    int32_t m_numUsed = 0;
    int32_t m_numFree = 0;

    // Free-list primitives shared by every pool (no block is added here).
    void* PopCell()
    {
        void* cell = m_freeList;
        m_freeList = *static_cast<void**>(cell);
        ++m_numUsed;
        --m_numFree;
        return cell;
    }
    void PushCell(void* cell)
    {
        *static_cast<void**>(cell) = m_freeList;
        m_freeList = cell;
        --m_numUsed;
        ++m_numFree;
    }

protected:
    constexpr CBucketBase() = default;
    // Pools live until the process ends and are never deleted through the base.
    ~CBucketBase() = default;
};

struct MemoryManager {
    static void* Alloc(size_t size, const char* file, int line, bool clear);
    static void* AlignedAlloc(size_t size, size_t alignment, const char* file, int line, bool clear);
    static void* RawAlloc(size_t size, const char* file, int line, bool clear);
    static void* PoolAlloc(size_t size, bool clear);
    static void Free(void* p);
    static void* ReAlloc(void* p, size_t size, const char* file, int line);
    static void* ReAllocSlot(void** slot, size_t size, const char* file, int line);
    static bool IsAllocated(const void* p);
    static void PrintTotal();
    static void EnablePools();
    // Relinks every registered pool's free cells lowest address first. Pools
    // hand out the last freed cell first, so after a big heap was let go in
    // scattered order the next records taken would lie as far apart as
    // random ones; ordered, they come out side by side as from a fresh
    // block. Left as they are when the memory for sorting is not there.
    static void OrderFreeLists();
    static CBucketBase* FindBucket(const void* p);
    // What the calling thread is loading (a chunk tag, a file), kept while
    // it loads so that a failure can name it; null when nothing is.
    static void PushTag(const char* label);
    static void PopTag();
    static const char* CurrentTag();
    // A block that may well not fit (a whole file): null, with no report and
    // no out-of-memory exit, when it cannot be had. Freed with Free.
    static void* TryAlloc(size_t size);
    // The largest block the manager hands out.
    static size_t LargestBlock();
    static void LogEvent(const char* fmt, ...) LX_PRINTF(1, 2);

    static void SetErrorCallback(MemoryErrorCallback cb);
    static void SetPoolsOn(bool on);
    // Headless runs ("-headless") never show the out-of-memory message box.
    static void SetHeadless(bool headless);
    // Totals of the heap path (pool cells are not counted).
    static int64_t BytesInUse();
    static int32_t BlockCount();

    // Enters a registered pool block's first and last byte into the range
    // table that FindBucket searches. Called with the manager's lock held.
    static void RegisterPoolBlock(const void* first, const void* last);

    // The out-of-memory handler: never returns. Writes
    // "Out of Memory allocating %zu bytes\n" to standard output and exits -1.
    [[noreturn]] static void OutOfMemory(size_t size);
};

#define LX_ALLOC(size) MemoryManager::Alloc((size), __FILE__, __LINE__, true)
#define LX_ALLOC_NOCLEAR(size) MemoryManager::Alloc((size), __FILE__, __LINE__, false)
#define LX_REALLOC(p, size) MemoryManager::ReAlloc((p), (size), __FILE__, __LINE__)
#define LX_FREE(p) MemoryManager::Free(p)

void* Code_MemAlloc(size_t size);
void Code_MemFree(void* p);
void VM_MemFree(void* p);

// Growable NUL-terminated text buffer (disassembly and other built texts).
// Storage comes straight from the process heap (not counted in the totals) and
// goes back through MemoryManager::Free. Not locked: one owner, one thread.
class CTextBuffer {
public:
    CTextBuffer() = default;
    ~CTextBuffer() { Free(); }
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;

    const char* Printf(const char* fmt, ...) LX_PRINTF(2, 3);
    void Grow(size_t needed);
    void AppendString(const char* text);
    void Free();

    char* m_data = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_length = 0;
};
