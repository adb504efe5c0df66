#include "audio/Function_Sound.h"

// LX_PENDING: registers nothing until this family is built.
void InitSoundFunctions()
{
}

