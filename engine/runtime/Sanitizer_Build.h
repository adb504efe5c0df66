#pragma once
// Whether this build runs under the address sanitizer, as one macro for every
// compiler: GCC says so with __SANITIZE_ADDRESS__, clang 14 only through
// __has_feature. The memory pools poison their free cells under it, and tests
// that exhaust memory on purpose step aside (the sanitizer's allocator
// reports that itself).
#if defined(__SANITIZE_ADDRESS__)
#define LX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LX_ADDRESS_SANITIZER 1
#endif
#endif
