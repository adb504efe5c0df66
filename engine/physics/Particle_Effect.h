#pragma once
// The twelve built-in effects in three sizes: two particle systems (below and
// above the instances) and 35 particle types of their own, made at the first
// effect and given their parameters again at every call, scaled by a rate
// factor so that effects look alike at higher frame rates.
#include <cstdint>

enum eEffectKind : int32_t {
    kEffectExplosion = 0,
    kEffectRing,
    kEffectEllipse,
    kEffectFirework,
    kEffectSmoke,
    kEffectSmokeUp,
    kEffectStar,
    kEffectSpark,
    kEffectFlare,
    kEffectCloud,
    kEffectRain,
    kEffectSnow,
};
constexpr int32_t kEffectTypeCount = 35;

// What the effects need of the room and the frame loop, which sit beside or
// above this folder. Without them the rate is 30 and the room 0 x 0.
struct EffectHooks {
    // The target rate: the frame-rate timer's in a version-2 game, else the
    // current room's speed.
    int32_t (*targetRate)() = nullptr;
    // The current room's size; false when there is no room.
    bool (*roomSize)(int32_t* width, int32_t* height) = nullptr;
};
void Effect_SetHooks(const EffectHooks* hooks);  // null: none
const EffectHooks* Effect_Hooks();

// The rate factor for a target and a measured rate.
float Effect_RateFactor(int32_t targetRate, int32_t measuredRate);
// Makes the systems and types when missing and creates the effect; a kind
// outside 0 to 11 creates nothing. Size 0 small, 2 large, any other medium.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour);
// Removes the particles of both effect systems, keeping the systems.
void Effect_Clear();
// The effect systems' ids (-1 before the first effect) and the type ids in
// the order they were made (-1 before the first effect).
int32_t Effect_SystemId(bool below);
int32_t Effect_TypeId(int32_t index);
// Start-up and restart: every type was destroyed, so the types are made again
// at the next effect.
void Effect_Reset();
