#include "draw/Background_Load.h"

#include "runtime/Console.h"

// LX_PENDING: backgrounds are not built yet; the chunk is skipped.
bool Background_Load(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("BGND chunk (%u bytes) skipped: backgrounds are not built yet\n", length);
    return true;
}

// LX_PENDING: backgrounds are not built yet.
void Background_InitTextures() {}

// LX_PENDING: backgrounds are not built yet; no name is known.
int32_t Background_Find(const char* name)
{
    (void)name;
    return -1;
}
