#include "render/Shader_Builtins.h"

// LX_PENDING: registers nothing until this family is built.
void Shader_RegisterBuiltins()
{
}

