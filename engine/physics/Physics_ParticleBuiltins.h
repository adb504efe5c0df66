#pragma once
// The physics_particle_ rows of the physics family, registered after its
// joint rows.
void Physics_RegisterParticleBuiltins();
