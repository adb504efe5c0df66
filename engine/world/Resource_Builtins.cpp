#include "world/Resource_Builtins.h"

// LX_PENDING: registers nothing until this family is built.
void Resource_RegisterBuiltins()
{
}

