#include "library/Function_Data_Structures.h"

// LX_PENDING: registers nothing until this family is built.
void Ds_RegisterBuiltins()
{
}

