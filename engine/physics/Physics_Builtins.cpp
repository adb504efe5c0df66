#include "physics/Physics_Builtins.h"

// LX_PENDING: registers nothing until this family is built.
void Physics_RegisterBuiltins()
{
}

