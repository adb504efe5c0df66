// The memory manager: pooled small blocks, guarded heap blocks, totals, the
// out-of-memory handler and the growable text buffer.
#include "runtime/MemoryManager.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Threads.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager_Bucket.h"
#include "runtime/Mutex.h"
#include "runtime/Sanitizer_Build.h"

// The pools are constant-initialised and trivially destructible, so they work
// before any constructor runs and after every destructor has.
constinit CBucket8 g_Bucket8;
constinit CBucket16 g_Bucket16;
constinit CBucket32 g_Bucket32;
constinit CBucket64 g_Bucket64;
constinit CBucket128 g_Bucket128;
constinit CBucket256 g_Bucket256;
constinit CBucket512 g_Bucket512;
constinit CBucket16384 g_Bucket16384;
constinit CValueCellBucket ValueCellPool;
constinit CStackBucket VMStackPool;

namespace {

constexpr uint32_t kGuard1 = 0xDEADC0DE;
constexpr uint32_t kGuard2 = 0xBAADB00B;
constexpr uint32_t kAlignedMark = 0x1234ABCD;
constexpr uint32_t kAlignedFlag = 0x80000000;
constexpr size_t kHeaderBytes = 32;
// size + header must fit in 32 bits less one.
constexpr size_t kMaxRequest = 0xFFFFFFFEu - kHeaderBytes;
constexpr size_t kLargestPooled = 512;
constexpr size_t kPageCell = 16384;
constexpr uint32_t kFirstRangeCapacity = 16;
constexpr uint32_t kRangeWindow = 8;

struct HeapHeader {
    uint32_t zero;
    uint32_t size;
    uint32_t guard1;
    uint32_t guard2;
    uint32_t unwritten[2];
    uint32_t tail1;
    uint32_t tail2;
};
static_assert(sizeof(HeapHeader) == kHeaderBytes, "the header is 32 bytes");
static_assert(alignof(std::max_align_t) >= 16, "heap blocks must stay 16-byte aligned");

std::atomic<Mutex*> s_lock{nullptr};
bool s_poolsOn = false;
bool s_poolsReady = false;
bool s_poolsServe = false;  // on and ready: the allocation fast path may pop a cell
// Range table: count pairs {first byte, last byte} of registered pool blocks,
// sorted by first byte, read as 2 x count words, then kRangeWindow pairs whose
// first byte is the highest address, so a search reads whole windows.
uintptr_t* s_ranges = nullptr;
// The owner of each entry's block (word 1 of the block), kept beside the table
// so a lookup does not have to touch the block.
CBucketBase** s_rangeOwners = nullptr;
uint32_t s_rangeCount = 0;
uint32_t s_rangeCapacity = 0;
int64_t s_bytesInUse = 0;
int32_t s_blockCount = 0;
std::atomic<MemoryErrorCallback> s_errorCallback{nullptr};
std::atomic<bool> s_headless{false};
std::atomic<bool> s_outOfMemory{false};

Mutex* CreateLock()
{
    static Mutex* lock = new Mutex("MemoryManagerMutex");
    s_lock.store(lock, std::memory_order_release);
    return lock;
}

inline Mutex* TheLock()
{
    Mutex* m = s_lock.load(std::memory_order_acquire);
    if (__builtin_expect(m == nullptr, 0)) m = CreateLock();
    return m;
}

class ManagerLock {
public:
    ManagerLock() : m_m(TheLock()) { m_m->Lock(); }
    ~ManagerLock() { m_m->Unlock(); }
    ManagerLock(const ManagerLock&) = delete;
    ManagerLock& operator=(const ManagerLock&) = delete;

private:
    Mutex* m_m;
};

// The lock of the allocation and free fast paths, taken only once the process
// has had a second thread: before that nothing can race for a pool, and the
// flag never turns back, so no thread can start between the test and the
// release on the thread that made it.
class FastPathLock {
public:
    FastPathLock() : m_m(Threads_SingleThreaded() ? nullptr : TheLock())
    {
        if (m_m) m_m->Lock();
    }
    void Unlock()
    {
        if (m_m) m_m->Unlock();
    }
    FastPathLock(const FastPathLock&) = delete;
    FastPathLock& operator=(const FastPathLock&) = delete;

private:
    Mutex* m_m;
};

void* HeapMalloc(size_t bytes)
{
    void* p = malloc(bytes);
    if (!p) MemoryManager::OutOfMemory(bytes);
    return p;
}

// The window of pairs after the last one: never below any address.
void EndRanges()
{
    for (uint32_t i = s_rangeCount; i < s_rangeCount + kRangeWindow; ++i) {
        s_ranges[2 * i] = UINTPTR_MAX;
        s_ranges[2 * i + 1] = 0;
    }
}

void InitPools()
{
    g_Bucket8.Init();
    g_Bucket16.Init();
    g_Bucket32.Init();
    g_Bucket64.Init();
    g_Bucket128.Init();
    g_Bucket256.Init();
    g_Bucket512.Init();
    g_Bucket16384.Init();
    if (!s_ranges) {
        s_ranges = static_cast<uintptr_t*>(HeapMalloc(kFirstRangeCapacity * 2 * sizeof(uintptr_t)));
        s_rangeOwners = static_cast<CBucketBase**>(HeapMalloc(kFirstRangeCapacity * sizeof(CBucketBase*)));
        s_rangeCapacity = kFirstRangeCapacity;
        s_rangeCount = 0;
        EndRanges();
    }
    s_poolsReady = true;
    s_poolsServe = s_poolsOn;
}

CBucketBase* const s_pools[8] = {&g_Bucket8,   &g_Bucket16,  &g_Bucket32,  &g_Bucket64,
                                 &g_Bucket128, &g_Bucket256, &g_Bucket512, &g_Bucket16384};
constexpr uint32_t s_cellSizes[8] = {8, 16, 32, 64, 128, 256, 512, 16384};

// 1..8 -> 0, 9..16 -> 1, ... 257..512 -> 6 (size 1..512).
inline unsigned SizeClass(size_t size) { return unsigned(61 - __builtin_clzll(uint64_t(size - 1) | 7)); }

[[gnu::noinline]] void AddBlockTo(unsigned index)
{
    switch (index) {
    case 0: g_Bucket8.AddBlock(); break;
    case 1: g_Bucket16.AddBlock(); break;
    case 2: g_Bucket32.AddBlock(); break;
    case 3: g_Bucket64.AddBlock(); break;
    case 4: g_Bucket128.AddBlock(); break;
    case 5: g_Bucket256.AddBlock(); break;
    case 6: g_Bucket512.AddBlock(); break;
    default: g_Bucket16384.AddBlock(); break;
    }
}

// Cell from the smallest fitting pool; usable receives the cell size. Null when
// pools are off or no pool serves the size. Lock held. Table-driven, so mixed
// sizes cost no mispredicted branches.
inline void* PoolAllocLocked(size_t size, size_t& usable)
{
    if (!s_poolsOn) return nullptr;
    unsigned index;
    if (size - 1 < kLargestPooled) {
        index = SizeClass(size);
    } else if (size == kPageCell) {
        index = 7;
    } else {
        return nullptr;
    }
    if (__builtin_expect(!s_poolsReady, 0)) InitPools();
    CBucketBase* bucket = s_pools[index];
    if (__builtin_expect(bucket->m_freeList == nullptr, 0)) AddBlockTo(index);
    usable = s_cellSizes[index];
    void* cell = bucket->PopCell();
    LX_POOL_UNPOISON(cell, usable);
    return cell;
}

// Pool cell or guarded heap block, not cleared; usable receives the bytes the
// block really holds (the cell size for a cell). Null only for sizes whose
// header arithmetic overflows. Lock held.
// Makes a heap block of the manager from raw memory for size + header bytes.
inline void* HeapBlockLocked(HeapHeader* h, size_t size, size_t& usable)
{
    h->zero = 0;
    h->size = uint32_t(size);
    h->guard1 = kGuard1;
    h->guard2 = kGuard2;
    h->tail1 = kGuard1;
    h->tail2 = kGuard2;
    s_bytesInUse += int64_t(size);
    ++s_blockCount;
    usable = size;
    return reinterpret_cast<unsigned char*>(h) + kHeaderBytes;
}

inline void* RawAllocLocked(size_t size, size_t& usable)
{
    if (void* cell = PoolAllocLocked(size, usable)) return cell;
    if (size > kMaxRequest) return nullptr;
    return HeapBlockLocked(static_cast<HeapHeader*>(HeapMalloc(size + kHeaderBytes)), size, usable);
}

// The pool whose registered block holds the address, or null. Lock held.
inline CBucketBase* FindBucketLocked(const void* p)
{
    const uint32_t count = s_rangeCount;
    if (count == 0) return nullptr;
    const auto a = reinterpret_cast<uintptr_t>(p);
    // The lower bound over the 2 x n words (first word not below the address)
    // lands on a block's last byte exactly when the address lies inside that
    // block; equivalently, the address lies in the last block whose first byte
    // is below it when that block's last byte is not. So the search runs over
    // the first bytes: halving, branch-free since the addresses freed are
    // unpredictable (the answer stays within [base, base + n]), down to a window
    // of at most 8 entries, whose first bytes below the address are counted with
    // independent loads rather than a chain of dependent ones. The window is
    // read whole: entries past the table's end are the end pairs, never below.
    struct Range {
        uintptr_t first, last;
    };
    static_assert(kRangeWindow == 8);
    const auto* table = reinterpret_cast<const Range*>(s_ranges);
    const Range* base = table;
    size_t n = count;
    while (n > kRangeWindow) {
        const size_t half = n / 2;
        base += (n - half) & (size_t(0) - size_t(base[half].first < a));
        n = half;
    }
    // Blocks whose first byte lies below the address.
    const size_t below = size_t(base - table) + size_t(base[0].first < a) + size_t(base[1].first < a) +
                         size_t(base[2].first < a) + size_t(base[3].first < a) + size_t(base[4].first < a) +
                         size_t(base[5].first < a) + size_t(base[6].first < a) + size_t(base[7].first < a);
    if (below == 0 || a > table[below - 1].last) return nullptr;
    return s_rangeOwners[below - 1];
}

// Header of one of our heap blocks, found directly below the pointer or behind
// an aligned marker; null for anything else. Only the 8 bytes directly below a
// pointer are read before it is known to be ours (every heap pointer has them
// readable: our header's tail, our marker, or the C heap's own chunk header), so
// foreign blocks are never read outside their chunk. The sanitizer would flag
// reading the C heap's chunk header, hence the attribute.
__attribute__((no_sanitize("address"))) HeapHeader* FindHeader(const void* p)
{
    const auto* w = static_cast<const uint32_t*>(p);
    if (w[-2] == kGuard1 && w[-1] == kGuard2) {
        auto* h = reinterpret_cast<HeapHeader*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(p)) - kHeaderBytes);
        return (h->guard1 == kGuard1 && h->guard2 == kGuard2) ? h : nullptr;
    }
    if (w[-2] == kAlignedMark && (w[-1] & kAlignedFlag)) {
        const size_t distance = w[-1] & ~kAlignedFlag;
        const unsigned char* raw = static_cast<const unsigned char*>(p) - distance;
        const auto* r = reinterpret_cast<const uint32_t*>(raw);
        if (distance < 8 || (distance & 7) || r[-2] != kGuard1 || r[-1] != kGuard2) return nullptr;
        auto* h = reinterpret_cast<HeapHeader*>(const_cast<unsigned char*>(raw) - kHeaderBytes);
        if (h->guard1 == kGuard1 && h->guard2 == kGuard2 && distance <= h->size) return h;
    }
    return nullptr;
}

