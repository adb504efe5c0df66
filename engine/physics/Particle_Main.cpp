#include "physics/Particle_Main.h"

// LX_PENDING: particle tables, not built yet.
void Particle_Init()
{
}

// LX_PENDING: the particle shape textures, not built yet.
void Particle_CreateTextures()
{
}

// LX_PENDING: particle tables, not built yet.
void Particle_FreeAll()
{
}

