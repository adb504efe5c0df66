#include "render/Function_3D.h"

// LX_PENDING: registers nothing until this family is built.
void D3D_RegisterBuiltins()
{
}

