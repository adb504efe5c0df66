#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform_Dialogs.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/MemoryManager_Bucket.h"
#include "runtime/Sanitizer_Build.h"

namespace {

// Console that keeps what it is given.
struct RecordingConsole : tagIConsole {
    std::string text;
    void Output(const char* fmt, ...) override
    {
        char buf[4096];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        text += buf;
    }
};

// Console that writes to standard error, where death tests look.
struct StderrConsole : tagIConsole {
    void Output(const char* fmt, ...) override
    {
        va_list ap;
        va_start(ap, fmt);
        vfprintf(stderr, fmt, ap);
        va_end(ap);
        fflush(stderr);
    }
};

uint32_t WordAt(const void* p, ptrdiff_t byteOffset)
{
    uint32_t w;
    memcpy(&w, static_cast<const unsigned char*>(p) + byteOffset, 4);
    return w;
}

bool AllBytes(const void* p, size_t n, unsigned char value)
{
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != value) return false;
    return true;
}

std::string g_callbackText;
int g_callbackCount = 0;
void RecordFailure(const char* text, bool) { g_callbackText = text; ++g_callbackCount; }

}  // namespace

TEST(MemoryManager, ZeroSizeAndNull)
{
    EXPECT_EQ(MemoryManager::Alloc(0, __FILE__, __LINE__, true), nullptr);
    EXPECT_EQ(MemoryManager::AlignedAlloc(0, 64, __FILE__, __LINE__, true), nullptr);
    MemoryManager::Free(nullptr);
    EXPECT_FALSE(MemoryManager::IsAllocated(nullptr));
}

TEST(MemoryManager, SizeClasses)
{
    struct Case {
        size_t size;
        int cell;  // 0: heap block with header
    };
    const Case cases[] = {{1, 8},     {8, 8},         {9, 16},        {16, 16},  {17, 32},  {33, 64},
                          {64, 64},   {65, 128},      {129, 256},     {257, 512}, {512, 512}, {16384, 16384},
                          {513, 0},   {16383, 0},     {16385, 0},     {100000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const int64_t bytesBefore = MemoryManager::BytesInUse();
        const int32_t blocksBefore = MemoryManager::BlockCount();
        void* p = MemoryManager::Alloc(c.size, __FILE__, __LINE__, false);
        ASSERT_NE(p, nullptr);
        memset(p, 0x5A, c.size);
        CBucketBase* bucket = MemoryManager::FindBucket(p);
        if (c.cell) {
            ASSERT_NE(bucket, nullptr);
            EXPECT_EQ(bucket->GetElementSize(), c.cell);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.cell, 0u);
            EXPECT_FALSE(MemoryManager::IsAllocated(p));
            EXPECT_EQ(MemoryManager::BytesInUse(), bytesBefore);
            EXPECT_EQ(MemoryManager::BlockCount(), blocksBefore);
        } else {
            EXPECT_EQ(bucket, nullptr);
            EXPECT_TRUE(MemoryManager::IsAllocated(p));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
            EXPECT_EQ(WordAt(p, -32), 0u);
            EXPECT_EQ(WordAt(p, -28), c.size);
            EXPECT_EQ(WordAt(p, -24), 0xDEADC0DEu);
            EXPECT_EQ(WordAt(p, -20), 0xBAADB00Bu);
            EXPECT_EQ(MemoryManager::BytesInUse(), bytesBefore + int64_t(c.size));
            EXPECT_EQ(MemoryManager::BlockCount(), blocksBefore + 1);
        }
        MemoryManager::Free(p);
        EXPECT_EQ(MemoryManager::BytesInUse(), bytesBefore);
        EXPECT_EQ(MemoryManager::BlockCount(), blocksBefore);
    }
}

TEST(MemoryManager, PoolsOffServesFromHeap)
{
    MemoryManager::SetPoolsOn(false);
    void* p = MemoryManager::Alloc(24, __FILE__, __LINE__, true);
    MemoryManager::SetPoolsOn(true);
    EXPECT_EQ(MemoryManager::FindBucket(p), nullptr);
    EXPECT_TRUE(MemoryManager::IsAllocated(p));
    MemoryManager::Free(p);
    void* q = MemoryManager::Alloc(24, __FILE__, __LINE__, true);
    EXPECT_NE(MemoryManager::FindBucket(q), nullptr);
    MemoryManager::Free(q);
}

