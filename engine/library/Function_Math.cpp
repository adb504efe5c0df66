#include "library/Function_Math.h"

// LX_PENDING: registers nothing until this family is built.
void Math_RegisterBuiltins()
{
}

