#include "world/Path_Load.h"

#include "runtime/Console.h"

// LX_PENDING: paths are not built yet; the chunk is skipped.
bool Path_Load(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("PATH chunk (%u bytes) skipped: paths are not built yet\n", length);
    return true;
}

// LX_PENDING: paths are not built yet.
void Path_ClearList() {}

// LX_PENDING: paths are not built yet; no name is known.
int32_t Path_Find(const char* name)
{
    (void)name;
    return -1;
}
