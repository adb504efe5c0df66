#include "world/Instance_With.h"

#include "world/Instance.h"
#include "world/Instance_Pending.h"

namespace {
struct WithCollection {
    CInstanceLink sentinel;
    int32_t count;

    WithCollection() : count(0)
    {
        sentinel.next = sentinel.prev = &sentinel;
        sentinel.owner = nullptr;
        sentinel.instance = nullptr;
    }
};
WithCollection s_with;

void Unlink(CInstanceLink* link)
{
    link->prev->next = link->next;
    link->next->prev = link->prev;
    link->Reset();
    --s_with.count;
}

void Append(CInstanceLink* link)
{
    link->prev = s_with.sentinel.prev;
    link->next = &s_with.sentinel;
    s_with.sentinel.prev->next = link;
    s_with.sentinel.prev = link;
    link->owner = &s_with;
    ++s_with.count;
}
}  // namespace

void With_ResetCollection()
{
    while (s_with.sentinel.next != &s_with.sentinel) Unlink(s_with.sentinel.next);
}

bool With_Contains(const CInstance* instance) { return instance->m_withLink.owner == &s_with; }

bool With_AddInstanceCheck(CInstance* instance)
{
    const bool was = With_Contains(instance);
    if (was) Unlink(&instance->m_withLink);
    Append(&instance->m_withLink);
    return was;
}

void With_AddInstance(CInstance* instance) { With_AddInstanceCheck(instance); }

void With_RemoveInstance(CInstance* instance)
{
    if (With_Contains(instance)) Unlink(&instance->m_withLink);
}

int32_t With_Count() { return s_with.count; }

CInstance** With_DrainToStack(CInstance** out, CInstance** self)
{
    CInstance* previous = nullptr;
    while (s_with.sentinel.next != &s_with.sentinel) {
        CInstanceLink* link = s_with.sentinel.next;
        *out++ = previous;
        *self = link->instance;
        previous = link->instance;
        Unlink(link);
    }
    return out;
}

int32_t With_CopyTo(CInstance** out)
{
    int32_t n = 0;
    for (CInstanceLink* l = s_with.sentinel.next; l != &s_with.sentinel; l = l->next) out[n++] = l->instance;
    return n;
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
