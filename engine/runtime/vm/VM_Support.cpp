#include "runtime/vm/VM_Support.h"

#include <cstring>

#include "world/Instance.h"
#include "world/Instance_Pending.h"
#include "world/Instance_With.h"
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

namespace {
void AddFrom(const InstanceArray& list, int32_t objectIndex)
{
    for (int32_t i = 0; i < list.count; ++i) {
        CInstance* inst = list.items[i];
        if (inst->m_objectIndex == objectIndex && inst->IsActive()) With_AddInstance(inst);
    }
}
}  // namespace

void With_AddPendingRelinks(int32_t objectIndex) { AddFrom(g_PendingObjectChange, objectIndex); }

void With_AddPendingActivations(int32_t objectIndex) { AddFrom(g_PendingActivation, objectIndex); }
