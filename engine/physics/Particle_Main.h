#pragma once
// Particle types, systems and their textures.
#include <cstdint>

void Particle_Init();
void Particle_CreateTextures();
void Particle_FreeAll();

// Draws the particle system of a layer's particle-system element when it
// exists and is drawn automatically.
void ParticleSystem_DrawElement(int32_t index);
