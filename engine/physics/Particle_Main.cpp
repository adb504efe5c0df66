#include "physics/Particle_Main.h"

#include <cstddef>

#include "physics/Particle_State.h"

ParticleState g_Particles;

void Particle_SetLayerHooks(const ParticleLayerHooks* hooks)
{
    static const ParticleLayerHooks kNone{};
    g_Particles.layers = hooks ? hooks : &kNone;
}

const ParticleLayerHooks* Particle_LayerHooks()
{
    if (!g_Particles.layers) Particle_SetLayerHooks(nullptr);
    return g_Particles.layers;
}

namespace {
void DestroyAllTypes()
{
    for (CParticleType* t : g_Particles.types) delete t;
    g_Particles.types.clear();
}

void SetDefaults(CParticleType* t, bool keepKept)
{
    const bool additive = t->additive;
    int32_t kept[3] = {t->colour[3], t->colour[4], t->colour[5]};
    *t = CParticleType{};
    if (keepKept) {
        t->additive = additive;
        t->colour[3] = kept[0];
        t->colour[4] = kept[1];
        t->colour[5] = kept[2];
    }
    t->sprite = -1;
    t->animate = true;
    t->sizeMin = t->sizeMax = 1;
    t->xScale = t->yScale = 1;
    t->lifeMin = t->lifeMax = 100;
    t->gravityDir = 270;
    t->colour[0] = t->colour[1] = t->colour[2] = 0xFFFFFF;
    t->alpha1 = t->alpha2 = t->alpha3 = 1;
}
}  // namespace

void Particle_Init()
{
    if (!g_Particles.layers) Particle_SetLayerHooks(nullptr);
    DestroyAllTypes();
    ParticleSystem_DestroyAll();
    Effect_Reset();
}

void Particle_FreeAll()
{
    DestroyAllTypes();
    ParticleSystem_DestroyAll();
    Effect_Reset();
    Particles_FreeShapeTextures();
}

// ---------------------------------------------------------------- types

int32_t ParticleType_Create()
{
    auto& table = g_Particles.types;
    size_t slot = 0;
    while (slot < table.size() && table[slot]) ++slot;
    if (slot == table.size()) table.push_back(nullptr);
    auto* t = new CParticleType{};
    SetDefaults(t, false);
    table[slot] = t;
    return int32_t(slot);
}

CParticleType* ParticleType_Get(int32_t id)
{
    const auto& table = g_Particles.types;
    if (id < 0 || size_t(id) >= table.size()) return nullptr;
    return table[size_t(id)];
}

bool ParticleType_Exists(int32_t id) { return ParticleType_Get(id) != nullptr; }

void ParticleType_Clear(int32_t id)
{
    if (CParticleType* t = ParticleType_Get(id)) SetDefaults(t, true);
}

void ParticleType_Destroy(int32_t id)
{
    CParticleType* t = ParticleType_Get(id);
    if (!t) return;
    delete t;
    g_Particles.types[size_t(id)] = nullptr;
}

int32_t ParticleType_Count()
{
    int32_t n = 0;
    for (const CParticleType* t : g_Particles.types) n += t ? 1 : 0;
    return n;
}

void ParticleType_Shape(int32_t id, int32_t shape)
{
    if (CParticleType* t = ParticleType_Get(id)) {
        t->shape = shape;
        t->sprite = -1;
    }
}

void ParticleType_Sprite(int32_t id, int32_t sprite, bool animate, bool stretch, bool random)
{
    if (CParticleType* t = ParticleType_Get(id)) {
        t->sprite = sprite;
        t->animate = animate;
        t->stretch = stretch;
        t->random = random;
    }
}

void ParticleType_Size(int32_t id, float min, float max, float increase, float wiggle)
{
    if (CParticleType* t = ParticleType_Get(id)) {
        t->sizeMin = min;
        t->sizeMax = max;
        t->sizeIncrease = increase;
        t->sizeWiggle = wiggle;
    }
}

