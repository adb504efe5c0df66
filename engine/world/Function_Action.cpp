#include "world/Function_Action.h"

// LX_PENDING: registers nothing until this family is built.
void Action_RegisterBuiltins()
{
}

