#include "shell/Gamepad_Builtins.h"

// LX_PENDING: registers nothing until this family is built.
void Gamepad_RegisterBuiltins()
{
}