[[noreturn]] void NewHandler()
{
    // The standard hook is not told the size that failed.
    MemoryManager::OutOfMemory(0);
}

void ReportFailure(size_t size)
{
    MemoryErrorCallback cb = s_errorCallback.load(std::memory_order_acquire);
    if (!cb) return;
    char text[1024];
    snprintf(text, sizeof text, "Memory allocation failed: Attempting to allocate %llu bytes\n",
             static_cast<unsigned long long>(size));
    cb(text, true);
}

// Installs the handler for the C++ run-time and switches the pools on before
// the main entry runs.
struct StaticInit {
    StaticInit()
    {
        std::set_new_handler(NewHandler);
        MemoryManager::EnablePools();
    }
} s_staticInit;

}  // namespace

void MemoryManager::OutOfMemory(size_t size)
{
    if (s_outOfMemory.exchange(true)) std::_Exit(-1);
    // The player sees why the game vanished; a headless run shows nothing.
    if (!s_headless.load()) Platform_ShowMessage("Fatal Memory Error", "Out of Memory!", PLATFORM_MSG_ERROR);
    // Format without allocating; earlier buffered output goes first.
    char text[96];
    const int n = snprintf(text, sizeof text, "Out of Memory allocating %zu bytes\n", size);
    fflush(nullptr);
    if (n > 0) Files_WriteStandardOutput(text, size_t(n));
    // No destructors or exit hooks: they may allocate, and other threads run on.
    std::_Exit(-1);
}

