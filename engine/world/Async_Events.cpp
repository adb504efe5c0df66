#include "world/Async_Events.h"

#include "runtime/Instance.h"
#include "world/Event_Perform.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

namespace {
AsyncEventObserver s_observer = nullptr;
}

bool Async_IsFiredSubType(int32_t subType)
{
    return (subType >= 60 && subType <= 64) || subType == 67 || (subType >= 69 && subType <= 75);
}

void Async_SetEventObserver(AsyncEventObserver observer) { s_observer = observer; }

void Async_FireEvent(int32_t subType, int32_t map)
{
    if (!Async_IsFiredSubType(subType)) return;
    if (s_observer) s_observer(subType, map);
    // Instances made by the event's own code wait for the next delivery.
    const int64_t stamp = g_EventPassCounter++;
    const ObjectEventList& list = ObjectLists_Get(EVENT_OTHER, subType);
    for (int32_t k = 0; k < list.count; ++k) {
        CObject* o = Object_FindByIndex(list.items[k]);
        if (!o) continue;
        for (CInstanceNode* n = o->m_instances.first; n;) {
            CInstanceNode* next = n->next;
            CInstance* inst = n->instance;
            if (!(inst->m_instFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) &&
                inst->m_eventPassStamp <= stamp)
                // Directly: a pending room change does not hold asynchronous results back.
                PerformEvent(inst, inst, inst->m_objectIndex, EVENT_OTHER, subType);
            n = next;
        }
    }
}
