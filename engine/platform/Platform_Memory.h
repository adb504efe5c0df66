#pragma once
// Hints to the operating system about how memory the engine holds is used.
#include <cstddef>

// Asks for the range (aligned to and a whole number of huge pages) to be
// backed by huge pages: fewer translation-buffer misses for records a walk
// reads one after another. A hint only: nothing changes when it is refused.
void PlatformMem_AdviseHugePages(void* start, size_t bytes);
// The size of a huge page the hint asks for.
constexpr size_t kPlatformHugePageBytes = size_t(2) << 20;
