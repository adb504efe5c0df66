#include "audio/Audio_Main.h"

// LX_PENDING: audio engine, not built yet.
void Audio_Finish()
{
}

// LX_PENDING: sounds, not built yet.
void Sound_FreeAll()
{
}

