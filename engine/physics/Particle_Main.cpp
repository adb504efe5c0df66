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
// LX_PENDING: no particle system exists yet, so none is drawn automatically.
float ParticleSystem_MaxDrawDepth() { return -1e9f; }

// LX_PENDING: no particle system exists yet.
float ParticleSystem_NextDrawDepth(float) { return -1e9f; }

// LX_PENDING: no particle system exists yet.
void ParticleSystem_DrawAtDepth(float) {}