namespace {
[[gnu::noinline]] void* AllocSlow(size_t size, bool clear)
{
    if (size == 0) return nullptr;
    size_t usable = 0;
    void* p;
    {
        ManagerLock lock;
        p = RawAllocLocked(size, usable);
    }
    if (p == nullptr) {
        ReportFailure(size);
        return nullptr;
    }
    if (clear) memset(p, 0, usable);
    return p;
}
}  // namespace

void* MemoryManager::Alloc(size_t size, const char*, int, bool clear)
{
    // Fast path: a pooled size whose pool has a free cell. Everything else
    // (size 0 included) takes the general road.
    if (size - 1 < kLargestPooled) {
        // The pool and cell size need no lock; working them out first keeps
        // them out of the locked stretch.
        const unsigned index = SizeClass(size);
        CBucketBase* const bucket = s_pools[index];
        const size_t usable = s_cellSizes[index];
        FastPathLock m;
        if (__builtin_expect(s_poolsServe, 1)) {
            if (__builtin_expect(bucket->m_freeList != nullptr, 1)) {
                void* cell = bucket->PopCell();
                LX_POOL_UNPOISON(cell, usable);
                m.Unlock();
                // The whole cell, so a later in-place growth reads zero too.
                if (clear) memset(cell, 0, usable);
                return cell;
            }
        }
        m.Unlock();
    }
    return AllocSlow(size, clear);
}

