#include "world/Variable_Builtin.h"

// LX_PENDING: built-in variable table, not built yet.
void BuiltinVariables_Create()
{
}

// LX_PENDING: built-in variable table and its names, not built yet.
void BuiltinVariables_FreeAll()
{
}

