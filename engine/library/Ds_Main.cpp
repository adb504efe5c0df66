#include "library/Ds_Main.h"

// LX_PENDING: data structures, not built yet.
void Ds_FreeAll()
{
}

// LX_PENDING: ds_map table, not built yet.
int DsMap_CreateFromPairs(int pairCount, const char* const* pairs)
{
    (void)pairCount; (void)pairs; return -1;
}

