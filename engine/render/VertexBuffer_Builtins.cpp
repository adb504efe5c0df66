#include "render/VertexBuffer_Builtins.h"

// LX_PENDING: registers nothing until this family is built.
void VertexBuffer_RegisterBuiltins()
{
}

// LX_PENDING: registers nothing until this family is built.
void VertexFormat_RegisterBuiltins()
{
}

