#include "runtime/Constants.h"

// LX_PENDING: built-in constants, not built yet.
void InitConstants()
{
}

// LX_PENDING: built-in constants, not built yet.
void Constant_FreeAll()
{
}