void ParticleType_Scale(int32_t id, float x, float y)
{
    if (CParticleType* t = ParticleType_Get(id)) {
        t->xScale = x;
        t->yScale = y;
    }
}

void ParticleType_Life(int32_t id, int32_t min, int32_t max)
{
    if (CParticleType* t = ParticleType_Get(id)) {
        t->lifeMin = min;
        t->lifeMax = max;
    }
}

void ParticleType_Step(int32_t id, int32_t number, int32_t type)
{
    if (CParticleType* t = ParticleType_Get(id)) {
        t->stepNumber = number;
        t->stepType = type;
    }
}

void ParticleType_Death(int32_t id, int32_t number, int32_t type)
{
    if (CParticleType* t = ParticleType_Get(id)) {
        t->deathNumber = number;
        t->deathType = type;
    }
}

void ParticleType_Speed(int32_t id, float min, float max, float increase, float wiggle)
{
    if (CParticleType* t = ParticleType_Get(id)) {
        t->speedMin = min;
        t->speedMax = max;
        t->speedIncrease = increase;
        t->speedWiggle = wiggle;
    }
}

void ParticleType_Direction(int32_t id, float min, float max, float increase, float wiggle)
{
    if (CParticleType* t = ParticleType_Get(id)) {
        t->dirMin = min;
        t->dirMax = max;
        t->dirIncrease = increase;
        t->dirWiggle = wiggle;
    }
}

void ParticleType_Orientation(int32_t id, float min, float max, float increase, float wiggle, bool relative)
{
    if (CParticleType* t = ParticleType_Get(id)) {
        t->angMin = min;
        t->angMax = max;
        t->angIncrease = increase;
        t->angWiggle = wiggle;
        t->angRelative = relative;
    }
}

void ParticleType_Gravity(int32_t id, float amount, float direction)
{
    if (CParticleType* t = ParticleType_Get(id)) {
        t->gravity = amount;
        t->gravityDir = direction;
    }
}

namespace {
void SetColours(int32_t id, int32_t mode, int32_t n, const int32_t* values)
{
    CParticleType* t = ParticleType_Get(id);
    if (!t) return;
    t->colourMode = mode;
    for (int32_t i = 0; i < n; ++i) t->colour[i] = values[i];
}
}  // namespace

void ParticleType_Colour1(int32_t id, int32_t c1)
{
    const int32_t v[] = {c1};
    SetColours(id, 0, 1, v);
}

void ParticleType_Colour2(int32_t id, int32_t c1, int32_t c2)
{
    const int32_t v[] = {c1, c2};
    SetColours(id, 1, 2, v);
}

void ParticleType_Colour3(int32_t id, int32_t c1, int32_t c2, int32_t c3)
{
    const int32_t v[] = {c1, c2, c3};
    SetColours(id, 2, 3, v);
}

void ParticleType_ColourRGB(int32_t id, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                            int32_t bmax)
{
    const int32_t v[] = {rmin, rmax, gmin, gmax, bmin, bmax};
    SetColours(id, 3, 6, v);
}

void ParticleType_ColourHSV(int32_t id, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                            int32_t vmax)
{
    const int32_t v[] = {hmin, hmax, smin, smax, vmin, vmax};
    SetColours(id, 4, 6, v);
}

void ParticleType_ColourMix(int32_t id, int32_t c1, int32_t c2)
{
    const int32_t v[] = {c1, c2};
    SetColours(id, 5, 2, v);
}

void ParticleType_Alpha1(int32_t id, float a) { ParticleType_Alpha3(id, a, a, a); }

void ParticleType_Alpha2(int32_t id, float a1, float a3) { ParticleType_Alpha3(id, a1, (a1 + a3) * 0.5f, a3); }

void ParticleType_Alpha3(int32_t id, float a1, float a2, float a3)
{
    if (CParticleType* t = ParticleType_Get(id)) {
        t->alpha1 = a1;
        t->alpha2 = a2;
        t->alpha3 = a3;
    }
}

void ParticleType_Blend(int32_t id, bool additive)
{
    if (CParticleType* t = ParticleType_Get(id)) t->additive = additive;
}
