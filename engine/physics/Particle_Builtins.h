#pragma once
// The particle family's built-ins (types, systems, particles, emitters and
// the built-in effects), registered in one go.

void Particle_RegisterBuiltins();
