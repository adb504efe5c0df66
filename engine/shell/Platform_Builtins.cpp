#include "shell/Platform_Builtins.h"

// LX_PENDING: registers nothing until this family is built.
void InitTrevantFunctions()
{
}

// LX_PENDING: registers nothing until this family is built.
void InitWin8Functions()
{
}

// LX_PENDING: registers nothing until this family is built.
void InitPushFunctions()
{
}
