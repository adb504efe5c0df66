// The physics world.
// - PhysicsStep: 1,000 dynamic 16 x 16 boxes dropped in a pile on a ground
//   (scale 0.1, room and update speed 60), every pair of instances with a
//   Collision event whose code is empty, so each contact is recorded and
//   delivered: one PhysicsWorldUpdate (synchronise, step, clear forces,
//   write-back, delivery) against the same bodies in a b2World stepped
//   directly with Step and ClearForces. Both piles start from the same state
//   and advance one step per iteration.
// - PhysicsParticles: milliseconds per step of 10,000 water particles poured
//   as one group into a static box (a floor and two walls).
#include <benchmark/benchmark.h>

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
    std::vector<std::unique_ptr<BenchInstance>> walls;
    const float box[3][4] = {{0, 40, 25, 1}, {-24, 20, 1, 20}, {24, 20, 1, 20}};  // centre, half extents (m)
    for (const auto& b : box) {
        CPhysicsFixture* f = PhysicsFixture_Create();
        f->SetBoxShape(b[2], b[3]);
        walls.push_back(std::make_unique<BenchInstance>());
        walls.back()->x = b[0] / kScale;
        walls.back()->y = b[1] / kScale;
        s_world->CreateBody(f, reinterpret_cast<CInstance*>(walls.back().get()), 0, 0);
        PhysicsFixture_Delete(f->m_id);
    }
    PhysicsParticles& p = s_world->Particles();
    p.m_radius = 0.2f;  // a stride of 0.3 m: 100 x 100 particles fill 30 x 30 m
    PhysicsParticleGroupDef def;
    def.position.Set(-15, 5);
    b2PolygonShape water;
    water.SetAsBox(14.95f, 14.95f, b2Vec2(14.95f, 14.95f), 0);  // grid points 0 to 29.7 m each way
    p.CreateGroup(def, water);
    state.SetLabel(std::to_string(p.Count()) + " particles");
    for (auto _ : state) s_world->Update(60, false);
    for (auto& w : walls) Physics_DestroyRecord(reinterpret_cast<CInstance*>(w.get()));
    delete s_world;
    s_world = nullptr;
    Physics_SetHostHooks(saved);
}
BENCHMARK(BM_PhysicsParticles_Report)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
