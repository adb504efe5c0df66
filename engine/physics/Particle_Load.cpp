#include "physics/Particle_Load.h"


// LX_PENDING: particles are not built yet.
void Particle_InitEmbeddedTextures() {}
