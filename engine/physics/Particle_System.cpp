// Particle systems and emitters: creation on the room's layers, birth of
// particles, emitter bursts and streams, and the four-phase update.
#include <cmath>
#include <cstddef>

#include "gamedata/Game_Header.h"
#include "physics/Particle_Effect.h"
#include "physics/Particle_Main.h"
#include "physics/Particle_State.h"
#include "render/Colour_Convert.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Profiler.h"
#include "runtime/Random.h"

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

const ParticleLayerHooks& Layers()
{
    if (!g_Particles.layers) Particle_SetLayerHooks(nullptr);
    return *g_Particles.layers;
}

float R1() { return float(Random_Real(1.0)); }

float RangeDraw(float min, float max) { return max - min > 0 ? min + R1() * (max - min) : min; }

int32_t RangeDrawInt(int32_t min, int32_t max)
{
    if (max - min <= 0) return min;
    return int32_t(double(min) + Random_Real(1.0) * double(max - min));
}

void DestroyElement(CParticleSystem* s)
{
    if (s->elementId != -1 && Layers().destroyElement) Layers().destroyElement(s->elementId);
    s->elementId = -1;
}

int32_t AddAtDepth(int32_t id, int32_t depth)
{
    return Layers().addAtDepth ? Layers().addAtDepth(id, depth) : -1;
}

int32_t FindLayer(int32_t layerId, int32_t* depth)
{
    return Layers().findLayer ? Layers().findLayer(layerId, depth) : -1;
}

int32_t AddToLayer(int32_t id, int32_t layerId)
{
    return Layers().addToLayer ? Layers().addToLayer(id, layerId) : -1;
}

void FreeEmitters(CParticleSystem* s)
{
    for (const CParticleEmitter& e : s->emitters) g_Particles.liveEmitters -= e.exists ? 1 : 0;
    s->emitters.clear();
    s->emitters.shrink_to_fit();
}

void SetSystemDefaults(CParticleSystem* s)
{
    s->particles.clear();
    s->particles.shrink_to_fit();
    FreeEmitters(s);
    s->oldToNew = true;
    s->depth = 0;
    s->x = s->y = 0;
    s->automaticUpdate = true;
    s->automaticDraw = true;
}

int32_t BirthColour(const CParticleType& t)
{
    const int32_t* c = t.colour;
    switch (t.colourMode) {
    case 3: {
        const int32_t r = RangeDrawInt(c[0], c[1]);
        const int32_t g = RangeDrawInt(c[2], c[3]);
        const int32_t b = RangeDrawInt(c[4], c[5]);
        return Colour_FromBytes(r, g, b);
    }
    case 4: {
        auto component = [](int32_t lo, int32_t hi) {
            int32_t v = RangeDrawInt(lo, hi);
            return float(v < 0 ? 0 : (v > 255 ? 255 : v));
        };
        const float h = component(c[0], c[1]);
        const float s = component(c[2], c[3]);
        const float v = component(c[4], c[5]);
        return ColourHSV_ToColour(ColourHSV_Init(h, s, v));
    }
    case 5: return int32_t(Colour_Merge(c[0], c[1], R1()));
    default: return c[0];
    }
}

void Birth(CParticle* p, int32_t type, const CParticleType& t, float x, float y)
{
    p->alive = true;
    p->type = type;
    p->x = p->xPrevious = x;
    p->y = p->yPrevious = y;
    p->speed = RangeDraw(t.speedMin, t.speedMax);
    p->direction = RangeDraw(t.dirMin, t.dirMax);
    p->orientation = RangeDraw(t.angMin, t.angMax);
    p->life = RangeDrawInt(t.lifeMin, t.lifeMax);
    p->age = 0;
    p->colour = BirthColour(t);
    p->alpha = t.alpha1;
    p->size = RangeDraw(t.sizeMin, t.sizeMax);
    p->frameOffset = t.random ? int32_t(Random_Int(10000)) : 0;
    p->wiggleSeed = int32_t(Random_Int(100000));
}

