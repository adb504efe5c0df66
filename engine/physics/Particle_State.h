#pragma once
// The particle module's process-wide state, shared by its source files only.
#include <cstdint>
#include <vector>

#include "physics/Particle_Main.h"

struct ParticleState {
    std::vector<CParticleType*> types;      // null: free slot
    std::vector<CParticleSystem*> systems;  // null: free slot
    std::vector<int32_t> pendingDepths;     // unique system ids
    int32_t liveEmitters = 0;
    const ParticleLayerHooks* layers = nullptr;
};
extern ParticleState g_Particles;
