#pragma once
// Drops a quit that an aborting error posted for a frame loop that never ran
// (a test's script raising a fatal error outside any loop), so that it never
// ends a later test's loop. A poll can stop short of the queue's end (at the
// marker SDL keeps between pump cycles), so queued quits go by their type.
#include <SDL.h>

#include "platform/Platform_Events.h"

inline void DropPostedQuit()
{
    // The quit that waited for a queue, and whatever the queue gives now.
    for (PlatformEvent ev; Platform_PollEvent(&ev);) {
    }
    if (Platform_EventsReady()) SDL_FlushEvent(SDL_QUIT);
}