TEST(MemoryManager, ClearZeroesWholeBlock)
{
    // Dirty a cell and a heap block, free them, and take them back cleared.
    for (size_t size : {size_t(100), size_t(3000)}) {
        SCOPED_TRACE(size);
        void* dirty = MemoryManager::Alloc(size, __FILE__, __LINE__, false);
        memset(dirty, 0xCC, size);
        MemoryManager::Free(dirty);
        void* p = MemoryManager::Alloc(size, __FILE__, __LINE__, true);
        EXPECT_TRUE(AllBytes(p, size, 0));
        MemoryManager::Free(p);
    }
    // A pool cell is cleared over its whole element size.
    void* cell = MemoryManager::Alloc(100, __FILE__, __LINE__, false);
    memset(cell, 0xCC, 128);
    MemoryManager::Free(cell);
    void* again = MemoryManager::Alloc(100, __FILE__, __LINE__, true);
    ASSERT_EQ(again, cell);  // the free list hands back the cell just freed
    EXPECT_TRUE(AllBytes(again, 128, 0));
    MemoryManager::Free(again);
}

TEST(MemoryManager, AlignedBlocks)
{
    struct Case {
        size_t size, alignment;
        bool pooled;
    };
    const Case cases[] = {{20, 64, true}, {100, 256, true}, {1000, 256, false}, {5000, 4096, false}, {48, 8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const int64_t before = MemoryManager::BytesInUse();
        // Take a dirty block first so the clear flag has something to do.
        void* dirty = MemoryManager::Alloc(c.size + c.alignment - 1, __FILE__, __LINE__, false);
        memset(dirty, 0xEE, c.size + c.alignment - 1);
        MemoryManager::Free(dirty);

        auto* p = static_cast<unsigned char*>(MemoryManager::AlignedAlloc(c.size, c.alignment, __FILE__, __LINE__, true));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
        EXPECT_TRUE(AllBytes(p, c.size, 0));
        EXPECT_EQ(MemoryManager::FindBucket(p) != nullptr, c.pooled);
        EXPECT_EQ(MemoryManager::IsAllocated(p), !c.pooled);
        if (!c.pooled) {
            // Either the raw block itself or a marker leading back to it.
            if (WordAt(p, -8) == 0x1234ABCDu) {
                const uint32_t upper = WordAt(p, -4);
                EXPECT_NE(upper & 0x80000000u, 0u);
                const unsigned char* raw = p - (upper & 0x7FFFFFFFu);
                EXPECT_EQ(WordAt(raw, -28), c.size + c.alignment - 1);
                EXPECT_TRUE(MemoryManager::IsAllocated(raw));
            } else {
                EXPECT_EQ(WordAt(p, -28), c.size + c.alignment - 1);
            }
            EXPECT_EQ(MemoryManager::BytesInUse(), before + int64_t(c.size + c.alignment - 1));
        }
        memset(p, 0x11, c.size);
        MemoryManager::Free(p);
        EXPECT_EQ(MemoryManager::BytesInUse(), before);
    }
    EXPECT_EQ(MemoryManager::AlignedAlloc(16, 48, __FILE__, __LINE__, false), nullptr);  // not a power of two
}

TEST(MemoryManager, ReAllocPoolCells)
{
    auto* p = static_cast<unsigned char*>(MemoryManager::Alloc(10, __FILE__, __LINE__, false));
    for (int i = 0; i < 16; ++i) p[i] = static_cast<unsigned char>(i + 1);
    EXPECT_EQ(MemoryManager::ReAlloc(p, 16, __FILE__, __LINE__), p);
    EXPECT_EQ(MemoryManager::ReAlloc(p, 4, __FILE__, __LINE__), p);
    EXPECT_EQ(MemoryManager::ReAlloc(p, 0, __FILE__, __LINE__), p);
    EXPECT_EQ(p[9], 10);

    auto* q = static_cast<unsigned char*>(MemoryManager::ReAlloc(p, 17, __FILE__, __LINE__));
    ASSERT_NE(q, p);
    ASSERT_NE(MemoryManager::FindBucket(q), nullptr);
    EXPECT_EQ(MemoryManager::FindBucket(q)->GetElementSize(), 32);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(q[i], i + 1);
    EXPECT_TRUE(AllBytes(q + 16, 16, 0));
    // Growing inside the cell keeps the pointer, and the bytes it adds read zero.
    EXPECT_EQ(MemoryManager::ReAlloc(q, 32, __FILE__, __LINE__), q);
    EXPECT_TRUE(AllBytes(q + 16, 16, 0));

    // From a cell to the heap.
    auto* h = static_cast<unsigned char*>(MemoryManager::ReAlloc(q, 600, __FILE__, __LINE__));
    EXPECT_TRUE(MemoryManager::IsAllocated(h));
    EXPECT_EQ(h[15], 16);
    EXPECT_TRUE(AllBytes(h + 32, 600 - 32, 0));
    MemoryManager::Free(h);
}

TEST(MemoryManager, ReAllocHeapBlocks)
{
    const int64_t before = MemoryManager::BytesInUse();
    auto* p = static_cast<unsigned char*>(MemoryManager::Alloc(1000, __FILE__, __LINE__, false));
    memset(p, 0x42, 1000);
    EXPECT_EQ(MemoryManager::ReAlloc(p, 800, __FILE__, __LINE__), p);
    EXPECT_EQ(MemoryManager::ReAlloc(p, 1000, __FILE__, __LINE__), p);
    EXPECT_EQ(MemoryManager::BytesInUse(), before + 1000);  // never shrinks

    auto* q = static_cast<unsigned char*>(MemoryManager::ReAlloc(p, 5000, __FILE__, __LINE__));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(AllBytes(q, 1000, 0x42));
    EXPECT_TRUE(AllBytes(q + 1000, 4000, 0));
    EXPECT_EQ(MemoryManager::BytesInUse(), before + 5000);

    void* slot = q;
    void* r = MemoryManager::ReAllocSlot(&slot, 9000, __FILE__, __LINE__);
    EXPECT_EQ(slot, r);
    EXPECT_TRUE(AllBytes(r, 1000, 0x42));
    EXPECT_TRUE(AllBytes(static_cast<unsigned char*>(r) + 1000, 8000, 0));
    MemoryManager::Free(r);
    EXPECT_EQ(MemoryManager::BytesInUse(), before);

    // A null block is a cleared allocation.
    void* fresh = MemoryManager::ReAlloc(nullptr, 700, __FILE__, __LINE__);
    EXPECT_TRUE(AllBytes(fresh, 700, 0));
    MemoryManager::Free(fresh);
}

TEST(MemoryManager, ReAllocAlignedBlock)
{
    auto* p = static_cast<unsigned char*>(MemoryManager::AlignedAlloc(1000, 256, __FILE__, __LINE__, false));
    memset(p, 0x33, 1000);
    EXPECT_EQ(MemoryManager::ReAlloc(p, 1000, __FILE__, __LINE__), p);
    auto* q = static_cast<unsigned char*>(MemoryManager::ReAlloc(p, 4000, __FILE__, __LINE__));
    ASSERT_NE(q, p);
    EXPECT_TRUE(AllBytes(q, 1000, 0x33));
    EXPECT_TRUE(AllBytes(q + 1255, 4000 - 1255, 0));  // the raw block held at most 1,255 bytes past p
    MemoryManager::Free(q);
}

TEST(MemoryManagerDeathTest, ReAllocOfForeignBlockStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    void* foreign = malloc(64);
    EXPECT_DEATH(
        {
            static StderrConsole console;
            g_DebugConsole = &console;
            MemoryManager::ReAlloc(foreign, 128, __FILE__, __LINE__);
        },
        "Why are we reallocing a block that we didn't alloc\\?!");
    free(foreign);
}

TEST(MemoryManager, FreeOfForeignBlocks)
{
    const int64_t before = MemoryManager::BytesInUse();
    const int32_t blocks = MemoryManager::BlockCount();
    // A small one from an arena and a large one mapped on its own (its chunk
    // starts a page, so nothing below it may be read).
    for (size_t size : {size_t(100), size_t(4) << 20}) {
        void* p = malloc(size);
        ASSERT_NE(p, nullptr);
        memset(p, 0, size);
        EXPECT_FALSE(MemoryManager::IsAllocated(p));
        EXPECT_EQ(MemoryManager::FindBucket(p), nullptr);
        MemoryManager::Free(p);
    }
    EXPECT_EQ(MemoryManager::BytesInUse(), before);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
    int local = 0;
    EXPECT_EQ(MemoryManager::FindBucket(&local), nullptr);
}

TEST(MemoryManager, OverflowingSizeReportsThroughCallback)
{
    MemoryManager::SetErrorCallback(RecordFailure);
    const int64_t before = MemoryManager::BytesInUse();
    struct Case {
        size_t size;
        const char* text;
    };
    const Case cases[] = {
        {0xFFFFFFDFu, "Memory allocation failed: Attempting to allocate 4294967263 bytes\n"},
        {0xFFFFFFFFu, "Memory allocation failed: Attempting to allocate 4294967295 bytes\n"},
        {size_t(1) << 40, "Memory allocation failed: Attempting to allocate 1099511627776 bytes\n"},
    };
    for (const Case& c : cases) {
        g_callbackCount = 0;
        EXPECT_EQ(MemoryManager::Alloc(c.size, __FILE__, __LINE__, true), nullptr);
        EXPECT_EQ(g_callbackCount, 1);
        EXPECT_EQ(g_callbackText, c.text);
    }
    // A failed growth keeps the old block.
    void* p = MemoryManager::Alloc(2000, __FILE__, __LINE__, true);
    EXPECT_EQ(MemoryManager::ReAlloc(p, 0xFFFFFFF0u, __FILE__, __LINE__), nullptr);
    EXPECT_TRUE(MemoryManager::IsAllocated(p));
    MemoryManager::Free(p);

    MemoryManager::SetErrorCallback(nullptr);
    g_callbackCount = 0;
    EXPECT_EQ(MemoryManager::Alloc(0xFFFFFFF0u, __FILE__, __LINE__, false), nullptr);
    EXPECT_EQ(g_callbackCount, 0);
    EXPECT_EQ(MemoryManager::BytesInUse(), before);
}

TEST(MemoryManager, PrintTotal)
{
    RecordingConsole console;
    tagIConsole* saved = g_MainConsole;
    g_MainConsole = &console;
    void* p = MemoryManager::Alloc(70000, __FILE__, __LINE__, false);
    const long total = long(MemoryManager::BytesInUse());
    MemoryManager::PrintTotal();
    MemoryManager::Free(p);
    g_MainConsole = saved;
    char expected[128];
    snprintf(expected, sizeof expected, "Total memory used = %ld(0x%08lx) bytes\n", total, static_cast<unsigned long>(total));
    EXPECT_EQ(console.text, expected);
    EXPECT_GE(total, 70000);
}

TEST(MemoryManager, FindBucketAtBlockBoundaries)
{
    void* cell = MemoryManager::Alloc(64, __FILE__, __LINE__, false);
    auto* block = static_cast<unsigned char*>(g_Bucket64.BlockOf(cell));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<CBucketBase**>(block)[1], &g_Bucket64);
    EXPECT_EQ(MemoryManager::FindBucket(block), nullptr);  // first byte: no cell starts there
    EXPECT_EQ(MemoryManager::FindBucket(block + 1), &g_Bucket64);
    EXPECT_EQ(MemoryManager::FindBucket(block + CBucket64::kBlockAllocBytes - 1), &g_Bucket64);
    EXPECT_EQ(MemoryManager::FindBucket(block + CBucket64::kBlockAllocBytes), nullptr);
    MemoryManager::Free(cell);
}

