#include "physics/Particle_Builtins.h"

// LX_PENDING: registers nothing until this family is built.
void Particle_RegisterBuiltins()
{
}

