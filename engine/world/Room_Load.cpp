#include "world/Room_Load.h"

#include "runtime/Console.h"

// LX_PENDING: rooms are not built yet; the chunk is skipped.
bool Room_Load(const uint8_t* content, uint32_t length)
{
    (void)content;
    g_DebugConsole->Output("ROOM chunk (%u bytes) skipped: rooms are not built yet\n", length);
    return true;
}

// LX_PENDING: rooms are not built yet; nothing to prepare.
bool Room_Prepare() { return true; }

// LX_PENDING: rooms are not built yet.
void Room_FreeAll() {}

// LX_PENDING: rooms are not built yet; no name is known.
int32_t Room_Find(const char* name)
{
    (void)name;
    return -1;
}

// LX_PENDING: rooms are not built yet.
void Room_ReadOrder(const uint8_t* order, int32_t count)
{
    (void)order;
    (void)count;
}

// LX_PENDING: rooms are not built yet.
void Instance_SetNextId(int32_t id)
{
    (void)id;
}

// LX_PENDING: rooms are not built yet.
void Tile_SetNextId(int32_t id)
{
    (void)id;
}
