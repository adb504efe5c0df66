#include "render/Function_Shader.h"

// LX_PENDING: registers nothing until this family is built.
void Shader_RegisterBuiltins()
{
}