// Appends and bears `number` particles; false when the system or the type is
// missing (reported on the debug console).
bool CreateParticles(int32_t id, float x, float y, int32_t type, int32_t number, bool withColour, int32_t colour)
{
    CParticleSystem* s = ParticleSystem_Get(id);
    if (!s) {
        g_DebugConsole->Output("part_particles_create :: particle system does not exist!\n");
        return false;
    }
    const CParticleType* t = ParticleType_Get(type);
    if (!t) {
        g_DebugConsole->Output("part_particles_create :: particle type does not exist!\n");
        return false;
    }
    for (int32_t i = 0; i < number; ++i) {
        auto& ps = s->particles;
        if (ps.size() >= ps.capacity()) ps.reserve(ps.size() + 100);
        ps.emplace_back();
        Birth(&ps.back(), type, *t, x, y);
        if (withColour) ps.back().colour = colour;
    }
    return true;
}

float Distribution(float a, float b, int32_t kind)
{
    if (b - a <= 0) return a;
    if (kind == 1 || kind == 2) {
        float x;
        for (;;) {
            x = (R1() - 0.5f) * 6.0f;
            const float p = std::exp(-0.5f * x * x);
            if (p > R1()) break;
        }
        if (kind == 1) return a + (x + 3.0f) / 6.0f * (b - a);
        if (x < 0) x += 6.0f;
        return a + x / 6.0f * (b - a);
    }
    return a + R1() * (b - a);
}

bool ShapeAccepts(int32_t shape, float fx, float* fy)
{
    switch (shape) {
    case 1: return (fx - 0.5f) * (fx - 0.5f) + (*fy - 0.5f) * (*fy - 0.5f) <= 0.25f;
    case 2: return std::fabs(fx - 0.5f) + std::fabs(*fy - 0.5f) <= 0.5f;
    case 3: *fy = fx; return true;
    default: return true;
    }
}

void Burst(int32_t id, CParticleSystem* s, const CParticleEmitter& e, int32_t type, int32_t number)
{
    if (number < 0) {
        if (Random_Int(-number) != 0) return;
        number = 1;
    }
    if (number <= 0) return;
    auto& ps = s->particles;
    const size_t need = ps.size() + size_t(number);
    if (need > ps.capacity()) ps.reserve(need);
    const CParticleEmitter em = e;  // the emitter array does not move, but a copy is cheap
    for (int32_t i = 0; i < number;) {
        float fx = Distribution(0, 1, em.distribution);
        float fy = Distribution(0, 1, em.distribution);
        if (em.distribution == 2 && em.shape != 3) {
            if (R1() < 0.5f) fx = R1();
            else fy = R1();
        }
        if (!ShapeAccepts(em.shape, fx, &fy)) continue;
        CreateParticles(id, em.xMin + fx * (em.xMax - em.xMin), em.yMin + fy * (em.yMax - em.yMin), type, 1, false,
                        0);
        ++i;
    }
}

// One particle for chance 1 in |n| when n < 0, n when positive.
int32_t SpawnCount(int32_t n)
{
    if (n > 0) return n;
    if (n < 0) return int32_t(Random_Real(1.0) * double(-n)) == 0 ? 1 : 0;
    return 0;
}

float Tri(float p) { return (p > 2 ? 4 - p : p) - 1; }

void LifePhase(int32_t id, CParticleSystem* s)
{
    for (size_t i = 0; i < s->particles.size(); ++i) {
        CParticle& p = s->particles[i];
        const int32_t type = p.type;
        const CParticleType* t = ParticleType_Get(type);
        ++p.age;
        const float x = p.x, y = p.y;
        if (p.age >= p.life) {
            p.alive = false;
            if (t) {
                const int32_t n = SpawnCount(t->deathNumber);
                if (n > 0) CreateParticles(id, x, y, t->deathType, n, false, 0);
            }
            continue;
        }
        if (!t || t->stepNumber == 0) continue;
        if (t->stepType == type) {
            Error_ReportRuntime("Error: a particle cannot spawn another of the same type", false);
            continue;
        }
        const int32_t stepType = t->stepType;
        const int32_t n = SpawnCount(t->stepNumber);
        if (n > 0) CreateParticles(id, x, y, stepType, n, false, 0);
    }
    // One compaction: survivors move forward in order.
    auto& ps = s->particles;
    size_t w = 0;
    for (size_t r = 0; r < ps.size(); ++r)
        if (ps[r].alive) ps[w++] = ps[r];
    ps.resize(w);
}