TEST(MemoryManager, RangeTableGrowsAndStaysSorted)
{
    // 15 cells a block: 40 blocks of the 16,384 pool push the table well past 16 entries.
    const int64_t before = MemoryManager::BytesInUse();
    const int32_t used = g_Bucket16384.m_numUsed;
    std::vector<void*> cells;
    for (int i = 0; i < 15 * 40; ++i) {
        void* p = MemoryManager::Alloc(16384, __FILE__, __LINE__, false);
        static_cast<unsigned char*>(p)[16383] = 1;
        cells.push_back(p);
    }
    EXPECT_EQ(g_Bucket16384.m_numUsed, used + 15 * 40);
    for (void* p : cells) {
        ASSERT_EQ(MemoryManager::FindBucket(p), &g_Bucket16384);
        ASSERT_EQ(MemoryManager::FindBucket(static_cast<unsigned char*>(p) + 16383), &g_Bucket16384);
    }
    // Every block of the pool, at its edges.
    int blocks = 0;
    for (void* b = g_Bucket16384.m_blocks; b; b = *static_cast<void**>(b), ++blocks) {
        auto* first = static_cast<unsigned char*>(b);
        ASSERT_EQ(MemoryManager::FindBucket(first), nullptr);
        ASSERT_EQ(MemoryManager::FindBucket(first + 1), &g_Bucket16384);
        ASSERT_EQ(MemoryManager::FindBucket(first + CBucket16384::kBlockAllocBytes - 1), &g_Bucket16384);
    }
    EXPECT_GE(blocks, 40);
    // Cells of every other pool are still found.
    void* small = MemoryManager::Alloc(8, __FILE__, __LINE__, false);
    EXPECT_EQ(MemoryManager::FindBucket(small), &g_Bucket8);
    MemoryManager::Free(small);
    for (void* p : cells) MemoryManager::Free(p);
    EXPECT_EQ(g_Bucket16384.m_numUsed, used);
    EXPECT_EQ(MemoryManager::BytesInUse(), before);
    g_Bucket16384.Validate();
}

