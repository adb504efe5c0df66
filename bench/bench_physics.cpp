// The physics world.
// - PhysicsStep: 1,000 dynamic 16 x 16 boxes dropped in a pile on a ground
//   (scale 0.1, room and update speed 60), every pair of instances with a
//   Collision event whose code is empty, so each contact is recorded and
//   delivered: one PhysicsWorldUpdate (synchronise, step, clear forces,
//   write-back, delivery) against the same bodies in a b2World stepped
//   directly with Step and ClearForces. Both piles start from the same state
//   and advance one step per iteration.
// - PhysicsParticles: one step of 1,000, 5,000 and 20,000 particles poured
//   into a static box (a floor and two walls) as four square groups side by
//   side: water, viscous colour-mixing, tensile and powder. Reported as
//   milliseconds per step and as nanoseconds per n log2 n particles, which
//   stays level across the sizes when a step costs no more than n log n.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "physics/Physics_Fixture.h"
#include "physics/Physics_Object.h"
#include "physics/Physics_World.h"

namespace {
constexpr int kBoxes = 1000;
constexpr int kColumns = 25;
constexpr float kScale = 0.1f;

// Instances as the physics layer sees them: a record slot and a place.
struct BenchInstance {
    CPhysicsObject* record = nullptr;
    float x = 0, y = 0, angle = 0;
};
BenchInstance* AsBench(CInstance* i) { return reinterpret_cast<BenchInstance*>(i); }

CPhysicsWorld* s_world = nullptr;
int64_t s_events = 0;

CPhysicsWorld* World() { return s_world; }
bool Room() { return true; }
CPhysicsObject** Slot(CInstance* i) { return &AsBench(i)->record; }
void Transform(CInstance* i, float* x, float* y, float* a)
{
    *x = AsBench(i)->x;
    *y = AsBench(i)->y;
    *a = AsBench(i)->angle;
}
void WriteBack(CInstance* i, float x, float y, float a)
{
    AsBench(i)->x = x;
    AsBench(i)->y = y;
    AsBench(i)->angle = a;
}
uint32_t Flags(CInstance*) { return 0; }
int32_t Object(CInstance*) { return 0; }
const char* Name(int32_t) { return "obj_box"; }
bool Parent(int32_t, int32_t*) { return false; }
int32_t Pairs() { return 1; }
void Pair(int32_t, int32_t* a, int32_t* b) { *a = *b = 0; }
// The Collision event with empty code.
void Event(CInstance*, CInstance*) { ++s_events; }
void Targets(CInstance*, CInstance*, int32_t, PhysicsInstanceVisitor, void*) {}
void Active(PhysicsInstanceVisitor, void*) {}
CInstance* Resolve(CInstance*, CInstance*, int32_t) { return nullptr; }
bool Path(CInstance*) { return false; }
int32_t Rate() { return 60; }
void SetWorld(CPhysicsWorld*) {}
int32_t Id(CInstance*) { return 0; }

const PhysicsHostHooks kHost{World,  Room,    Slot,    Transform, WriteBack, Flags, Object, Name,     Parent, Pairs,
                             Pair,   Event,   Targets, Active,    Resolve,   Path,  Rate,   SetWorld, Id};

// Where box i starts, in pixels: columns of 25 a little apart, rows upwards.
void BoxPlace(int i, float* x, float* y)
{
    *x = 200.0f + float(i % kColumns) * 17.0f + float((i / kColumns) % 2) * 4.0f;
    *y = 2000.0f - 20.0f - float(i / kColumns) * 17.0f;
}

struct OurPile {
    std::vector<std::unique_ptr<BenchInstance>> instances;
    const PhysicsHostHooks* saved = &Physics_Host();
    OurPile()
    {
        Physics_SetHostHooks(&kHost);
        s_world = new CPhysicsWorld(kScale, 60);
        s_world->SetGravity(0, 10);
        CPhysicsFixture* ground = PhysicsFixture_Create();
        ground->SetBoxShape(50.0f, 1.0f);
        Bind(ground, 500, 2010);
        CPhysicsFixture* box = PhysicsFixture_Create();
        box->SetBoxShape(0.8f, 0.8f);
        box->m_def.density = 1;
        for (int i = 0; i < kBoxes; ++i) {
            float x, y;
            BoxPlace(i, &x, &y);
            Bind(box, x, y);
        }
        PhysicsFixture_Delete(ground->m_id);
        PhysicsFixture_Delete(box->m_id);
    }
    ~OurPile()
    {
        for (auto& i : instances) Physics_DestroyRecord(reinterpret_cast<CInstance*>(i.get()));
        delete s_world;
        s_world = nullptr;
        Physics_SetHostHooks(saved);
    }
    void Bind(CPhysicsFixture* f, float x, float y)
    {
        instances.push_back(std::make_unique<BenchInstance>());
        instances.back()->x = x;
        instances.back()->y = y;
        s_world->CreateBody(f, reinterpret_cast<CInstance*>(instances.back().get()), 0, 0);
    }
};

struct PlainPile {
    b2World world{b2Vec2(0, 10)};
    PlainPile()
    {
        b2BodyDef gd;
        gd.position.Set(500 * kScale, 2010 * kScale);
        b2PolygonShape ground;
        ground.SetAsBox(50.0f, 1.0f);
        world.CreateBody(&gd)->CreateFixture(&ground, 0);
        b2PolygonShape box;
        box.SetAsBox(0.8f, 0.8f);
        for (int i = 0; i < kBoxes; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            float x, y;
            BoxPlace(i, &x, &y);
            bd.position.Set(x * kScale, y * kScale);
            world.CreateBody(&bd)->CreateFixture(&box, 1);
        }
    }
};

void BM_PhysicsStep_Ours(benchmark::State& state)
{
    OurPile pile;
    s_events = 0;
    for (auto _ : state) s_world->Update(60, false);
    state.counters["events_per_step"] = double(s_events) / double(state.iterations());
}
BENCHMARK(BM_PhysicsStep_Ours)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_PhysicsStep_Anchor(benchmark::State& state)
{
    PlainPile pile;
    for (auto _ : state) {
        pile.world.Step(1.0f / 60.0f, 10, 10);
        pile.world.ClearForces();
    }
}
BENCHMARK(BM_PhysicsStep_Anchor)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_PhysicsParticles_Report(benchmark::State& state)
{
    const PhysicsHostHooks* saved = &Physics_Host();
    Physics_SetHostHooks(&kHost);
    s_world = new CPhysicsWorld(kScale, 60);
    s_world->SetGravity(0, 10);
    PhysicsParticles& p = s_world->Particles();
    p.m_radius = 0.2f;  // a stride of 0.3 m
    const float stride = 0.3f;
    // Four squares of n / 4 particles each, side by side.
    const int side = int(std::lround(std::sqrt(double(state.range(0)) / 4)));
    const float width = float(side) * stride;
    std::vector<std::unique_ptr<BenchInstance>> walls;
    const float box[3][4] = {{2 * width, 2 * width + 1, 2.5f * width, 1},
                             {-0.5f * width - 1, width, 1, 1.5f * width},
                             {4.5f * width + 1, width, 1, 1.5f * width}};  // centre, half extents (m)
    for (const auto& b : box) {
        CPhysicsFixture* f = PhysicsFixture_Create();
        f->SetBoxShape(b[2], b[3]);
        walls.push_back(std::make_unique<BenchInstance>());
        walls.back()->x = b[0] / kScale;
        walls.back()->y = b[1] / kScale;
        s_world->CreateBody(f, reinterpret_cast<CInstance*>(walls.back().get()), 0, 0);
        PhysicsFixture_Delete(f->m_id);
    }
    const uint32_t kinds[4] = {kParticleWater, kParticleViscous | kParticleColourMixing, kParticleTensile,
                               kParticlePowder};
    for (int k = 0; k < 4; ++k) {
        PhysicsParticleGroupDef def;
        def.flags = kinds[k];
        def.position.Set(float(k) * width, 0);
        b2PolygonShape square;
        // Grid points 0 to (side - 1) strides each way.
        const float half = (float(side) - 0.5f) * stride / 2;
        square.SetAsBox(half, half, b2Vec2(half, half), 0);
        p.CreateGroup(def, square);
    }
    const int32_t n = p.Count();
    state.SetLabel(std::to_string(n) + " particles");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) s_world->Update(60, false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perStep = state.iterations() ? seconds / double(state.iterations()) : 0;
    state.counters["ms_per_step"] = perStep * 1e3;
    state.counters["ns_per_n_log2_n"] = perStep * 1e9 / (double(n) * std::log2(double(n)));
    for (auto& w : walls) Physics_DestroyRecord(reinterpret_cast<CInstance*>(w.get()));
    delete s_world;
    s_world = nullptr;
    Physics_SetHostHooks(saved);
}
BENCHMARK(BM_PhysicsParticles_Report)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
