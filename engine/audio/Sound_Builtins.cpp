#include "audio/Sound_Builtins.h"

// LX_PENDING: registers nothing until this family is built.
void InitSoundFunctions()
{
}

