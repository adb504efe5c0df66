#include "library/Function_File.h"

// LX_PENDING: registers nothing until this family is built.
void File_RegisterBuiltins()
{
}

