// The built-in effects: each call sets the parameters of its type(s) for the
// size and the rate factor, then creates particles of the given colour in
// the below or above system. Fields an effect does not name keep their
// values.
#include "physics/Particle_Effect.h"

#include <cmath>

#include "gamedata/Game_Header.h"
#include "physics/Particle_Main.h"
#include "physics/Particle_State.h"
#include "runtime/Random.h"
#include "runtime/Timing.h"

namespace {
// First type index of each group: two explosion types per size, then one
// type per size for the size-indexed groups, then rain and snow.
constexpr int32_t kExplosion = 0, kRing = 6, kEllipse = 9, kFirework = 12, kSmoke = 15, kSmokeUp = 18, kStar = 21,
                  kSpark = 24, kFlare = 27, kCloud = 30, kRain = 33, kSnow = 34;
constexpr int32_t kMedium = 1;

const EffectHooks& Hooks()
{
    if (!g_Particles.effects) Effect_SetHooks(nullptr);
    return *g_Particles.effects;
}

int32_t TargetRate() { return Hooks().targetRate ? Hooks().targetRate() : 30; }

void RoomSize(int32_t* w, int32_t* h)
{
    *w = *h = 0;
    if (!Hooks().roomSize || !Hooks().roomSize(w, h)) *w = *h = 0;
}

// A life of L / e steps, to the nearest step (ties to even).
int32_t Life(float steps, float e) { return int32_t(std::nearbyint(steps / e)); }

// One call's context: the rate factor, the size index and the system.
struct Call {
    float e;
    int32_t sz;  // 0 small, 1 medium, 2 large
    int32_t ps;
    int32_t colour;
    // Of three values, the one of the size.
    float Pick(float s, float m, float l) const { return sz == 0 ? s : sz == 1 ? m : l; }
    int32_t PickInt(int32_t s, int32_t m, int32_t l) const { return sz == 0 ? s : sz == 1 ? m : l; }
};

// A script may have destroyed an effect type: its settings then go to a
// scratch record and its particles are refused like any missing type's.
CParticleType& Type(int32_t index)
{
    static CParticleType scratch;
    CParticleType* t = ParticleType_Get(g_Particles.effectTypes[index]);
    if (t) return *t;
    scratch = CParticleType{};
    return scratch;
}

void Sizes(CParticleType& t, float min, float max, float increase)
{
    t.sizeMin = min, t.sizeMax = max, t.sizeIncrease = increase;
}
void Speeds(CParticleType& t, float min, float max, float increase)
{
    t.speedMin = min, t.speedMax = max, t.speedIncrease = increase;
}
void Directions(CParticleType& t, float min, float max) { t.dirMin = min, t.dirMax = max; }
void Orientations(CParticleType& t, float min, float max, bool relative)
{
    t.angMin = min, t.angMax = max, t.angIncrease = 0, t.angWiggle = 0, t.angRelative = relative;
}
void Lives(CParticleType& t, int32_t min, int32_t max) { t.lifeMin = min, t.lifeMax = max; }

// The shape (which drops any sprite) and the type's record.
CParticleType& Shaped(int32_t index, int32_t shape)
{
    ParticleType_Shape(g_Particles.effectTypes[index], shape);
    return Type(index);
}

void Emit(const Call& c, int32_t index, float x, float y, int32_t number, int32_t colour)
{
    ParticleSystem_CreateParticlesColour(c.ps, x, y, g_Particles.effectTypes[index], colour, number);
}

void Explosion(const Call& c, float x, float y)
{
    const float e = c.e;
    const int32_t first = kExplosion + 2 * c.sz, second = first + 1;
    CParticleType& a = Shaped(first, 10);
    const float size = c.Pick(0.1f, 0.3f, 0.4f);
    Sizes(a, size, size, c.Pick(0.05f, 0.1f, 0.2f) * e);
    Orientations(a, 0, 360, false);
    Directions(a, 0, 360);
    const float speed = c.Pick(2, 4, 7) * e;
    Speeds(a, speed, speed, c.Pick(-0.1f, -0.18f, -0.2f) * e);
    ParticleType_Alpha2(g_Particles.effectTypes[first], 0.6f, 0);
    Lives(a, Life(c.Pick(10, 12, 15), e), Life(c.Pick(15, 17, 20), e));

    CParticleType& b = Shaped(second, 10);
    Sizes(b, size, size, c.Pick(0.1f, 0.2f, 0.4f) * e);
    Orientations(b, 0, 360, false);
    ParticleType_Alpha2(g_Particles.effectTypes[second], 0.8f, 0);
    const int32_t life = Life(c.Pick(15, 17, 20), e);
    Lives(b, life, life);

    Emit(c, first, x, y, 20, c.colour);
    Emit(c, second, x, y, 1, 0);
}

// Ring and ellipse: one particle growing from nothing and fading out.
void Ring(const Call& c, int32_t group, float increase, float x, float y)
{
    const float e = c.e;
    const int32_t index = group + c.sz;
    CParticleType& t = Shaped(index, 6);
    Sizes(t, 0, 0, increase * e);
    ParticleType_Alpha2(g_Particles.effectTypes[index], 1, 0);
    Lives(t, Life(c.Pick(10, 13, 18), e), Life(c.Pick(12, 15, 20), e));
    if (group == kEllipse) t.xScale = 1, t.yScale = 0.5f;
    Emit(c, index, x, y, 1, c.colour);
}

void Firework(const Call& c, float x, float y)
{
    const float e = c.e;
    const int32_t index = kFirework + kMedium;
    CParticleType& t = Shaped(index, 8);
    Sizes(t, 0.1f, 0.2f, 0);
    Speeds(t, 0.5f * e, c.Pick(3, 6, 8) * e, 0);
    Directions(t, 0, 360);
    ParticleType_Alpha2(g_Particles.effectTypes[index], 1, 0.4f);
    Lives(t, Life(c.Pick(15, 20, 30), e), Life(c.Pick(25, 30, 40), e));
    t.gravity = c.Pick(0.1f, 0.15f, 0.17f) * e;
    t.gravityDir = 270;
    Emit(c, index, x, y, c.PickInt(75, 150, 250), c.colour);
}

void Smoke(const Call& c, bool rising, float x, float y)
{
    const float e = c.e;
    const int32_t index = (rising ? kSmokeUp : kSmoke) + c.sz;
    CParticleType& t = Shaped(index, 10);
    Sizes(t, c.Pick(0.2f, 0.4f, 0.4f), c.Pick(0.4f, 0.7f, 1), -0.01f * e);
    ParticleType_Alpha2(g_Particles.effectTypes[index], 0.4f, 0);
    const int32_t life = Life(c.Pick(25, 30, 50), e);
    Lives(t, life, life);
    if (rising) {
        Speeds(t, c.Pick(3, 5, 6) * e, c.Pick(4, 6, 7) * e, 0);
        Directions(t, 90, 90);
    }
    const int32_t h = c.PickInt(5, 15, 30);
    const int32_t number = c.PickInt(6, 11, 16);
    for (int32_t i = 0; i < number; ++i) {
        const float dy = float(Random_Int(2 * h));
        const float dx = float(Random_Int(2 * h));
        Emit(c, index, x - float(h) + dx, y - float(h) + dy, 1, c.colour);
    }
}

// Star, spark and flare: one turning particle that shrinks away.
void Star(const Call& c, int32_t group, int32_t shape, float x, float y)
{
    const float e = c.e;
    const int32_t index = group + c.sz;
    CParticleType& t = Shaped(index, shape);
    const float size = c.Pick(0.4f, 0.75f, 1.2f);
    Sizes(t, size, size, c.Pick(-0.02f, -0.03f, -0.04f) * e);
    Orientations(t, 0, 360, false);
    const int32_t life = Life(c.Pick(20, 25, 30), e);
    Lives(t, life, life);
    Emit(c, index, x, y, 1, c.colour);
}

void Cloud(const Call& c, float x, float y)
{
    const int32_t index = kCloud + c.sz;
    CParticleType& t = Shaped(index, 11);
    const float size = c.Pick(2, 4, 8);
    Sizes(t, size, size, 0);
    t.xScale = 1, t.yScale = 0.5f;
    ParticleType_Alpha3(g_Particles.effectTypes[index], 0, 0.3f, 0);
    const int32_t life = Life(100, c.e);
    Lives(t, life, life);
    Emit(c, index, x, y, 1, c.colour);
}

// Rain and snow fall over the whole room, wherever the effect was asked for.
void Weather(const Call& c, bool snow)
{
    const float e = c.e;
    int32_t width, height;
    RoomSize(&width, &height);
    const int32_t index = snow ? kSnow : kRain;
    CParticleType& t = Shaped(index, snow ? 13 : 3);
    int32_t life;
    if (snow) {
        Sizes(t, 0.1f, 0.25f, 0);
        ParticleType_Alpha1(g_Particles.effectTypes[index], 0.6f);
        Orientations(t, 0, 360, false);
        Speeds(t, 2.5f * e, 3 * e, 0);
        Directions(t, 240, 300);
        t.dirWiggle = 20;
        life = Life(float(height) * 0.5f, e);
    } else {
        Sizes(t, 0.2f, 0.3f, 0);
        Orientations(t, 0, 0, true);
        Speeds(t, 7 * e, 7 * e, 0);
        Directions(t, 260, 260);
        ParticleType_Alpha1(g_Particles.effectTypes[index], 0.4f);
        life = Life(float(height) * 0.2f, e);
    }
    Lives(t, life, life);
    const int32_t number = snow ? c.PickInt(1, 3, 7) : c.PickInt(2, 5, 9);
    for (int32_t i = 0; i < number; ++i) {
        const float y = float(Random_Real(20.0)) - 30.0f;
        float x = float(Random_Real(1.0)) * 1.2f * float(width);
        if (snow) x -= 60.0f;
        Emit(c, index, x, y, 1, c.colour);
    }
}

void EnsureSystem(int32_t* id, float depth)
{
    if (ParticleSystem_Exists(*id)) return;
    *id = ParticleSystem_Create(-1, true);
    ParticleSystem_Depth(*id, depth);
}

void EnsureTypes()
{
    if (g_Particles.effectTypesMade) return;
    g_Particles.effectTypesMade = true;
    for (int32_t& id : g_Particles.effectTypes) id = ParticleType_Create();
}
}  // namespace