// A pool hands out the last freed cell first: cells let go in a scattered
// order must come out side by side again once the free lists are ordered,
// with every free cell still there and still in its pool.
TEST(MemoryManager, OrderFreeListsHandsCellsOutInAddressOrder)
{
    std::vector<void*> cells;
    for (int i = 0; i < 3000; ++i) cells.push_back(MemoryManager::Alloc(128, __FILE__, __LINE__, false));
    for (size_t i = 0; i < cells.size(); ++i) MemoryManager::Free(cells[(i * 1237) % cells.size()]);
    const int32_t free = g_Bucket128.m_numFree;
    const int32_t used = g_Bucket128.m_numUsed;
    MemoryManager::OrderFreeLists();
    EXPECT_EQ(g_Bucket128.m_numFree, free);
    EXPECT_EQ(g_Bucket128.m_numUsed, used);
    g_Bucket128.Validate();
    int32_t listed = 0;
    for (void* c = g_Bucket128.m_freeList; c; c = *static_cast<void**>(c)) ++listed;
    EXPECT_EQ(listed, free);
    std::vector<void*> again;
    for (size_t i = 0; i < cells.size(); ++i) again.push_back(MemoryManager::Alloc(128, __FILE__, __LINE__, false));
    EXPECT_TRUE(std::is_sorted(again.begin(), again.end()));
    for (void* p : again) MemoryManager::Free(p);
}

