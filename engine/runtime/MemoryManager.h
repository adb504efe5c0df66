#pragma once
// The engine's one allocator: small requests come from fixed-size cell pools,
// everything else from the heap behind a 32-byte guarded header.
#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
#define LX_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define LX_PRINTF(fmt, args)
#endif

// Called with the failure text when an allocation fails (set by the start-up
// to the script error road).
typedef void (*MemoryErrorCallback)(const char* text, bool flag);

class CBucketBase {
public:
    virtual ~CBucketBase() = default;
    virtual void Init() = 0;
    virtual void Validate() = 0;
    virtual int GetElementSize() = 0;
    virtual bool Free(void* cell) = 0;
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
    static CBucketBase* FindBucket(const void* p);
    static void PushTag(const char* label);
    static void PopTag();
    static void LogEvent(const char* fmt, ...) LX_PRINTF(1, 2);

    static void SetErrorCallback(MemoryErrorCallback cb);
    static void SetPoolsOn(bool on);
    // Totals of the heap path (pool cells are not counted).
    static int64_t BytesInUse();
    static int32_t BlockCount();
};

#define LX_ALLOC(size) MemoryManager::Alloc((size), __FILE__, __LINE__, true)
#define LX_ALLOC_NOCLEAR(size) MemoryManager::Alloc((size), __FILE__, __LINE__, false)
#define LX_REALLOC(p, size) MemoryManager::ReAlloc((p), (size), __FILE__, __LINE__)
#define LX_FREE(p) MemoryManager::Free(p)

void* Code_MemAlloc(size_t size);
void Code_MemFree(void* p);
void VM_MemFree(void* p);

// Growable NUL-terminated text buffer (disassembly and other built texts).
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
