#include "world/Timeline_Load.h"

#include "runtime/Console.h"

// LX_PENDING: timelines are not built yet; the chunk is skipped.
bool TimeLine_Load(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("TMLN chunk (%u bytes) skipped: timelines are not built yet\n", length);
    return true;
}

// LX_PENDING: timelines are not built yet; nothing to prepare.
bool TimeLine_Prepare() { return true; }

// LX_PENDING: timelines are not built yet; no name is known.
int32_t TimeLine_Find(const char* name)
{
    (void)name;
    return -1;
}
