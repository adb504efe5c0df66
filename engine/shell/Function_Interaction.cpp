#include "shell/Function_Interaction.h"

// LX_PENDING: registers nothing until this family is built.
void Interaction_RegisterBuiltins()
{
}

