#include "library/Function_Misc.h"

// LX_PENDING: registers nothing until this family is built.
void Misc_RegisterBuiltins()
{
}

