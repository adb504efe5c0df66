#pragma once
// Particle textures made from the embedded images.
#include <cstdint>

void Particle_InitEmbeddedTextures();
