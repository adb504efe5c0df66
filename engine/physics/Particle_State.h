#pragma once
// The particle module's process-wide state, shared by its source files only.
#include <cstdint>
#include <vector>

#include "physics/Particle_Effect.h"
#include "physics/Particle_Main.h"

struct ParticleState {
    std::vector<CParticleType*> types;      // null: free slot
    std::vector<CParticleSystem*> systems;  // null: free slot
    std::vector<int32_t> pendingDepths;     // unique system ids
    int32_t liveEmitters = 0;
    const ParticleLayerHooks* layers = nullptr;
    const ParticleDrawHooks* draw = nullptr;
    D3DTexture* shapeTextures[kParticleShapeCount] = {};
    const TexturePageEntry* shapeImages[kParticleShapeCount] = {};
    // The built-in effects' systems and types.
    const EffectHooks* effects = nullptr;
    int32_t effectBelow = -1, effectAbove = -1;
    bool effectTypesMade = false;
    int32_t effectTypes[kEffectTypeCount] = {};
};
extern ParticleState g_Particles;
