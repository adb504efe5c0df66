#include "draw/Function_Graphics.h"

// LX_PENDING: registers nothing until this family is built.
void Graphics_RegisterBuiltins()
{
}

