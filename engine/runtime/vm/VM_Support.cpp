#include "runtime/vm/VM_Support.h"

#include <cstring>

#include "runtime/MemoryManager.h"

char* String_CopyCounted(const char* text, size_t* length)
{
    if (!text) {
        if (length) *length = 0;
        return nullptr;
    }
    const size_t n = strlen(text);
    if (length) *length = n;
    auto* copy = static_cast<char*>(MemoryManager::Alloc(n + 1, "string copy", __LINE__, false));
    if (copy) memcpy(copy, text, n + 1);
    return copy;
}
