#include "gamedata/Game_Header.h"

#include <cstring>

GameHeader g_GameHeader;
int32_t g_GameFormatMark = 0;
bool g_NewCodeLayout = false;

uint32_t Header_RoomOrderOffset(int v)
{
    if (v <= 7) return 36;
    if (v <= 9) return 100;
    if (v == 10) return 104;
    if (v == 11) return 112;
    if (v == 12) return 120;
    if (v == 13) return 124;
    return 128;
}

int32_t Header_RoomOrderAt(int32_t i)
{
    if (!g_GameHeader.roomOrder || i < 0 || i >= g_GameHeader.roomOrderCount) return -1;
    int32_t v;
    memcpy(&v, reinterpret_cast<const uint8_t*>(g_GameHeader.roomOrder) + 4 * (size_t)i, 4);
    return v;
}

void Header_Reset()
{
    g_GameHeader = GameHeader();
    g_GameFormatMark = 0;
    g_NewCodeLayout = false;
}
