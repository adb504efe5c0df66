#pragma once
// Fixed-size cell pools. A pool carves whole blocks of cells at once and never
// gives a block back.
//
// Block layout: one allocation of block bytes + element size + 16 bytes from the
// global allocation operator. Word 0 links to the pool's previous block, word 1
// points to the owning pool; the rest is filled with 0x78 when the block is
// made. The first cell starts at (block + 16 + element size) rounded down to a
// multiple of the element size, so a block holds block bytes / element size - 1
// cells, each aligned to the element size.
//
// Registered pools enter every block into the manager's range table, so
// MemoryManager::Free finds them; unregistered pools are used directly by their
// owners (on one thread) and never reach the manager's free path.
#include <cstdint>
#include <cstring>
#include <new>

#include "runtime/MemoryManager.h"
#include "runtime/Sanitizer_Build.h"

#if defined(LX_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
// Under the address sanitizer, free cells (all but their link word) and the
// unused ends of blocks are poisoned, so use after free inside a pool is caught.
#define LX_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define LX_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define LX_POOL_POISON(p, n) ((void)(p), (void)(n))
#define LX_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Bytes in front of a block's cells: previous-block link and owning pool.
inline constexpr size_t kPoolBlockHeader = 2 * sizeof(void*);

// Stops the process after a failed pool consistency check.
[[noreturn]] void CBucket_ValidateFailed(int elementSize, const void* cell);

template <uint32_t ElemSize, uint32_t BlockBytes, bool Registered>
class CBucket final : public CBucketBase {
    static_assert(ElemSize >= sizeof(void*) && (ElemSize & (ElemSize - 1)) == 0,
                  "cells hold a link word and are aligned to their size");
    static_assert(BlockBytes % ElemSize == 0 && BlockBytes / ElemSize >= 2, "a block holds cells");

public:
    static constexpr uint32_t kElementSize = ElemSize;
    static constexpr uint32_t kBlockBytes = BlockBytes;
    static constexpr bool kRegistered = Registered;
    static constexpr uint32_t kCellsPerBlock = BlockBytes / ElemSize - 1;
    static constexpr size_t kBlockAllocBytes = size_t(BlockBytes) + ElemSize + kPoolBlockHeader;

    constexpr CBucket() = default;

    void Init() override
    {
        m_blocks = nullptr;
        m_freeList = nullptr;
        m_numUsed = 0;
        m_numFree = 0;
    }

    void Validate() override
    {
        for (void* cell = m_freeList; cell; cell = *static_cast<void**>(cell)) {
            if (!HoldsCell(cell)) CBucket_ValidateFailed(int(ElemSize), cell);
        }
    }

    int GetElementSize() override { return int(ElemSize); }

    bool Free(void* p) override
    {
        if constexpr (!Registered) {
            if (!HoldsCell(p)) return false;
        }
        PushCell(p);
        LX_POOL_POISON(static_cast<unsigned char*>(p) + sizeof(void*), ElemSize - sizeof(void*));
        return true;
    }

    // Pops a cell (adding a block first when none is free); with clear the
    // whole cell reads zero.
    void* Alloc(bool clear)
    {
        if (__builtin_expect(m_freeList == nullptr, 0)) AddBlock();
        void* cell = PopCell();
        LX_POOL_UNPOISON(cell, ElemSize);
        if (clear) memset(cell, 0, ElemSize);
        return cell;
    }

    // Makes one block and pushes its cells in address order, so allocations
    // come from the block's end downward.
    void AddBlock()
    {
        auto* block = static_cast<unsigned char*>(::operator new(kBlockAllocBytes));
        reinterpret_cast<void**>(block)[0] = m_blocks;
        reinterpret_cast<CBucketBase**>(block)[1] = this;
        memset(block + kPoolBlockHeader, 0x78, kBlockAllocBytes - kPoolBlockHeader);
        LX_POOL_POISON(block + kPoolBlockHeader, kBlockAllocBytes - kPoolBlockHeader);
        m_blocks = block;

        const uintptr_t start = reinterpret_cast<uintptr_t>(block) + kPoolBlockHeader + ElemSize;
        unsigned char* cell = block + ((start & ~uintptr_t(ElemSize - 1)) - reinterpret_cast<uintptr_t>(block));
        void* head = m_freeList;
        for (uint32_t i = 0; i < kCellsPerBlock; ++i, cell += ElemSize) {
            LX_POOL_UNPOISON(cell, sizeof(void*));
            *reinterpret_cast<void**>(cell) = head;
            head = cell;
        }
        m_freeList = head;
        m_numFree += int32_t(kCellsPerBlock);
        if constexpr (Registered) MemoryManager::RegisterPoolBlock(block, block + kBlockAllocBytes - 1);
    }

    // The block of this pool that holds a cell address, or null.
    void* BlockOf(const void* p) const
    {
        const auto a = reinterpret_cast<uintptr_t>(p);
        for (void* b = m_blocks; b; b = *static_cast<void**>(b)) {
            const auto first = reinterpret_cast<uintptr_t>(b) + kPoolBlockHeader;
            if (a >= first && a < first + BlockBytes) return b;
        }
        return nullptr;
    }

private:
    bool HoldsCell(const void* p) const { return BlockOf(p) != nullptr; }
};

// The manager's eight registered pools (requests of 1..512 bytes and exactly
// 16,384 bytes).
using CBucket8 = CBucket<8, 131072, true>;
using CBucket16 = CBucket<16, 262144, true>;
using CBucket32 = CBucket<32, 262144, true>;
using CBucket64 = CBucket<64, 524288, true>;
using CBucket128 = CBucket<128, 524288, true>;
using CBucket256 = CBucket<256, 1048576, true>;
using CBucket512 = CBucket<512, 2097152, true>;
using CBucket16384 = CBucket<16384, 262144, true>;
extern CBucket8 g_Bucket8;
extern CBucket16 g_Bucket16;
extern CBucket32 g_Bucket32;
extern CBucket64 g_Bucket64;
extern CBucket128 g_Bucket128;
extern CBucket256 g_Bucket256;
extern CBucket512 g_Bucket512;
extern CBucket16384 g_Bucket16384;

// Unregistered pools used directly by their owners on the main thread:
// the value cells of the object model and the interpreter's stacks.
using CValueCellBucket = CBucket<16, 1048576, false>;
using CStackBucket = CBucket<32768, 1048576, false>;
extern CValueCellBucket ValueCellPool;
extern CStackBucket VMStackPool;