void* MemoryManager::AlignedAlloc(size_t size, size_t alignment, const char*, int, bool clear)
{
    if (size == 0) return nullptr;
    if (alignment == 0 || (alignment & (alignment - 1)) || alignment > kAlignedFlag) return nullptr;
    if (size > kMaxRequest) return nullptr;
    size_t usable = 0;
    unsigned char* p;
    size_t distance;
    {
        ManagerLock lock;
        auto* raw = static_cast<unsigned char*>(RawAllocLocked(size + alignment - 1, usable));
        if (!raw) return nullptr;
        distance = (alignment - (reinterpret_cast<uintptr_t>(raw) & (alignment - 1))) & (alignment - 1);
        p = raw + distance;
        if (distance) {
            // Only heap blocks move (a cell is aligned to its size, which is at
            // least the alignment asked for); they are 16-byte aligned, so a move
            // is at least 16 bytes and the marker stays inside the raw block.
            auto* w = reinterpret_cast<uint32_t*>(p);
            w[-2] = kAlignedMark;
            w[-1] = uint32_t(distance) | kAlignedFlag;
        }
    }
    if (clear) memset(p, 0, usable - distance);
    return p;
}

void* MemoryManager::RawAlloc(size_t size, const char*, int, bool clear)
{
    size_t usable = 0;
    void* p;
    {
        ManagerLock lock;
        p = RawAllocLocked(size, usable);
    }
    if (p && clear) memset(p, 0, usable);
    return p;
}

