#include "world/Async_Events.h"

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
    // LX_PENDING: the event dispatch is not wired here yet. Once it is: stamp
    // the instance creation counter, then for each object of the per-event
    // object list (7, subType), each of its instances that is neither marked
    // for destruction nor deactivated and was created at or before the stamp
    // runs PerformEvent(instance, instance, object, 7, subType) with `map`
    // readable as async_load.
}
