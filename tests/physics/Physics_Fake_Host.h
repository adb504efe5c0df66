#pragma once
// A host for the physics tests without rooms: fake instances (never
// dereferenced by physics) with a position, angle, flags and object, a pair
// list, parents, and a log of the Collision events delivered. The fixture
// installs it and restores the engine's hooks afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "physics/Physics_Fixture.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_Object.h"
#include "physics/Physics_World.h"
#include "platform/Platform_Events.h"
#include "runtime/Error_Report.h"
#include "support/Script_Errors.h"

namespace physicstest {

struct FakeInstance {
    CPhysicsObject* record = nullptr;
    float x = 0, y = 0, angle = 0;
    uint32_t flags = 0;
    int32_t object = 0;
    int32_t id = 0;
    bool hasPath = false;
    int32_t pathSteps = 0;
};

inline CInstance* AsInstance(FakeInstance* f) { return reinterpret_cast<CInstance*>(f); }
inline FakeInstance* AsFake(CInstance* i) { return reinterpret_cast<FakeInstance*>(i); }

struct HostState {
    CPhysicsWorld* world = nullptr;
    bool room = true;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::map<int32_t, int32_t> parents;
    std::vector<std::unique_ptr<FakeInstance>> instances;
    std::vector<std::string> events;  // "<self id>-><other id>"
    // Called inside each Collision event (self, other), when set.
    void (*onCollision)(CInstance* self, CInstance* other) = nullptr;
    int32_t rate = 60;
};

inline HostState& Host()
{
    static HostState state;
    return state;
}

inline CPhysicsWorld* CurrentWorld() { return Host().world; }
inline bool HasRoom() { return Host().room; }
inline CPhysicsObject** Slot(CInstance* i) { return i ? &AsFake(i)->record : nullptr; }
inline void Transform(CInstance* i, float* x, float* y, float* a)
{
    *x = AsFake(i)->x;
    *y = AsFake(i)->y;
    *a = AsFake(i)->angle;
}
inline void WriteBack(CInstance* i, float x, float y, float a)
{
    AsFake(i)->x = x;
    AsFake(i)->y = y;
    AsFake(i)->angle = a;
}
inline uint32_t Flags(CInstance* i) { return AsFake(i)->flags; }
inline int32_t Object(CInstance* i) { return AsFake(i)->object; }
inline const char* Name(int32_t o)
{
    static std::string name;
    name = "obj" + std::to_string(o);
    return name.c_str();
}
inline bool Parent(int32_t o, int32_t* p)
{
    auto it = Host().parents.find(o);
    if (it == Host().parents.end()) return false;
    *p = it->second;
    return true;
}
inline int32_t PairCount() { return int32_t(Host().pairs.size()); }
inline void Pair(int32_t i, int32_t* a, int32_t* b)
{
    *a = Host().pairs[size_t(i)].first;
    *b = Host().pairs[size_t(i)].second;
}
inline void Collision(CInstance* self, CInstance* other)
{
    Host().events.push_back(std::to_string(AsFake(self)->id) + "->" + std::to_string(AsFake(other)->id));
    if (Host().onCollision) Host().onCollision(self, other);
}
// Targets: an instance id (>= 100000), or an object's instances.
inline void Targets(CInstance*, CInstance*, int32_t target, PhysicsInstanceVisitor visit, void* context)
{
    for (auto& f : Host().instances) {
        const bool named = target >= 100000 ? f->id == target : f->object == target;
        if (named && !visit(AsInstance(f.get()), context)) return;
    }
}
inline void Active(PhysicsInstanceVisitor visit, void* context)
{
    for (auto& f : Host().instances)
        if (!visit(AsInstance(f.get()), context)) return;
}
inline CInstance* Resolve(CInstance* self, CInstance*, int32_t v)
{
    if (v == -1) return self;
    for (auto& f : Host().instances)
        if (f->id == v) return AsInstance(f.get());
    return nullptr;
}
inline bool Path(CInstance* i)
{
    if (!AsFake(i)->hasPath) return false;
    ++AsFake(i)->pathSteps;
    AsFake(i)->x += 1;
    return true;
}
inline int32_t Rate() { return Host().rate; }
inline void SetWorld(CPhysicsWorld* w)
{
    delete Host().world;
    Host().world = w;
}
inline int32_t Id(CInstance* i) { return i ? AsFake(i)->id : -4; }

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = &Physics_Host();
        static PhysicsHostHooks hooks{CurrentWorld, HasRoom, Slot,    Transform, WriteBack, Flags,  Object,
                                      Name,         Parent,  PairCount, Pair,    Collision, Targets, Active,
                                      Resolve,      Path,    Rate,    SetWorld,  Id};
        Physics_SetHostHooks(&hooks);
        Host() = HostState();
        Error_SetLast(nullptr);
        ScriptErrors().clear();
    }
    void TearDown() override
    {
        for (auto& f : Host().instances) Physics_DestroyRecord(AsInstance(f.get()));
        delete Host().world;
        PhysicsFixture_DeleteAll();
        Host() = HostState();
        Physics_SetHostHooks(m_saved);
        // An aborting report (a bind without a shape) leaves the abort state
        // and a quit message behind; the next test starts without them.
        Error_SetAborting(false);
        PlatformEvent stale;
        while (Platform_PollEvent(&stale)) {
        }
    }
    // A world of scale 0.1 and update speed 60 as the current room's.
    CPhysicsWorld* MakeWorld(float scale = 0.1f, int32_t speed = 60)
    {
        delete Host().world;
        Host().world = new CPhysicsWorld(scale, speed);
        return Host().world;
    }
    FakeInstance* Add(float x, float y, int32_t object = 0)
    {
        Host().instances.push_back(std::make_unique<FakeInstance>());
        FakeInstance* f = Host().instances.back().get();
        f->x = x;
        f->y = y;
        f->object = object;
        f->id = 100000 + int32_t(Host().instances.size());
        return f;
    }
    // Binds a fresh definition (shape in metres) to the instance.
    int32_t BindBox(FakeInstance* f, float halfW, float halfH, float density, float ox = 0, float oy = 0)
    {
        CPhysicsFixture* d = PhysicsFixture_Create();
        d->SetBoxShape(halfW, halfH);
        d->m_def.density = density;
        const int32_t id = Host().world->CreateBody(d, AsInstance(f), ox, oy);
        PhysicsFixture_Delete(d->m_id);
        return id;
    }
    int32_t BindCircle(FakeInstance* f, float radius, float density)
    {
        CPhysicsFixture* d = PhysicsFixture_Create();
        d->SetCircleShape(radius);
        d->m_def.density = density;
        const int32_t id = Host().world->CreateBody(d, AsInstance(f), 0, 0);
        PhysicsFixture_Delete(d->m_id);
        return id;
    }
    // The message of the last run-time error report (its whole text when it
    // is not a report).
    std::string LastError() const
    {
        const std::string text = Error_GetLast();
        const size_t start = text.find("\n\n\n");
        const size_t end = start == std::string::npos ? start : text.find("\n\n#", start + 3);
        if (end == std::string::npos) return text;
        return text.substr(start + 3, end - start - 3);
    }

    ScriptErrorRecording m_errors;
    const PhysicsHostHooks* m_saved = nullptr;
};

}  // namespace physicstest
