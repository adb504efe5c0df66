#include "assets/Font_Load.h"

#include "runtime/Console.h"

// LX_PENDING: fonts are not built yet; the chunk is skipped.
bool Font_Load(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("FONT chunk (%u bytes) skipped: fonts are not built yet\n", length);
    return true;
}

// LX_PENDING: fonts are not built yet.
void Font_Init() {}

// LX_PENDING: fonts are not built yet.
void Font_InitTextures() {}

// LX_PENDING: fonts are not built yet; no name is known.
int32_t Font_Find(const char* name)
{
    (void)name;
    return -1;
}