void* MemoryManager::PoolAlloc(size_t size, bool clear)
{
    size_t usable = 0;
    void* p;
    {
        ManagerLock lock;
        p = PoolAllocLocked(size, usable);
    }
    if (p && clear) memset(p, 0, usable);
    return p;
}

namespace {
// Heap side of Free: lowers the totals for one of our blocks and answers what
// goes back to the C heap (the header, or a foreign pointer as it is). Lock held.
[[gnu::noinline]] void* ReleaseHeapLocked(void* p)
{
    HeapHeader* h = FindHeader(p);
    if (!h) return p;
    s_bytesInUse -= int64_t(h->size);
    --s_blockCount;
    return h;
}
}  // namespace

void MemoryManager::Free(void* p)
{
    if (!p) return;
    FastPathLock m;
    if (CBucketBase* bucket = FindBucketLocked(p)) {
#if defined(LX_ADDRESS_SANITIZER)
        bucket->Free(p);  // also poisons the cell
#else
        bucket->PushCell(p);  // all a registered pool's Free does
#endif
        m.Unlock();
        return;
    }
    void* release = ReleaseHeapLocked(p);
    m.Unlock();
    free(release);
}

void* MemoryManager::ReAlloc(void* p, size_t size, const char* file, int line)
{
    if (!p) return Alloc(size, file, line, true);
    ManagerLock lock;
    size_t oldSize;
    if (CBucketBase* bucket = FindBucketLocked(p)) {
        oldSize = size_t(bucket->GetElementSize());
    } else if (HeapHeader* h = FindHeader(p)) {
        // For an aligned block: what is left of the raw block from the pointer on.
        const size_t offset = size_t(static_cast<unsigned char*>(p) - reinterpret_cast<unsigned char*>(h)) - kHeaderBytes;
        oldSize = h->size - offset;
    } else {
        g_DebugConsole->Output("Why are we reallocing a block that we didn't alloc?!\n");
        abort();
    }
    if (oldSize >= size) return p;
    void* np = Alloc(size, file, line, true);
    if (!np) return nullptr;
    memcpy(np, p, oldSize);
    Free(p);
    return np;
}

void* MemoryManager::ReAllocSlot(void** slot, size_t size, const char* file, int line)
{
    *slot = ReAlloc(*slot, size, file, line);
    return *slot;
}

bool MemoryManager::IsAllocated(const void* p)
{
    if (!p) return false;
    ManagerLock lock;
    if (FindBucketLocked(p)) return false;
    return FindHeader(p) != nullptr;
}

void MemoryManager::PrintTotal()
{
    const long total = long(BytesInUse());
    g_MainConsole->Output("Total memory used = %ld(0x%08lx) bytes\n", total, static_cast<unsigned long>(total));
}

void MemoryManager::EnablePools()
{
    ManagerLock lock;  // makes the lock on first use
    s_poolsOn = true;
    s_poolsServe = s_poolsReady;
}

void MemoryManager::SetPoolsOn(bool on)
{
    ManagerLock lock;
    s_poolsOn = on;
    s_poolsServe = on && s_poolsReady;
}

