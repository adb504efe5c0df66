#include "ext/Function_Steam.h"

// LX_PENDING: registers nothing until this family is built.
void Steam_RegisterBuiltins()
{
}

