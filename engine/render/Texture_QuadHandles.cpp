#include "render/Texture_QuadHandles.h"

#include <algorithm>

#include "runtime/MemoryManager.h"

namespace {
// The issued entries' addresses, sorted ascending.
uintptr_t* s_issued = nullptr;
uint32_t s_count = 0;
uint32_t s_capacity = 0;

uintptr_t* Find(uintptr_t v) { return std::lower_bound(s_issued, s_issued + s_count, v); }
}  // namespace

void* TPE_Issue(TexturePageEntry* entry)
{
    if (!entry) return nullptr;
    const uintptr_t v = reinterpret_cast<uintptr_t>(entry);
    uintptr_t* at = Find(v);
    if (at != s_issued + s_count && *at == v) return entry;
    const uint32_t index = uint32_t(at - s_issued);
    if (s_count == s_capacity) {
        const uint32_t capacity = s_capacity ? s_capacity * 2 : 64;
        s_issued = static_cast<uintptr_t*>(s_issued ? LX_REALLOC(s_issued, capacity * sizeof(uintptr_t))
                                                    : LX_ALLOC_NOCLEAR(capacity * sizeof(uintptr_t)));
        s_capacity = capacity;
    }
    std::copy_backward(s_issued + index, s_issued + s_count, s_issued + s_count + 1);
    s_issued[index] = v;
    ++s_count;
    return entry;
}

TexturePageEntry* TPE_FromValue(uintptr_t value)
{
    if (value == 0 || s_count == 0) return nullptr;
    const uintptr_t* at = Find(value);
    if (at == s_issued + s_count || *at != value) return nullptr;
    return reinterpret_cast<TexturePageEntry*>(value);
}

void TPE_Revoke(const TexturePageEntry* entry)
{
    const uintptr_t v = reinterpret_cast<uintptr_t>(entry);
    uintptr_t* at = Find(v);
    if (at == s_issued + s_count || *at != v) return;
    std::copy(at + 1, s_issued + s_count, at);
    --s_count;
}

void TPE_RevokeAll()
{
    LX_FREE(s_issued);
    s_issued = nullptr;
    s_count = s_capacity = 0;
}
