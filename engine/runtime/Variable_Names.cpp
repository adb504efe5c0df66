#include "runtime/Variable_Names.h"

// LX_PENDING: variable-name tables, not built yet.
void VariableNames_FreeAll()
{
}

// LX_PENDING: global scope flags, not built yet.
void GlobalScopeFlags_Reset(int bytes)
{
    (void)bytes;
}

