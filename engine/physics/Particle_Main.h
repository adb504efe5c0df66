#pragma once
// Particle types, systems and their textures.

void Particle_Init();
void Particle_CreateTextures();
void Particle_FreeAll();
