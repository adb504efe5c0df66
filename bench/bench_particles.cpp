// Particle systems.
// - ParticleUpdate: one ParticleSystem_UpdateAll over 100,000 particles of a
//   type that uses every per-step change (size, speed, direction and
//   orientation increases, gravity, three colours, three alphas, both motion
//   wiggles) and lives long enough that none dies, against a plain loop doing
//   the same four phases on an array of the same records.
// - ParticleDraw: 100,000 particles of a built-in shape (unturned) drawn into the vertex
//   batch of a device that answers every call and keeps no vertex memory,
//   against a loop writing the same 600,000 vertices into the batch.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "physics/Particle_Main.h"
#include "render/Graphics_DisplayM.h"
#include "render/Graphics_3D.h"
#include "render/Texture_Builtin.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "runtime/Random.h"

#include "Bench_NullDevice.h"

namespace {
constexpr int32_t kParticles = 100000;

// A system with kParticles particles of type `t` burst at one point (a burst
// reserves room for all at once).
int32_t Burst(int32_t t)
{
    const int32_t ps = ParticleSystem_Create(-1, true);
    const int32_t em = ParticleSystem_EmitterCreate(ps);
    ParticleSystem_EmitterRegion(ps, em, 400, 400, 300, 300, 0, 0);
    ParticleSystem_EmitterBurst(ps, em, t, kParticles);
    return ps;
}

// One system of kParticles particles of one busy type, none dying soon; for
// drawing, a plain type of a built-in shape (no turn, no wiggle).
int32_t MakeSystem(bool busy = true)
{
    Particle_Init();
    Random_SetSeed(5);
    const int32_t t = ParticleType_Create();
    ParticleType_Shape(t, 1);
    if (!busy) {
        ParticleType_Colour1(t, 0x40C0FF);
        ParticleType_Life(t, 1000000000, 1000000000);
        const int32_t ps = Burst(t);
        for (CParticle& p : ParticleSystem_Get(ps)->particles) {
            p.x = float(p.wiggleSeed % 1280);
            p.y = float(p.wiggleSeed % 720);
        }
        return ps;
    }
    ParticleType_Size(t, 0.5f, 1, 0.0001f, 0.1f);
    ParticleType_Speed(t, 1, 2, 0.001f, 0.5f);
    ParticleType_Direction(t, 0, 360, 0.1f, 10);
    ParticleType_Orientation(t, 0, 360, 1, 5, false);
    ParticleType_Gravity(t, 0.01f, 270);
    ParticleType_Colour3(t, 0x0000FF, 0x00FF00, 0xFF0000);
    ParticleType_Alpha3(t, 1, 0.5f, 0.2f);
    ParticleType_Life(t, 1000000000, 1000000000);
    return Burst(t);
}

// ---------------------------------------------------------------- update

void BM_ParticleUpdate_Ours(benchmark::State& state)
{
    MakeSystem();
    for (auto _ : state) ParticleSystem_UpdateAll();
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
    Particle_FreeAll();
}
BENCHMARK(BM_ParticleUpdate_Ours)->Unit(benchmark::kMicrosecond);

// Red, green and blue of a blend of two colours.
inline int32_t Blend(int32_t a, int32_t b, float f)
{
    int32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        out |= int32_t(ca + (cb - ca) * f) << shift;
    }
    return out;
}

