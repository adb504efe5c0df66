#include "ext/Steam_Builtins.h"

// LX_PENDING: registers nothing until this family is built.
void Steam_RegisterBuiltins()
{
}