namespace {
// One pool's free list in address order (only the cells' link words are
// read and written: under the sanitizer the rest stays poisoned). Lock held.
void OrderFreeListLocked(CBucketBase* pool)
{
    const int32_t n = pool->m_numFree;
    if (n < 2 || !pool->m_freeList) return;
    auto** cells = static_cast<void**>(malloc(sizeof(void*) * static_cast<size_t>(n)));
    if (!cells) return;
    int32_t count = 0;
    void* c = pool->m_freeList;
    for (; c && count < n; c = *static_cast<void**>(c)) cells[count++] = c;
    // A list whose length is not its count is left alone rather than cut.
    if (count == n && !c) {
        std::sort(cells, cells + count);
        for (int32_t i = 0; i < count; ++i) *static_cast<void**>(cells[i]) = i + 1 < count ? cells[i + 1] : nullptr;
        pool->m_freeList = cells[0];
    }
    free(cells);
}
}  // namespace

void MemoryManager::OrderFreeLists()
{
    ManagerLock lock;
    if (!s_poolsReady) return;
    for (CBucketBase* pool : s_pools) OrderFreeListLocked(pool);
}

CBucketBase* MemoryManager::FindBucket(const void* p)
{
    ManagerLock lock;
    return FindBucketLocked(p);
}

void MemoryManager::RegisterPoolBlock(const void* first, const void* last)
{
    if (!s_ranges || s_rangeCount + 1 + kRangeWindow > s_rangeCapacity) {
        const uint32_t cap = s_rangeCapacity ? s_rangeCapacity + s_rangeCapacity / 2 : kFirstRangeCapacity;
        void* grown = realloc(s_ranges, size_t(cap) * 2 * sizeof(uintptr_t));
        if (!grown) OutOfMemory(size_t(cap) * 2 * sizeof(uintptr_t));
        s_ranges = static_cast<uintptr_t*>(grown);
        grown = realloc(s_rangeOwners, size_t(cap) * sizeof(CBucketBase*));
        if (!grown) OutOfMemory(size_t(cap) * sizeof(CBucketBase*));
        s_rangeOwners = static_cast<CBucketBase**>(grown);
        s_rangeCapacity = cap;
    }
    const auto lo = reinterpret_cast<uintptr_t>(first);
    const auto hi = reinterpret_cast<uintptr_t>(last);
    // First entry whose first byte lies above the new block.
    uint32_t i = 0, len = s_rangeCount;
    while (len > 0) {
        const uint32_t half = len / 2;
        if (s_ranges[2 * (i + half)] <= lo) {
            i += half + 1;
            len -= half + 1;
        } else {
            len = half;
        }
    }
    const uint32_t after = s_rangeCount - i;
    memmove(s_ranges + 2 * (i + 1), s_ranges + 2 * i, size_t(after) * 2 * sizeof(uintptr_t));
    memmove(s_rangeOwners + i + 1, s_rangeOwners + i, size_t(after) * sizeof(CBucketBase*));
    s_ranges[2 * i] = lo;
    s_ranges[2 * i + 1] = hi;
    s_rangeOwners[i] = reinterpret_cast<CBucketBase* const*>(first)[1];
    ++s_rangeCount;
    EndRanges();
}

namespace {
// What the calling thread is loading, innermost last (deeper pushes are
// counted but not kept).
struct LoadTags {
    static constexpr int kDepth = 8;
    const char* labels[kDepth] = {};
    int count = 0;
};
thread_local LoadTags t_tags;
}  // namespace

void MemoryManager::PushTag(const char* label)
{
    if (t_tags.count < LoadTags::kDepth) t_tags.labels[t_tags.count] = label;
    ++t_tags.count;
}

void MemoryManager::PopTag()
{
    if (t_tags.count > 0) --t_tags.count;
}

const char* MemoryManager::CurrentTag()
{
    if (t_tags.count <= 0) return nullptr;
    return t_tags.labels[t_tags.count <= LoadTags::kDepth ? t_tags.count - 1 : LoadTags::kDepth - 1];
}

