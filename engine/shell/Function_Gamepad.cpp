#include "shell/Function_Gamepad.h"

// LX_PENDING: registers nothing until this family is built.
void Gamepad_RegisterBuiltins()
{
}

