#include "ext/Extension_Load.h"

#include "runtime/Console.h"

// LX_PENDING: extensions are not built yet; the chunk is skipped.
bool Extension_Load(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("EXTN chunk (%u bytes) skipped: extensions are not built yet\n", length);
    return true;
}

// LX_PENDING: extensions are not built yet; nothing to prepare.
bool Extension_Prepare() { return true; }