// ---------------------------------------------------------------- CBucket

TEST(CBucket, CellsPerBlock)
{
    EXPECT_EQ(CBucket8::kCellsPerBlock, 16383u);
    EXPECT_EQ(CBucket16::kCellsPerBlock, 16383u);
    EXPECT_EQ(CBucket32::kCellsPerBlock, 8191u);
    EXPECT_EQ(CBucket64::kCellsPerBlock, 8191u);
    EXPECT_EQ(CBucket128::kCellsPerBlock, 4095u);
    EXPECT_EQ(CBucket256::kCellsPerBlock, 4095u);
    EXPECT_EQ(CBucket512::kCellsPerBlock, 4095u);
    EXPECT_EQ(CBucket16384::kCellsPerBlock, 15u);
    EXPECT_EQ(CValueCellBucket::kCellsPerBlock, 65535u);
    EXPECT_EQ(CStackBucket::kCellsPerBlock, 31u);
    EXPECT_FALSE(CValueCellBucket::kRegistered);
    EXPECT_FALSE(CStackBucket::kRegistered);
}

// Carves one block of a private pool with the given shape and checks that every
// cell is aligned, inside the block behind its header, and handed out from the
// block's end downward.
template <class Pool>
void CheckBlockLayout()
{
    static Pool pool;  // pools keep their blocks for good
    pool.Init();
    const uint32_t n = Pool::kCellsPerBlock;
    const uint32_t elem = Pool::kElementSize;
    std::vector<unsigned char*> cells;
    for (uint32_t i = 0; i < n; ++i) cells.push_back(static_cast<unsigned char*>(pool.Alloc(false)));
    auto* block = static_cast<unsigned char*>(pool.m_blocks);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<void**>(block)[0], nullptr);
    EXPECT_EQ(reinterpret_cast<CBucketBase**>(block)[1], &pool);
    EXPECT_EQ(pool.m_numUsed, int32_t(n));
    EXPECT_EQ(pool.m_numFree, 0);
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(cells[i]) % elem, 0u);
        EXPECT_GE(cells[i], block + kPoolBlockHeader);
        EXPECT_LE(cells[i] + elem, block + Pool::kBlockAllocBytes);
        if (i) {
            EXPECT_EQ(cells[i], cells[i - 1] - elem);
        }
    }
    // The last cell handed out is the first in the block; it still shows the fill.
    EXPECT_EQ(cells[n - 1], block + ((reinterpret_cast<uintptr_t>(block) + kPoolBlockHeader + elem) & ~uintptr_t(elem - 1)) -
                                reinterpret_cast<uintptr_t>(block));
    EXPECT_TRUE(AllBytes(cells[n - 1] + sizeof(void*), elem - sizeof(void*), 0x78));
    // The next request makes a second block linked to the first.
    void* more = pool.Alloc(true);
    EXPECT_EQ(reinterpret_cast<void**>(pool.m_blocks)[0], block);
    EXPECT_TRUE(AllBytes(more, elem, 0));
    EXPECT_EQ(pool.m_numFree, int32_t(n - 1));
    EXPECT_TRUE(pool.Free(more));
    for (unsigned char* c : cells) EXPECT_TRUE(pool.Free(c));
    EXPECT_EQ(pool.m_numUsed, 0);
    EXPECT_EQ(pool.m_numFree, int32_t(2 * n));
    pool.Validate();
    // The blocks stay with the process; that is how pools behave.
}

