#include "library/Buffer_Table.h"

// LX_PENDING: buffer table, not built yet.
void Buffer_FreeAll()
{
}