void Move(CParticle& p, const CParticleType& t)
{
    p.xPrevious = p.x;
    p.yPrevious = p.y;
    p.speed += t.speedIncrease;
    if (p.speed < 0) p.speed = 0;
    p.direction += t.dirIncrease;
    p.orientation += t.angIncrease;
    if (t.gravity != 0) {
        const double d = double(p.direction) * kDegToRad;
        const double g = double(t.gravityDir) * kDegToRad;
        const double vx = std::cos(d) * p.speed + std::cos(g) * t.gravity;
        const double vy = -std::sin(d) * p.speed - std::sin(g) * t.gravity;
        p.speed = float(std::sqrt(vx * vx + vy * vy));
        float dir = p.direction;
        if (vx == 0) {
            if (vy > 0) dir = 270;
            else if (vy < 0) dir = 90;
        } else {
            const float a = float(std::atan2(vy, vx) / kDegToRad);
            dir = a <= 0 ? -a : 360 - a;
        }
        p.direction = dir - 360.0f * std::floor(dir / 360.0f);
    }
    const float p1 = float((p.age + 3 * p.wiggleSeed) % 24) / 6.0f;
    const float p2 = float((p.age + 4 * p.wiggleSeed) % 20) / 5.0f;
    const double dir = double(p.direction + t.dirWiggle * Tri(p1)) * kDegToRad;
    const double speed = p.speed + t.speedWiggle * Tri(p2);
    p.x += float(std::cos(dir) * speed);
    p.y -= float(std::sin(dir) * speed);
}

void Recolour(CParticle& p, const CParticleType& t)
{
    p.size += t.sizeIncrease;
    if (p.size < 0) p.size = 0;
    if (t.colourMode == 1) {
        const float f = p.life > 0 ? float(p.age) / float(p.life) : 1.0f;
        p.colour = int32_t(Colour_Merge(t.colour[0], t.colour[1], f < 1 ? f : 1));
    } else if (t.colourMode == 2) {
        float f = p.life > 0 ? 2.0f * float(p.age) / float(p.life) : 2.0f;
        if (f > 2) f = 2;
        p.colour = f < 1 ? int32_t(Colour_Merge(t.colour[0], t.colour[1], f))
                         : int32_t(Colour_Merge(t.colour[1], t.colour[2], f - 1));
    }
    const float f = p.life < 1 ? 1.0f : 2.0f * float(p.age) / float(p.life);
    p.alpha = f < 1 ? (1 - f) * t.alpha1 + f * t.alpha2 : (2 - f) * t.alpha2 + (f - 1) * t.alpha3;
}

CParticleEmitter* LiveEmitter(int32_t ps, int32_t em)
{
    CParticleSystem* s = ParticleSystem_Get(ps);
    if (!s || em < 0 || size_t(em) >= s->emitters.size() || !s->emitters[size_t(em)].exists) return nullptr;
    return &s->emitters[size_t(em)];
}

void ClearEmitter(CParticleEmitter* e) { *e = CParticleEmitter{true, 0, 0, 0, 0, 0, 0, 0, 0}; }
}  // namespace

// ---------------------------------------------------------------- systems

CParticleSystem* ParticleSystem_Get(int32_t id)
{
    const auto& table = g_Particles.systems;
    if (id < 0 || size_t(id) >= table.size()) return nullptr;
    return table[size_t(id)];
}

bool ParticleSystem_Exists(int32_t id) { return ParticleSystem_Get(id) != nullptr; }

int32_t ParticleSystem_Count()
{
    int32_t n = 0;
    for (const CParticleSystem* s : g_Particles.systems) n += s ? 1 : 0;
    return n;
}

int32_t ParticleSystem_TableSize() { return int32_t(g_Particles.systems.size()); }

int32_t ParticleSystem_Create(int32_t layerId, bool persistent)
{
    auto& table = g_Particles.systems;
    size_t slot = 0;
    while (slot < table.size() && table[slot]) ++slot;
    const int32_t id = int32_t(slot);
    const bool v2 = Header_IsVersion2();
    int32_t element = -1;
    int32_t layerDepth = 0;
    if (v2) {
        if (layerId == -1) {
            element = AddAtDepth(id, 0);
        } else {
            const int32_t where = FindLayer(layerId, &layerDepth);
            if (where < 0) return -1;
            if (where == 1) {
                element = AddToLayer(id, layerId);
                if (element < 0) return -1;
            } else {
                element = AddAtDepth(id, 0);
            }
        }
    }
    if (slot == table.size()) table.push_back(nullptr);
    auto* s = new CParticleSystem{};
    SetSystemDefaults(s);
    s->elementId = element;
    s->layerId = -1;
    s->destroyAtRoomEnd = !persistent;
    if (v2 && layerId != -1) {
        s->layerId = layerId;
        s->depth = float(layerDepth);
    }
    table[slot] = s;
    return id;
}