void Effect_SetHooks(const EffectHooks* hooks)
{
    static const EffectHooks kNone{};
    g_Particles.effects = hooks ? hooks : &kNone;
}

const EffectHooks* Effect_Hooks() { return &Hooks(); }

float Effect_RateFactor(int32_t targetRate, int32_t measuredRate)
{
    if (targetRate <= 30 || measuredRate <= 30) return 1.0f;
    if (float(targetRate) / float(measuredRate) < 1.2f) return 30.0f / float(targetRate);
    return 30.0f / float(measuredRate);
}

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour)
{
    const bool v2 = Header_IsVersion2();
    EnsureSystem(&g_Particles.effectBelow, v2 ? 50.0f : 100000.0f);
    EnsureSystem(&g_Particles.effectAbove, v2 ? -15000.0f : -100000.0f);
    EnsureTypes();
    const Call c{Effect_RateFactor(TargetRate(), g_FrameTiming.fps), size == 0 ? 0 : size == 2 ? 2 : kMedium,
                 below ? g_Particles.effectBelow : g_Particles.effectAbove, colour};
    switch (kind) {
    case kEffectExplosion: Explosion(c, x, y); break;
    case kEffectRing: Ring(c, kRing, c.Pick(0.15f, 0.25f, 0.4f), x, y); break;
    case kEffectEllipse: Ring(c, kEllipse, c.Pick(0.2f, 0.35f, 0.6f), x, y); break;
    case kEffectFirework: Firework(c, x, y); break;
    case kEffectSmoke: Smoke(c, false, x, y); break;
    case kEffectSmokeUp: Smoke(c, true, x, y); break;
    case kEffectStar: Star(c, kStar, 4, x, y); break;
    case kEffectSpark: Star(c, kSpark, 9, x, y); break;
    case kEffectFlare: Star(c, kFlare, 8, x, y); break;
    case kEffectCloud: Cloud(c, x, y); break;
    case kEffectRain: Weather(c, false); break;
    case kEffectSnow: Weather(c, true); break;
    default: break;
    }
}

void Effect_Clear()
{
    ParticleSystem_ClearParticles(g_Particles.effectBelow);
    ParticleSystem_ClearParticles(g_Particles.effectAbove);
}

int32_t Effect_SystemId(bool below) { return below ? g_Particles.effectBelow : g_Particles.effectAbove; }

int32_t Effect_TypeId(int32_t index)
{
    if (index < 0 || index >= kEffectTypeCount || !g_Particles.effectTypesMade) return -1;
    return g_Particles.effectTypes[index];
}

void Effect_Reset()
{
    g_Particles.effectBelow = g_Particles.effectAbove = -1;
    g_Particles.effectTypesMade = false;
}
