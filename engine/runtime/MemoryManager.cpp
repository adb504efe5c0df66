// Interim allocator over malloc; the pooled manager replaces it.
#include "runtime/MemoryManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void* MemoryManager::Alloc(size_t size, const char* file, int line, bool clear)
{
    if (size == 0) return nullptr;
    return RawAlloc(size, file, line, clear);
}
void* MemoryManager::AlignedAlloc(size_t size, size_t, const char* file, int line, bool clear)
{
    return Alloc(size, file, line, clear);
}
void* MemoryManager::RawAlloc(size_t size, const char*, int, bool clear)
{
    return clear ? calloc(1, size) : malloc(size);
}
void* MemoryManager::PoolAlloc(size_t, bool) { return nullptr; }
void MemoryManager::Free(void* p) { free(p); }
void* MemoryManager::ReAlloc(void* p, size_t size, const char*, int) { return realloc(p, size); }
void* MemoryManager::ReAllocSlot(void** slot, size_t size, const char* file, int line)
{
    *slot = ReAlloc(*slot, size, file, line);
    return *slot;
}
bool MemoryManager::IsAllocated(const void*) { return false; }
void MemoryManager::PrintTotal() {}
void MemoryManager::EnablePools() {}
CBucketBase* MemoryManager::FindBucket(const void*) { return nullptr; }
void MemoryManager::PushTag(const char*) {}
void MemoryManager::PopTag() {}
void MemoryManager::LogEvent(const char*, ...) {}
void MemoryManager::SetErrorCallback(MemoryErrorCallback) {}
void MemoryManager::SetPoolsOn(bool) {}
int64_t MemoryManager::BytesInUse() { return 0; }
int32_t MemoryManager::BlockCount() { return 0; }

void* Code_MemAlloc(size_t size) { return MemoryManager::Alloc(size, "Files\\Code\\Code_Main", 0, false); }
void Code_MemFree(void* p) { MemoryManager::Free(p); }
void VM_MemFree(void* p) { MemoryManager::Free(p); }

const char* CTextBuffer::Printf(const char*, ...) { return m_data; }
void CTextBuffer::Grow(size_t) {}
void CTextBuffer::AppendString(const char*) {}
void CTextBuffer::Free()
{
    free(m_data);
    m_data = nullptr;
    m_capacity = m_length = 0;
}
