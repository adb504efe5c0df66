#include "platform/Platform_Memory.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

void PlatformMem_AdviseHugePages(void* start, size_t bytes)
{
#if defined(__linux__)
    madvise(start, bytes, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}