void ParticleSystem_Clear(int32_t id)
{
    CParticleSystem* s = ParticleSystem_Get(id);
    if (!s) return;
    SetSystemDefaults(s);
    if (Header_IsVersion2()) {
        DestroyElement(s);
        s->layerId = -1;
        s->destroyAtRoomEnd = false;
    }
}

void ParticleSystem_Destroy(int32_t id)
{
    CParticleSystem* s = ParticleSystem_Get(id);
    if (!s) return;
    ParticleSystem_Clear(id);
    delete s;
    g_Particles.systems[size_t(id)] = nullptr;
}

void ParticleSystem_DestroyAll()
{
    for (CParticleSystem* s : g_Particles.systems) {
        if (!s) continue;
        FreeEmitters(s);
        delete s;
    }
    g_Particles.systems.clear();
    g_Particles.pendingDepths.clear();
}

void ParticleSystem_ClearParticles(int32_t id)
{
    if (CParticleSystem* s = ParticleSystem_Get(id)) {
        s->particles.clear();
        s->particles.shrink_to_fit();
    }
}

int32_t ParticleSystem_ParticleCount(int32_t id)
{
    const CParticleSystem* s = ParticleSystem_Get(id);
    return s ? int32_t(s->particles.size()) : 0;
}

void ParticleSystem_Depth(int32_t id, float depth)
{
    CParticleSystem* s = ParticleSystem_Get(id);
    if (!s) return;
    s->depth = depth;
    for (int32_t p : g_Particles.pendingDepths)
        if (p == id) return;
    g_Particles.pendingDepths.push_back(id);
}

void ParticleSystem_Position(int32_t id, float x, float y)
{
    if (CParticleSystem* s = ParticleSystem_Get(id)) {
        s->x = x;
        s->y = y;
    }
}

void ParticleSystem_DrawOrder(int32_t id, bool oldToNew)
{
    if (CParticleSystem* s = ParticleSystem_Get(id)) s->oldToNew = oldToNew;
}

void ParticleSystem_AutomaticUpdate(int32_t id, bool on)
{
    if (CParticleSystem* s = ParticleSystem_Get(id)) s->automaticUpdate = on;
}

void ParticleSystem_AutomaticDraw(int32_t id, bool on)
{
    if (CParticleSystem* s = ParticleSystem_Get(id)) s->automaticDraw = on;
}

int32_t ParticleSystem_GetLayer(int32_t id)
{
    const CParticleSystem* s = ParticleSystem_Get(id);
    return s ? s->layerId : -1;
}

void ParticleSystem_SetLayer(int32_t id, int32_t layerId)
{
    CParticleSystem* s = ParticleSystem_Get(id);
    if (!s || !Header_IsVersion2()) return;
    DestroyElement(s);
    s->layerId = layerId;
    int32_t depth = 0;
    int32_t element = -1;
    if (FindLayer(layerId, &depth) == 1) element = AddToLayer(id, layerId);
    if (element < 0) element = AddAtDepth(id, int32_t(s->depth));
    s->elementId = element;
}

void ParticleSystem_CreateParticles(int32_t id, float x, float y, int32_t type, int32_t number)
{
    CreateParticles(id, x, y, type, number, false, 0);
}

void ParticleSystem_CreateParticlesColour(int32_t id, float x, float y, int32_t type, int32_t colour, int32_t number)
{
    CreateParticles(id, x, y, type, number, true, colour);
}

void ParticleSystem_Update(int32_t id)
{
    CParticleSystem* s = ParticleSystem_Get(id);
    if (!s) return;
    LifePhase(id, s);
    for (size_t i = 0; i < s->particles.size(); ++i)
        if (const CParticleType* t = ParticleType_Get(s->particles[i].type)) Move(s->particles[i], *t);
    for (size_t i = 0; i < s->particles.size(); ++i)
        if (const CParticleType* t = ParticleType_Get(s->particles[i].type)) Recolour(s->particles[i], *t);
    for (size_t e = 0; e < s->emitters.size(); ++e) {
        const CParticleEmitter em = s->emitters[e];
        if (em.exists && em.streamNumber != 0) Burst(id, s, em, em.streamType, em.streamNumber);
    }
}

