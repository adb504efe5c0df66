#include "library/Function_Buffer.h"

// LX_PENDING: registers nothing until this family is built.
void Buffer_RegisterBuiltins()
{
}

