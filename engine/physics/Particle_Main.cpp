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


// LX_PENDING: particle systems are not built; no system exists to draw.
void ParticleSystem_DrawElement(int32_t index)
{
    (void)index;
}