void ParticleSystem_UpdateAll()
{
    ProfileScope marker(kProfile_ParticleUpdateAll);
    for (size_t i = 0; i < g_Particles.systems.size(); ++i) {
        const CParticleSystem* s = g_Particles.systems[i];
        if (s && s->automaticUpdate) ParticleSystem_Update(int32_t(i));
    }
}

void ParticleSystem_UpdatePendingDepths()
{
    for (int32_t id : g_Particles.pendingDepths) {
        CParticleSystem* s = ParticleSystem_Get(id);
        if (!s) continue;
        DestroyElement(s);
        s->elementId = AddAtDepth(id, int32_t(s->depth));
        s->layerId = -1;
    }
    g_Particles.pendingDepths.clear();
}

void ParticleSystem_RoomEnd()
{
    if (!Header_IsVersion2()) return;
    for (CParticleSystem* s : g_Particles.systems)
        if (s) DestroyElement(s);
    for (size_t i = 0; i < g_Particles.systems.size(); ++i) {
        const CParticleSystem* s = g_Particles.systems[i];
        if (s && s->destroyAtRoomEnd) ParticleSystem_Destroy(int32_t(i));
    }
}

void ParticleSystem_RoomStart()
{
    if (!Header_IsVersion2()) return;
    for (size_t i = 0; i < g_Particles.systems.size(); ++i) {
        CParticleSystem* s = g_Particles.systems[i];
        if (!s || s->elementId != -1) continue;
        const int32_t id = int32_t(i);
        int32_t element = -1;
        if (s->layerId != -1 && Layers().layerInCurrentRoom && Layers().layerInCurrentRoom(s->layerId))
            element = AddToLayer(id, s->layerId);
        if (element < 0) element = AddAtDepth(id, int32_t(s->depth));
        s->elementId = element;
    }
    Effect_Clear();
}

// ---------------------------------------------------------------- emitters

int32_t ParticleSystem_EmitterCreate(int32_t ps)
{
    CParticleSystem* s = ParticleSystem_Get(ps);
    if (!s) return -1;
    size_t i = 0;
    while (i < s->emitters.size() && s->emitters[i].exists) ++i;
    if (i == s->emitters.size()) s->emitters.emplace_back();
    ClearEmitter(&s->emitters[i]);
    ++g_Particles.liveEmitters;
    return int32_t(i);
}

void ParticleSystem_EmitterDestroy(int32_t ps, int32_t em)
{
    if (CParticleEmitter* e = LiveEmitter(ps, em)) {
        e->exists = false;
        --g_Particles.liveEmitters;
    }
}

void ParticleSystem_EmitterDestroyAll(int32_t ps)
{
    if (CParticleSystem* s = ParticleSystem_Get(ps)) FreeEmitters(s);
}

bool ParticleSystem_EmitterExists(int32_t ps, int32_t em) { return LiveEmitter(ps, em) != nullptr; }

void ParticleSystem_EmitterClear(int32_t ps, int32_t em)
{
    if (CParticleEmitter* e = LiveEmitter(ps, em)) ClearEmitter(e);
}

void ParticleSystem_EmitterRegion(int32_t ps, int32_t em, float xmin, float xmax, float ymin, float ymax,
                                  int32_t shape, int32_t distribution)
{
    if (CParticleEmitter* e = LiveEmitter(ps, em)) {
        e->xMin = xmin;
        e->xMax = xmax;
        e->yMin = ymin;
        e->yMax = ymax;
        e->shape = shape;
        e->distribution = distribution;
    }
}

void ParticleSystem_EmitterBurst(int32_t ps, int32_t em, int32_t type, int32_t number)
{
    if (CParticleEmitter* e = LiveEmitter(ps, em)) Burst(ps, ParticleSystem_Get(ps), *e, type, number);
}

void ParticleSystem_EmitterStream(int32_t ps, int32_t em, int32_t type, int32_t number)
{
    CParticleSystem* s = ParticleSystem_Get(ps);
    if (!s) {
        g_DebugConsole->Output("part_emitter_stream :: particle system does not exist!\n");
        return;
    }
    if (em < 0 || size_t(em) >= s->emitters.size()) {
        g_DebugConsole->Output("part_emitter_stream :: specified emitter does not exist\n");
        return;
    }
    s->emitters[size_t(em)].streamNumber = number;
    s->emitters[size_t(em)].streamType = type;
}

int32_t ParticleSystem_EmitterLiveCount() { return g_Particles.liveEmitters; }