void BM_ParticleUpdate_Anchor(benchmark::State& state)
{
    const int32_t ps = MakeSystem();
    std::vector<CParticle> parts = ParticleSystem_Get(ps)->particles;
    const CParticleType t = *ParticleType_Get(0);
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    for (auto _ : state) {
        // Life: age, and drop the dead in one pass.
        size_t live = 0;
        for (CParticle& p : parts) {
            p.alive = ++p.age < p.life;
            if (p.alive) parts[live++] = p;
        }
        parts.resize(live);
        for (CParticle& p : parts) {
            // Motion with gravity and the two wiggles.
            p.xPrevious = p.x, p.yPrevious = p.y;
            p.speed = std::max(0.0f, p.speed + t.speedIncrease);
            p.direction += t.dirIncrease;
            p.orientation += t.angIncrease;
            const double vx = std::cos(p.direction * kRad) * p.speed + std::cos(t.gravityDir * kRad) * t.gravity;
            const double vy = -std::sin(p.direction * kRad) * p.speed - std::sin(t.gravityDir * kRad) * t.gravity;
            p.speed = float(std::hypot(vx, vy));
            const float a = float(std::atan2(vy, vx) / kRad);
            const float dir = a <= 0 ? -a : 360 - a;
            p.direction = dir - 360.0f * std::floor(dir / 360.0f);
            const float w1 = float((p.age + 3 * p.wiggleSeed) % 24) / 6.0f;
            const float w2 = float((p.age + 4 * p.wiggleSeed) % 20) / 5.0f;
            const double d = (p.direction + t.dirWiggle * ((w1 > 2 ? 4 - w1 : w1) - 1)) * kRad;
            const double v = p.speed + t.speedWiggle * ((w2 > 2 ? 4 - w2 : w2) - 1);
            p.x += float(std::cos(d) * v);
            p.y -= float(std::sin(d) * v);
            // Appearance: size, three colours and three alphas over the life.
            p.size = std::max(0.0f, p.size + t.sizeIncrease);
            const float f = std::min(2.0f, 2.0f * float(p.age) / float(p.life));
            p.colour = f < 1 ? Blend(t.colour[0], t.colour[1], f) : Blend(t.colour[1], t.colour[2], f - 1);
            p.alpha = f < 1 ? (1 - f) * t.alpha1 + f * t.alpha2 : (2 - f) * t.alpha2 + (f - 1) * t.alpha3;
        }
        benchmark::DoNotOptimize(parts.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
    Particle_FreeAll();
}
BENCHMARK(BM_ParticleUpdate_Anchor)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- draw

// A back end on the null device with the shape textures and one system.
struct DrawScene {
    int32_t ps = -1;
    bool ok = false;
    DrawScene()
    {
        GR_SetDeviceFactory(bench::MakeNull);
        if (!GR_D3D_Init(nullptr, 1280, 720, 0)) return;
        BuiltinTextures_Register();
        ps = MakeSystem(false);
        Particles_CreateShapeTextures();
        ok = Particles_ShapeTexture(1) != nullptr;
    }
    ~DrawScene()
    {
        Particle_FreeAll();
        Texture_FreeAll();
        GR_Shutdown();
        GR_SetDeviceFactory(nullptr);
    }
};

void BM_ParticleDraw_Ours(benchmark::State& state)
{
    DrawScene scene;
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        ParticleSystem_Draw(scene.ps);
        GR_Batch_Flush();
        GR_Batch_EndFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
BENCHMARK(BM_ParticleDraw_Ours)->Unit(benchmark::kMicrosecond);

void BM_ParticleDraw_Anchor(benchmark::State& state)
{
    DrawScene scene;
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    // The vertices the pass writes, made once.
    std::vector<VertexTextured> quads;
    ParticleSystem_Draw(scene.ps);
    const CParticleSystem* s = ParticleSystem_Get(scene.ps);
    for (const CParticle& p : s->particles) {
        const float u[6] = {0, 1, 1, 1, 0, 0}, v[6] = {0, 0, 1, 1, 1, 0};
        for (int i = 0; i < 6; ++i) quads.push_back({u[i], v[i], 0xFFFFFFFFu, p.x + u[i] * 64, p.y + v[i] * 64, 0});
    }
    D3DTexture* texture = Particles_ShapeTexture(1);
    GR_Batch_Flush();
    for (auto _ : state) {
        for (size_t q = 0; q < quads.size(); q += 6) {
            auto* out = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture, kVertexTextured, 6));
            for (int i = 0; i < 6; ++i) out[i] = quads[q + size_t(i)];
        }
        GR_Batch_Flush();
        GR_Batch_EndFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
BENCHMARK(BM_ParticleDraw_Anchor)->Unit(benchmark::kMicrosecond);

}  // namespace
