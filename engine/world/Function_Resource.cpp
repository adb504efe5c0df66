#include "world/Function_Resource.h"

// LX_PENDING: registers nothing until this family is built.
void Resource_RegisterBuiltins()
{
}