TEST(CBucket, BlockLayout)
{
    CheckBlockLayout<CBucket<8, 131072, false>>();
    CheckBlockLayout<CBucket<16, 262144, false>>();
    CheckBlockLayout<CBucket<512, 2097152, false>>();
    CheckBlockLayout<CBucket<16384, 262144, false>>();
    CheckBlockLayout<CBucket<32768, 1048576, false>>();
}

TEST(CBucket, UnregisteredPoolTakesOnlyItsOwnCells)
{
    static CBucket<64, 4096, false> pool;
    pool.Init();
    void* a = pool.Alloc(false);
    void* b = pool.Alloc(false);
    EXPECT_EQ(static_cast<unsigned char*>(b), static_cast<unsigned char*>(a) - 64);
    alignas(64) unsigned char outside[64] = {};
    EXPECT_FALSE(pool.Free(outside));
    EXPECT_EQ(pool.m_numUsed, 2);
    EXPECT_TRUE(AllBytes(outside, 64, 0));
    void* heapCell = MemoryManager::Alloc(64, __FILE__, __LINE__, false);
    EXPECT_FALSE(pool.Free(heapCell));
    MemoryManager::Free(heapCell);
    EXPECT_TRUE(pool.Free(a));
    EXPECT_EQ(pool.Alloc(false), a);  // last in, first out
    // Registered-pool lookups never see an unregistered pool's cells.
    EXPECT_EQ(MemoryManager::FindBucket(a), nullptr);
    EXPECT_TRUE(pool.Free(a));
    EXPECT_TRUE(pool.Free(b));
    pool.Validate();
}

void ValidateWithStrayCell()
{
    static StderrConsole console;
    g_DebugConsole = &console;
    static CBucket<32, 4096, false> pool;
    pool.Alloc(false);
    alignas(32) static unsigned char stray[32];
    *reinterpret_cast<void**>(stray) = pool.m_freeList;
    pool.m_freeList = stray;
    pool.Validate();
}

TEST(CBucketDeathTest, ValidateStopsOnStrayFreeCell)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ValidateWithStrayCell(), "corrupt");
}

TEST(CBucket, SharedPoolsExist)
{
    EXPECT_EQ(ValueCellPool.GetElementSize(), 16);
    EXPECT_EQ(VMStackPool.GetElementSize(), 32768);
}

#if defined(LX_ADDRESS_SANITIZER)
TEST(CBucketDeathTest, FreedCellIsPoisonedUnderSanitizer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child this death test starts reports on standard error, where the
    // test reads it, even when the run sends reports to files; the earlier
    // options stay in force, and the process gets back what it had. The
    // report path is a shared option that clang's runtime reads from every
    // sanitizer's options, the undefined-behaviour ones last: it goes in both.
    const char* names[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS"};
    std::optional<std::string> kept[2];
    for (int i = 0; i < 2; ++i) {
        if (const char* had = std::getenv(names[i])) kept[i] = had;
        setenv(names[i], (kept[i].value_or("") + ":log_path=stderr").c_str(), 1);
    }
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile unsigned char*>(MemoryManager::Alloc(64, __FILE__, __LINE__, false));
            MemoryManager::Free(const_cast<unsigned char*>(p));
            p[20] = 1;
        },
        "use-after-poison");
    for (int i = 0; i < 2; ++i) {
        if (kept[i]) setenv(names[i], kept[i]->c_str(), 1);
        else unsetenv(names[i]);
    }
}
#endif

// ---------------------------------------------------------------- threads

