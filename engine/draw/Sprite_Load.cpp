#include "draw/Sprite_Load.h"

#include "runtime/Console.h"

// LX_PENDING: sprites are not built yet; the chunk is skipped.
bool Sprite_Load(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("SPRT chunk (%u bytes) skipped: sprites are not built yet\n", length);
    return true;
}

// LX_PENDING: sprites are not built yet.
void Sprite_InitTextures() {}

// LX_PENDING: sprites are not built yet; no name is known.
int32_t Sprite_Find(const char* name)
{
    (void)name;
    return -1;
}
