#include "runtime/Function_Registry.h"

// LX_PENDING: built-in function table, not built yet.
void Function_FreeAll()
{
}