TEST(MemoryManager, ThreadsShareTheManager)
{
    const int64_t before = MemoryManager::BytesInUse();
    const int32_t blocksBefore = MemoryManager::BlockCount();
    const int32_t used16 = g_Bucket16.m_numUsed;
    const int32_t used512 = g_Bucket512.m_numUsed;
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            static const size_t sizes[] = {8, 12, 16, 40, 100, 200, 400, 512, 513, 2000, 16384, 20000};
            struct Held {
                unsigned char* p;
                size_t size;
                unsigned char tag;
            };
            std::vector<Held> held;
            uint32_t rng = 0x9E3779B9u * uint32_t(t + 1);
            auto next = [&rng] {
                rng ^= rng << 13;
                rng ^= rng >> 17;
                rng ^= rng << 5;
                return rng;
            };
            for (int i = 0; i < kRounds; ++i) {
                const uint32_t r = next();
                if (held.size() < 64 && (r & 3) != 0) {
                    const size_t size = sizes[(r >> 8) % (sizeof sizes / sizeof sizes[0])];
                    auto* p = static_cast<unsigned char*>(MemoryManager::Alloc(size, __FILE__, __LINE__, (r & 16) != 0));
                    const auto tag = static_cast<unsigned char>(t * 16 + (i & 15));
                    memset(p, tag, size);
                    held.push_back({p, size, tag});
                } else if (!held.empty()) {
                    const size_t k = (r >> 8) % held.size();
                    Held h = held[k];
                    if (!AllBytes(h.p, h.size, h.tag)) ++failures[t];
                    if ((r & 64) && h.size < 10000) {
                        const size_t grown = h.size * 2 + 1;
                        auto* q = static_cast<unsigned char*>(MemoryManager::ReAlloc(h.p, grown, __FILE__, __LINE__));
                        if (!AllBytes(q, h.size, h.tag)) ++failures[t];
                        memset(q, h.tag, grown);
                        held[k] = {q, grown, h.tag};
                    } else {
                        MemoryManager::Free(h.p);
                        held[k] = held.back();
                        held.pop_back();
                    }
                }
            }
            for (const Held& h : held) {
                if (!AllBytes(h.p, h.size, h.tag)) ++failures[t];
                MemoryManager::Free(h.p);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
    EXPECT_EQ(MemoryManager::BytesInUse(), before);
    EXPECT_EQ(MemoryManager::BlockCount(), blocksBefore);
    EXPECT_EQ(g_Bucket16.m_numUsed, used16);
    EXPECT_EQ(g_Bucket512.m_numUsed, used512);
    g_Bucket8.Validate();
    g_Bucket16.Validate();
    g_Bucket32.Validate();
    g_Bucket64.Validate();
    g_Bucket128.Validate();
    g_Bucket256.Validate();
    g_Bucket512.Validate();
    g_Bucket16384.Validate();
}

// ---------------------------------------------------------------- out of memory

TEST(MemoryManagerDeathTest, OutOfMemoryHandler)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            MemoryManager::SetHeadless(true);
            MemoryManager::OutOfMemory(12345);
        },
        ::testing::ExitedWithCode(255), "(^|\n)Out of Memory allocating 12345 bytes\n$");
    EXPECT_NE(std::get_new_handler(), nullptr);
}

// The box is asked for before the line, unless the run is headless; the test
// watches it, as no box can show on the off-screen driver.
void WriteBoxToStandardError(const char* title, const char* text)
{
    fprintf(stderr, "box: %s / %s\n", title, text);
    fflush(stderr);
}

TEST(MemoryManagerDeathTest, OutOfMemoryShowsTheFatalBoxUnlessHeadless)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Platform_SetMessageWatcher(WriteBoxToStandardError);
            MemoryManager::SetHeadless(false);
            MemoryManager::OutOfMemory(64);
        },
        ::testing::ExitedWithCode(255),
        "(^|\n)box: Fatal Memory Error / Out of Memory!\nOut of Memory allocating 64 bytes\n$");
    // Headless: a box asked for would end the child with code 3.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Platform_SetMessageWatcher([](const char*, const char*) { std::_Exit(3); });
            MemoryManager::SetHeadless(true);
            MemoryManager::OutOfMemory(64);
        },
        ::testing::ExitedWithCode(255), "(^|\n)Out of Memory allocating 64 bytes\n$");
}

