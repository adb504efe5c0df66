#include "shell/IO_Main.h"

// LX_PENDING: the keyboard and mouse state is not built; nothing to clear.
void IO_Clear() {}

#include <cstring>

PointerRecord g_PointerTableLive[kPointerRecords];
PointerRecord g_PointerTableFrame[kPointerRecords];

void IO_ClearPointerTables()
{
    memset(g_PointerTableLive, 0, sizeof g_PointerTableLive);
    memset(g_PointerTableFrame, 0, sizeof g_PointerTableFrame);
}

void IO_CopyPointerTable() { memcpy(g_PointerTableFrame, g_PointerTableLive, sizeof g_PointerTableFrame); }

// LX_PENDING: keyboard and mouse state, recording and virtual keys are not
// built yet; the frame table is cleared as the start asks.
void IO_Init()
{
    memset(g_PointerTableFrame, 0, sizeof g_PointerTableFrame);
    IO_Clear();
}

// LX_PENDING: gamepads, input recording and virtual keys are not built yet.
void IO_End()
{
}
