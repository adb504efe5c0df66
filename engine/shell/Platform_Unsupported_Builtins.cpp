#include "shell/Platform_Unsupported_Builtins.h"

// LX_PENDING: registers nothing until this family is built.
void InitWin8Functions()
{
}

// LX_PENDING: registers nothing until this family is built.
void InitPushFunctions()
{
}