void* MemoryManager::TryAlloc(size_t size)
{
    if (size == 0 || size > kMaxRequest) return nullptr;
    if (size <= kLargestPooled) return Alloc(size, __FILE__, __LINE__, false);
    void* raw = malloc(size + kHeaderBytes);
    if (!raw) return nullptr;
    size_t usable = 0;
    ManagerLock lock;
    return HeapBlockLocked(static_cast<HeapHeader*>(raw), size, usable);
}

size_t MemoryManager::LargestBlock() { return kMaxRequest; }
// The memory event log is never opened, so events are dropped.
void MemoryManager::LogEvent(const char*, ...) {}

void MemoryManager::SetErrorCallback(MemoryErrorCallback cb) { s_errorCallback.store(cb, std::memory_order_release); }
void MemoryManager::SetHeadless(bool headless) { s_headless.store(headless); }

int64_t MemoryManager::BytesInUse()
{
    ManagerLock lock;
    return s_bytesInUse;
}

int32_t MemoryManager::BlockCount()
{
    ManagerLock lock;
    return s_blockCount;
}

void CBucket_ValidateFailed(int elementSize, const void* cell)
{
    g_DebugConsole->Output("Pool of %d-byte cells is corrupt: free cell %p lies in none of its blocks\n", elementSize,
                           cell);
    abort();
}

void* Code_MemAlloc(size_t size) { return MemoryManager::Alloc(size, "Files\\Code\\Code_Main", 0, false); }
void Code_MemFree(void* p) { MemoryManager::Free(p); }
void VM_MemFree(void* p) { MemoryManager::Free(p); }

// ------------------------------------------------------------ CTextBuffer

void CTextBuffer::Grow(size_t needed)
{
    uint64_t capacity = m_capacity ? uint64_t(m_capacity) * 3 / 2 : uint64_t(needed) * 3 / 2;
    const uint64_t wanted = uint64_t(m_length) + needed;
    if (capacity < wanted) capacity = wanted * 3 / 2;
    if (capacity <= m_length) capacity = uint64_t(m_length) + 1;  // room for the terminator at least
    if (capacity > UINT32_MAX) MemoryManager::OutOfMemory(size_t(capacity));
    auto* data = static_cast<char*>(HeapMalloc(size_t(capacity)));
    if (m_data) {
        memcpy(data, m_data, m_length);
        MemoryManager::Free(m_data);
    }
    data[m_length] = '\0';
    m_data = data;
    m_capacity = uint32_t(capacity);
}

void CTextBuffer::AppendString(const char* text)
{
    const size_t n = strlen(text);
    if (uint64_t(m_length) + n + 1 > m_capacity) Grow(n + 1);
    memcpy(m_data + m_length, text, n + 1);
    m_length += uint32_t(n);
}

const char* CTextBuffer::Printf(const char* fmt, ...)
{
    const size_t formatLength = strlen(fmt);
    const size_t reserve = std::max<size_t>(formatLength, 16);
    if (int64_t(m_capacity) - int64_t(m_length) - 1 < int64_t(reserve)) Grow(reserve);
    va_list ap;
    va_start(ap, fmt);
    int written;
    for (;;) {
        const size_t room = size_t(m_capacity) - m_length - 1;
        va_list args;
        va_copy(args, ap);
        written = vsnprintf(m_data + m_length, room + 1, fmt, args);
        va_end(args);
        if (written < 0) break;  // an encoding error: more room would not help
        if (size_t(written) <= room) break;
        Grow(size_t(m_capacity) + std::max<size_t>(formatLength, 32) * 3 / 2);
    }
    va_end(ap);
    if (written < 0) {
        m_data[m_length] = '\0';
        return m_data;
    }
    m_length += uint32_t(written);
    m_data[m_length] = '\0';
    return m_data;
}

void CTextBuffer::Free()
{
    MemoryManager::Free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_length = 0;
}
