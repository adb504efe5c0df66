#include "world/Object_Load.h"

#include "runtime/Console.h"

// LX_PENDING: object types are not built yet; the chunk is skipped.
bool Object_Load(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("OBJT chunk (%u bytes) skipped: object types are not built yet\n", length);
    return true;
}

// LX_PENDING: object types are not built yet; nothing to prepare.
bool Object_Prepare() { return true; }

// LX_PENDING: object types are not built yet; no name is known.
int32_t Object_Find(const char* name)
{
    (void)name;
    return -1;
}