#if !defined(LX_ADDRESS_SANITIZER)
// The sanitizer's own allocator reports exhaustion itself, so these run only in
// the plain build.
TEST(MemoryManagerDeathTest, HeapExhaustionCallsHandler)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            MemoryManager::SetHeadless(true);
            struct rlimit lim;
            lim.rlim_cur = lim.rlim_max = rlim_t(3) << 30;
            setrlimit(RLIMIT_AS, &lim);
            MemoryManager::Alloc(0xF0000000u, __FILE__, __LINE__, false);
        },
        ::testing::ExitedWithCode(255), "Out of Memory allocating 4026531872 bytes\n");
}

TEST(MemoryManagerDeathTest, FailedNewCallsHandler)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            MemoryManager::SetHeadless(true);
            volatile size_t huge = size_t(1) << 62;
            void* p = ::operator new(huge);
            ::operator delete(p);
        },
        ::testing::ExitedWithCode(255), "Out of Memory allocating");
}
#endif

// ---------------------------------------------------------------- CTextBuffer

TEST(CTextBuffer, AppendGrowsByHalf)
{
    const int64_t before = MemoryManager::BytesInUse();
    CTextBuffer tb;
    tb.AppendString("abc");  // Grow(4) from empty: 6
    EXPECT_EQ(tb.m_capacity, 6u);
    EXPECT_EQ(tb.m_length, 3u);
    tb.AppendString("de");  // 3 + 2 + 1 = 6 fits
    EXPECT_EQ(tb.m_capacity, 6u);
    tb.AppendString("f");  // Grow(2): 9
    EXPECT_EQ(tb.m_capacity, 9u);
    tb.AppendString("0123456789012345678901234");  // Grow(26): 13 < 6 + 26, so 48
    EXPECT_EQ(tb.m_capacity, 48u);
    EXPECT_STREQ(tb.m_data, "abcdef0123456789012345678901234");
    EXPECT_EQ(tb.m_length, 31u);
    EXPECT_FALSE(MemoryManager::IsAllocated(tb.m_data));  // straight from the C heap
    EXPECT_EQ(MemoryManager::BytesInUse(), before);
    tb.Free();
    EXPECT_EQ(tb.m_data, nullptr);
    EXPECT_EQ(tb.m_capacity, 0u);
    EXPECT_EQ(tb.m_length, 0u);
}

TEST(CTextBuffer, PrintfGrowth)
{
    CTextBuffer tb;
    EXPECT_STREQ(tb.Printf("%d", 7), "7");  // 16 reserved from empty: 24
    EXPECT_EQ(tb.m_capacity, 24u);
    tb.Printf("-%s-", "abcdefghijklmnopqrstu");  // 23 characters, 22 bytes free
    // D = 24 + 1.5 x 32 = 72; 1.5 x 24 = 36 < 1 + 72, so 1.5 x 73 = 109.
    EXPECT_EQ(tb.m_capacity, 109u);
    EXPECT_STREQ(tb.m_data, "7-abcdefghijklmnopqrstu-");
    EXPECT_EQ(tb.m_length, 24u);

    // A long text needs several rounds of growth.
    std::string longText(5000, 'x');
    for (size_t i = 0; i < longText.size(); i += 7) longText[i] = char('a' + i % 26);
    const char* out = tb.Printf("[%s]", longText.c_str());
    const std::string expected = "7-abcdefghijklmnopqrstu-[" + longText + "]";
    EXPECT_EQ(std::string(out), expected);
    EXPECT_EQ(tb.m_length, expected.size());
    EXPECT_GT(tb.m_capacity, tb.m_length);
    EXPECT_EQ(out[tb.m_length], '\0');
}

TEST(CTextBuffer, PrintfAtTheEdgeOfTheFreeSpace)
{
    struct Case {
        size_t chars;
        uint32_t capacity;
    };
    // From empty the buffer holds 24 bytes: 23 characters and the terminator.
    // One more: D = 24 + 48 = 72; 36 < 72, so 108.
    const Case cases[] = {{23, 24}, {24, 108}};
    for (const Case& c : cases) {
        CTextBuffer tb;
        const std::string text(c.chars, 'q');
        tb.Printf("%s", text.c_str());
        EXPECT_EQ(tb.m_capacity, c.capacity);
        EXPECT_EQ(tb.m_length, c.chars);
        EXPECT_EQ(std::string(tb.m_data), text);
    }
    CTextBuffer tb;
    tb.Printf("%s", std::string(23, 'q').c_str());
    tb.Printf("%s", "");  // no room left for the 16 reserved: Grow(16), 36 < 23 + 16, so 58
    EXPECT_EQ(tb.m_capacity, 58u);
    EXPECT_EQ(tb.m_length, 23u);
}
