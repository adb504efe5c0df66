#include "world/Async_Events.h"

#include "world/Instance.h"
#include "world/Event_Perform.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Step_Events.h"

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
    // Directly: a pending room change does not hold asynchronous results back.
    Step_ForEachListedInstance(EVENT_OTHER, subType, g_EventPassCounter++, [](CInstance* inst, void* st) {
        PerformEvent(inst, inst, inst->m_objectIndex, EVENT_OTHER, *static_cast<int32_t*>(st));
    }, &subType);
}
