#pragma once
// A request to start loading the cache line at p. It is an instruction the
// optimiser must keep: GCC's dead-code pass drops a __builtin_prefetch whose
// address it loaded only for it, which is every look-ahead of the collector,
// of the released-cell list and of the layer walk.
inline void Cache_Prefetch(const void* p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}
