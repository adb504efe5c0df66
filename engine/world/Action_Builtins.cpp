#include "world/Action_Builtins.h"

// LX_PENDING: registers nothing until this family is built.
void Action_RegisterBuiltins()
{
}

