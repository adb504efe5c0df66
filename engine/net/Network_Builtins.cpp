#include "net/Network_Builtins.h"

// LX_PENDING: registers nothing until this family is built.
void Network_RegisterBuiltins()
{
}

