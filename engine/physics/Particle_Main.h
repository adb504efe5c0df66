#pragma once
// Particle types, systems and their textures.
#include <cstdint>

void Particle_Init();
void Particle_CreateTextures();
void Particle_FreeAll();

// Draws the particle system of a layer's particle-system element when it
// exists and is drawn automatically.
void ParticleSystem_DrawElement(int32_t index);

// What the room draw merges by depth with instances and tiles. A depth of
// -1e9 or less answers "none".
// The largest depth among automatically drawn systems.
float ParticleSystem_MaxDrawDepth();
// The largest depth of an automatically drawn system below `depth`.
float ParticleSystem_NextDrawDepth(float depth);
// Draws every automatically drawn system within 0.01 of `depth`.
void ParticleSystem_DrawAtDepth(float depth);
