// The physics family: the world's settings, fixture definitions, bodies of
// instances, joints, debug drawing and the world's particles. Lengths are room
// pixels times the world's scale on the way in, divided by it on the way out;
// angles are degrees.
#include "physics/Physics_Builtins.h"

#include <cmath>
#include <cstdio>

#include "physics/Physics_Debug.h"
#include "physics/Physics_Fixture.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_Object.h"
#include "physics/Physics_ParticleBuiltins.h"
#include "physics/Physics_World.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"

namespace {
#define ROUTINE(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
#define UNUSED_CALL (void)self, (void)other, (void)argc, (void)args, (void)result

constexpr const char* kNoWorld = "The current room does not have a physics world representation";
constexpr const char* kNoRoom = "No room is available to create a physics world for";
constexpr const char* kNoRecord = "The instance does not have an associated physics representation";
constexpr const char* kNoFixture = "The physics fixture does not exist";
constexpr const char* kNoJoint = "A joint does not exist";
constexpr const char* kNoBindWorld = "Cannot bind a fixture if no physics world exists for the current room";

void Report(const char* text) { Error_ReportRuntime(text, false); }
inline int32_t I(const RValue* a, int i) { return Arg_GetInt32(a, i); }
inline float F(const RValue* a, int i) { return Arg_GetFloat(a, i); }
inline bool B(const RValue* a, int i) { return Arg_GetBool(a, i); }

// The current room's world, or null after the settings' report.
CPhysicsWorld* SettingsWorld()
{
    if (!Physics_Host().hasRoom()) {
        Report(kNoRoom);
        return nullptr;
    }
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) Report(kNoWorld);
    return w;
}

CPhysicsWorld* WorldOrReport()
{
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) Report(kNoWorld);
    return w;
}

CPhysicsObject* RecordOrReport(CInstance* self)
{
    CPhysicsObject* r = self ? Physics_Record(self) : nullptr;
    if (!r || !r->m_body) {
        Report(kNoRecord);
        return nullptr;
    }
    return r;
}

// ---------------------------------------------------------------- world

ROUTINE(F_PhysicsWorldCreate)
{
    UNUSED_CALL;
    const PhysicsHostHooks& host = Physics_Host();
    if (!host.hasRoom()) {
        Report(kNoRoom);
        return;
    }
    Physics_CreateCurrentWorld(F(args, 0), host.stepsPerSecond());
}

ROUTINE(F_PhysicsWorldGravity)
{
    UNUSED_CALL;
    if (CPhysicsWorld* w = SettingsWorld()) w->SetGravity(F(args, 0), F(args, 1));
}

ROUTINE(F_PhysicsWorldUpdateSpeed)
{
    UNUSED_CALL;
    if (CPhysicsWorld* w = SettingsWorld()) w->m_updateSpeed = I(args, 0);
}

ROUTINE(F_PhysicsWorldUpdateIterations)
{
    UNUSED_CALL;
    if (CPhysicsWorld* w = SettingsWorld()) w->m_iterations = I(args, 0);
}

ROUTINE(F_PhysicsPauseEnable)
{
    UNUSED_CALL;
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) {
        Report("physics_pause_enable() The current room does not have a physics world representation");
        return;
    }
    w->m_paused = B(args, 0);
}

// ---------------------------------------------------------------- fixture definitions

CPhysicsFixture* FixtureOrReport(const RValue* args)
{
    CPhysicsFixture* f = PhysicsFixture_Find(I(args, 0));
    if (!f) Report(kNoFixture);
    return f;
}

// A shape built-in: the definition, then the world whose scale it uses.
CPhysicsWorld* ShapeWorld(const RValue* args, CPhysicsFixture** f)
{
    *f = FixtureOrReport(args);
    return *f ? WorldOrReport() : nullptr;
}

ROUTINE(F_PhysicsFixtureCreate)
{
    UNUSED_CALL;
    Result_SetReal(result, PhysicsFixture_Create()->m_id);
}

ROUTINE(F_PhysicsFixtureDelete)
{
    UNUSED_CALL;
    if (FixtureOrReport(args)) PhysicsFixture_Delete(I(args, 0));
}

#define FIXTURE_SETTER(name, statement)               \
    ROUTINE(name)                                     \
    {                                                 \
        UNUSED_CALL;                                  \
        CPhysicsFixture* f = FixtureOrReport(args);   \
        if (f) statement;                             \
    }
FIXTURE_SETTER(F_PhysicsFixtureSetKinematic, f->m_kinematic = true)
FIXTURE_SETTER(F_PhysicsFixtureSetAwake, f->m_awake = B(args, 1))
FIXTURE_SETTER(F_PhysicsFixtureSetDensity, f->m_def.density = F(args, 1))
FIXTURE_SETTER(F_PhysicsFixtureSetRestitution, f->m_def.restitution = F(args, 1))
FIXTURE_SETTER(F_PhysicsFixtureSetFriction, f->m_def.friction = fmaxf(0.0f, F(args, 1)))
FIXTURE_SETTER(F_PhysicsFixtureSetCollisionGroup, f->m_def.filter.groupIndex = int16_t(I(args, 1)))
FIXTURE_SETTER(F_PhysicsFixtureSetSensor, f->m_def.isSensor = B(args, 1))
FIXTURE_SETTER(F_PhysicsFixtureSetLinearDamping, f->m_linearDamping = F(args, 1))
FIXTURE_SETTER(F_PhysicsFixtureSetAngularDamping, f->m_angularDamping = F(args, 1))
FIXTURE_SETTER(F_PhysicsFixtureSetPolygonShape, f->SetPolygonShape())
FIXTURE_SETTER(F_PhysicsFixtureSetChainShape, f->SetChainShape(B(args, 1)))

ROUTINE(F_PhysicsFixtureSetCircleShape)
{
    UNUSED_CALL;
    CPhysicsFixture* f;
    if (CPhysicsWorld* w = ShapeWorld(args, &f)) f->SetCircleShape(F(args, 1) * w->m_scale);
}

ROUTINE(F_PhysicsFixtureSetBoxShape)
{
    UNUSED_CALL;
    CPhysicsFixture* f;
    if (CPhysicsWorld* w = ShapeWorld(args, &f)) f->SetBoxShape(F(args, 1) * w->m_scale, F(args, 2) * w->m_scale);
}

ROUTINE(F_PhysicsFixtureSetEdgeShape)
{
    UNUSED_CALL;
    CPhysicsFixture* f;
    if (CPhysicsWorld* w = ShapeWorld(args, &f)) {
        const float s = w->m_scale;
        f->SetEdgeShape(F(args, 1) * s, F(args, 2) * s, F(args, 3) * s, F(args, 4) * s);
    }
}

ROUTINE(F_PhysicsFixtureAddPoint)
{
    UNUSED_CALL;
    CPhysicsFixture* f;
    CPhysicsWorld* w = ShapeWorld(args, &f);
    if (w && !f->AddPoint(F(args, 1) * w->m_scale, F(args, 2) * w->m_scale))
        Report("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

// ---------------------------------------------------------------- binding

struct BindContext {
    CPhysicsWorld* world;
    CPhysicsFixture* fixture;
    float ox, oy;
    int32_t id;
};

bool BindOne(CInstance* inst, void* context)
{
    auto* c = static_cast<BindContext*>(context);
    if (Physics_Host().flags(inst) & (kPhysicsInstanceMarked | kPhysicsInstanceDeactivated)) return true;
    c->id = c->world->CreateBody(c->fixture, inst, c->ox, c->oy);
    return true;
}

void Bind(RValue& result, CInstance* self, CInstance* other, const RValue* args, float ox, float oy)
{
    Result_SetReal(result, -1);
    CPhysicsFixture* f = FixtureOrReport(args);
    if (!f) return;
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) {
        Report(kNoBindWorld);
        return;
    }
    BindContext c{w, f, ox, oy, -1};
    Physics_Host().forEachTarget(self, other, I(args, 1), BindOne, &c);
    Result_SetReal(result, c.id);
}

ROUTINE(F_PhysicsFixtureBind)
{
    (void)argc;
    Bind(result, self, other, args, 0, 0);
}

ROUTINE(F_PhysicsFixtureBindExt)
{
    (void)argc;
    Bind(result, self, other, args, F(args, 2), F(args, 3));
}

// ---------------------------------------------------------------- bodies

// A body built-in: the record first, then the world.
bool BodyAndWorld(CInstance* self, CPhysicsObject** r, CPhysicsWorld** w)
{
    *r = RecordOrReport(self);
    if (!*r) return false;
    *w = WorldOrReport();
    return *w != nullptr;
}

// A force or an impulse at a point, both in world coordinates or both in the
// body's own (turned with it).
void ApplyAt(CInstance* self, const RValue* args, bool local, bool impulse)
{
    CPhysicsObject* r;
    CPhysicsWorld* w;
    if (!BodyAndWorld(self, &r, &w)) return;
    b2Vec2 point = w->m_scale * b2Vec2(F(args, 0), F(args, 1));
    b2Vec2 amount(F(args, 2), F(args, 3));
    if (local) {
        const b2Transform& t = r->m_body->GetTransform();
        point = b2Mul(t, point);
        amount = b2Mul(t.q, amount);
    }
    if (impulse) r->m_body->ApplyLinearImpulse(amount, point, true);
    else r->m_body->ApplyForce(amount, point, true);
}

ROUTINE(F_PhysicsApplyForce)
{
    UNUSED_CALL;
    ApplyAt(self, args, false, false);
}

ROUTINE(F_PhysicsApplyImpulse)
{
    UNUSED_CALL;
    ApplyAt(self, args, false, true);
}

ROUTINE(F_PhysicsApplyLocalForce)
{
    UNUSED_CALL;
    ApplyAt(self, args, true, false);
}

ROUTINE(F_PhysicsApplyLocalImpulse)
{
    UNUSED_CALL;
    ApplyAt(self, args, true, true);
}

ROUTINE(F_PhysicsApplyAngularImpulse)
{
    UNUSED_CALL;
    CPhysicsObject* r;
    CPhysicsWorld* w;
    if (BodyAndWorld(self, &r, &w)) r->m_body->ApplyAngularImpulse(F(args, 0), true);
}

ROUTINE(F_PhysicsApplyTorque)
{
    UNUSED_CALL;
    if (CPhysicsObject* r = RecordOrReport(self)) r->m_body->ApplyTorque(F(args, 0), true);
}

ROUTINE(F_PhysicsMassProperties)
{
    UNUSED_CALL;
    CPhysicsObject* r;
    CPhysicsWorld* w;
    if (!BodyAndWorld(self, &r, &w)) return;
    b2MassData m;
    m.mass = F(args, 0);
    m.center = w->m_scale * b2Vec2(F(args, 1), F(args, 2));
    m.I = F(args, 3);
    // Box2D aborts when the inertia about the centre of mass would not be
    // positive; the body's mass data then stays as it was.
    if (r->m_body->GetType() == b2_dynamicBody && m.mass > 0 && m.I > 0 &&
        m.I - m.mass * b2Dot(m.center, m.center) <= 0) {
        Physics_ReportAssert(false, L"m_I > 0.0f");
        return;
    }
    r->m_body->SetMassData(&m);
}

// Fixture properties by the id a bind returned.
b2Fixture* OwnFixture(RValue& result, double neutral, CInstance* self, const RValue* args)
{
    Result_SetReal(result, neutral);
    CPhysicsObject* r = self ? Physics_Record(self) : nullptr;
    if (!r) {
        Report(kNoRecord);
        return nullptr;
    }
    return r->FindFixture(I(args, 0));
}

ROUTINE(F_PhysicsGetDensity)
{
    UNUSED_CALL;
    CPhysicsObject* r = self ? Physics_Record(self) : nullptr;
    b2Fixture* f = OwnFixture(result, -1, self, args);
    if (r) Result_SetReal(result, f ? f->GetDensity() : 0);
}

ROUTINE(F_PhysicsGetFriction)
{
    UNUSED_CALL;
    CPhysicsObject* r = self ? Physics_Record(self) : nullptr;
    b2Fixture* f = OwnFixture(result, -1, self, args);
    if (r) Result_SetReal(result, f ? f->GetFriction() : 0);
}

ROUTINE(F_PhysicsGetRestitution)
{
    UNUSED_CALL;
    CPhysicsObject* r = self ? Physics_Record(self) : nullptr;
    b2Fixture* f = OwnFixture(result, -1, self, args);
    if (r) Result_SetReal(result, f ? f->GetRestitution() : 0);
}

// A chain's setters act on both of its Box2D chains.
template <typename Set>
void ForFixtureAndTwin(b2Fixture* f, Set set)
{
    set(f);
    if (PhysicsFixtureData* d = Physics_FixtureData(f); d && d->twin) set(d->twin);
}

ROUTINE(F_PhysicsSetDensity)
{
    UNUSED_CALL;
    b2Fixture* f = OwnFixture(result, 0, self, args);
    if (!f) return;
    const float v = F(args, 1);
    ForFixtureAndTwin(f, [v](b2Fixture* x) { x->SetDensity(v); });
    f->GetBody()->ResetMassData();
}

ROUTINE(F_PhysicsSetFriction)
{
    UNUSED_CALL;
    b2Fixture* f = OwnFixture(result, 0, self, args);
    const float v = fmaxf(0.0f, F(args, 1));
    if (f) ForFixtureAndTwin(f, [v](b2Fixture* x) { x->SetFriction(v); });
}

ROUTINE(F_PhysicsSetRestitution)
{
    UNUSED_CALL;
    b2Fixture* f = OwnFixture(result, 0, self, args);
    const float v = F(args, 1);
    if (f) ForFixtureAndTwin(f, [v](b2Fixture* x) { x->SetRestitution(v); });
}

struct RemoveContext {
    CPhysicsWorld* world;
    int32_t id;
    double result;
};

bool RemoveOne(CInstance* inst, void* context)
{
    auto* c = static_cast<RemoveContext*>(context);
    if (Physics_Host().flags(inst) & (kPhysicsInstanceMarked | kPhysicsInstanceDeactivated)) return true;
    CPhysicsObject* r = Physics_Record(inst);
    if (!r || !r->m_body) return true;
    b2Fixture* f = r->FindFixture(c->id);
    c->result = f ? 1 : 0;
    if (!f) return true;
    c->world->RemoveFixtureFromContacts(f);
    if (PhysicsFixtureData* d = Physics_FixtureData(f); d && d->twin) c->world->RemoveFixtureFromContacts(d->twin);
    Physics_DestroyFixture(r->m_body, f);
    r->RemoveFixture(c->id);
    return true;
}

ROUTINE(F_PhysicsRemoveFixture)
{
    (void)argc;
    Result_SetReal(result, -1);
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) {
        Report(kNoBindWorld);
        return;
    }
    RemoveContext c{w, I(args, 1), -1};
    Physics_Host().forEachTarget(self, other, I(args, 0), RemoveOne, &c);
    Result_SetReal(result, c.result);
}

struct OverlapContext {
    b2Body* caller;
    b2Transform at;
    bool hit;
};

// Every child of both shapes: a chain touching away from its first edge
// still overlaps.
bool FixturesOverlap(const b2Fixture* a, const b2Transform& ta, const b2Fixture* b, const b2Transform& tb)
{
    const b2Shape* sa = a->GetShape();
    const b2Shape* sb = b->GetShape();
    for (int32_t i = 0; i < sa->GetChildCount(); ++i)
        for (int32_t j = 0; j < sb->GetChildCount(); ++j)
            if (b2TestOverlap(sa, i, sb, j, ta, tb)) return true;
    return false;
}

bool OverlapOne(CInstance* inst, void* context)
{
    auto* c = static_cast<OverlapContext*>(context);
    if (Physics_Host().flags(inst) & (kPhysicsInstanceMarked | kPhysicsInstanceDeactivated)) return true;
    CPhysicsObject* r = Physics_Record(inst);
    if (!r || !r->m_body) return true;
    for (b2Fixture* mine = c->caller->GetFixtureList(); mine; mine = mine->GetNext())
        for (b2Fixture* theirs = r->m_body->GetFixtureList(); theirs; theirs = theirs->GetNext())
            if (FixturesOverlap(mine, c->at, theirs, r->m_body->GetTransform())) {
                c->hit = true;
                return false;
            }
    return true;
}

ROUTINE(F_PhysicsTestOverlap)
{
    (void)argc;
    Result_SetReal(result, 0);
    CPhysicsObject* r;
    CPhysicsWorld* w;
    if (!BodyAndWorld(self, &r, &w)) return;
    OverlapContext c{r->m_body, b2Transform(w->m_scale * b2Vec2(F(args, 0), F(args, 1)), b2Rot(F(args, 2) * kPhysicsPi / 180.0f)),
                     false};
    int32_t target = I(args, 3);
    if (target == -1) target = Physics_Host().instanceId(self);
    Physics_Host().forEachTarget(self, other, target, OverlapOne, &c);
    Result_SetReal(result, c.hit ? 1 : 0);
}

// ---------------------------------------------------------------- joints

// The two instances' bodies, woken, or null after the reports.
bool JointBodies(CInstance* self, CInstance* other, const RValue* args, const char* name, b2Body** a, b2Body** b,
                 CPhysicsWorld** w)
{
    const PhysicsHostHooks& host = Physics_Host();
    CInstance* i1 = host.resolveInstance(self, other, I(args, 0));
    CInstance* i2 = host.resolveInstance(self, other, I(args, 1));
    char text[256];
    if (!i1 || !i2) {
        snprintf(text, sizeof text, "Unable to find instance: %d", I(args, i1 ? 1 : 0));
        Report(text);
        return false;
    }
    *w = Physics_CurrentWorld();
    CPhysicsObject* r1 = Physics_Record(i1);
    CPhysicsObject* r2 = Physics_Record(i2);
    if (!r1 || !r2 || !r1->m_body || !r2->m_body) {
        if (!*w) {
            Report(kNoWorld);
        } else {
            snprintf(text, sizeof text, "%s: An instance does not have an associated physics representation", name);
            Report(text);
        }
        return false;
    }
    if (!*w) {
        Report(kNoWorld);
        return false;
    }
    *a = r1->m_body;
    *b = r2->m_body;
    (*a)->SetAwake(true);
    (*b)->SetAwake(true);
    return true;
}

b2Vec2 Scaled(const CPhysicsWorld* w, const RValue* args, int i) { return w->m_scale * b2Vec2(F(args, i), F(args, i + 1)); }

#define JOINT_START(name)                                                   \
    (void)argc;                                                             \
    Result_SetReal(result, -1);                                             \
    b2Body *a, *b;                                                          \
    CPhysicsWorld* w;                                                       \
    if (!JointBodies(self, other, args, name, &a, &b, &w)) return

void Made(RValue& result, CPhysicsJoint* j) { Result_SetReal(result, j ? j->m_id : -1); }

ROUTINE(F_PhysicsJointDistanceCreate)
{
    JOINT_START("physics_joint_distance_create");
    b2DistanceJointDef d;
    d.Initialize(a, b, Scaled(w, args, 2), Scaled(w, args, 4));
    d.collideConnected = B(args, 6);
    Made(result, PhysicsJoint_Register(w, d, kJointDistance));
}

ROUTINE(F_PhysicsJointRopeCreate)
{
    JOINT_START("physics_joint_rope_create");
    b2DistanceJointDef d;
    d.bodyA = a;
    d.bodyB = b;
    d.localAnchorA = a->GetLocalPoint(Scaled(w, args, 2));
    d.localAnchorB = b->GetLocalPoint(Scaled(w, args, 4));
    const float length = F(args, 6) * w->m_scale;
    d.length = length;
    d.minLength = 0;
    d.maxLength = length;
    d.collideConnected = B(args, 7);
    Made(result, PhysicsJoint_Register(w, d, kJointRope));
}

ROUTINE(F_PhysicsJointRevoluteCreate)
{
    JOINT_START("physics_joint_revolute_create");
    b2RevoluteJointDef d;
    d.Initialize(a, b, Scaled(w, args, 2));
    d.lowerAngle = F(args, 4) * kPhysicsPi / 180.0f;
    d.upperAngle = F(args, 5) * kPhysicsPi / 180.0f;
    if (d.lowerAngle > d.upperAngle) {
        Physics_ReportAssert(false, L"lower <= upper");
        d.upperAngle = d.lowerAngle;
    }
    d.enableLimit = B(args, 6);
    d.maxMotorTorque = F(args, 7);
    d.motorSpeed = F(args, 8);
    d.enableMotor = B(args, 9);
    d.collideConnected = B(args, 10);
    Made(result, PhysicsJoint_Register(w, d, kJointRevolute));
}

ROUTINE(F_PhysicsJointPrismaticCreate)
{
    JOINT_START("physics_joint_prismatic_create");
    b2PrismaticJointDef d;
    b2Vec2 axis(F(args, 4), F(args, 5));
    d.Initialize(a, b, Scaled(w, args, 2), axis);
    d.lowerTranslation = F(args, 6) * w->m_scale;
    d.upperTranslation = F(args, 7) * w->m_scale;
    if (d.lowerTranslation > d.upperTranslation) {
        Physics_ReportAssert(false, L"lower <= upper");
        d.upperTranslation = d.lowerTranslation;
    }
    d.enableLimit = B(args, 8);
    d.maxMotorForce = F(args, 9);
    d.motorSpeed = F(args, 10);
    d.enableMotor = B(args, 11);
    d.collideConnected = B(args, 12);
    Made(result, PhysicsJoint_Register(w, d, kJointPrismatic));
}

ROUTINE(F_PhysicsJointPulleyCreate)
{
    JOINT_START("physics_joint_pulley_create");
    b2PulleyJointDef d;
    const b2Vec2 anchorA = b2Mul(a->GetTransform(), b2Vec2(F(args, 6), F(args, 7)));
    const b2Vec2 anchorB = b2Mul(b->GetTransform(), b2Vec2(F(args, 8), F(args, 9)));
    const float ratio = F(args, 10);
    // Box2D aborts on a ratio at or below its epsilon; no joint is made.
    if (!(ratio > b2_epsilon)) {
        Physics_ReportAssert(false, L"ratio > b2_epsilon");
        return;
    }
    d.Initialize(a, b, Scaled(w, args, 2), Scaled(w, args, 4), anchorA, anchorB, ratio);
    d.collideConnected = B(args, 11);
    Made(result, PhysicsJoint_Register(w, d, kJointPulley));
}

ROUTINE(F_PhysicsJointWheelCreate)
{
    JOINT_START("physics_joint_wheel_create");
    b2WheelJointDef d;
    d.Initialize(a, b, Scaled(w, args, 2), b2Vec2(F(args, 4), F(args, 5)));
    d.enableMotor = B(args, 6);
    d.maxMotorTorque = F(args, 7);
    d.motorSpeed = F(args, 8);
    d.collideConnected = B(args, 11);
    CPhysicsJoint* j = PhysicsJoint_Register(w, d, kJointWheel);
    j->m_frequency = F(args, 9);
    j->m_dampingRatio = F(args, 10);
    j->ApplySpring();
    Made(result, j);
}

ROUTINE(F_PhysicsJointWeldCreate)
{
    JOINT_START("physics_joint_weld_create");
    b2WeldJointDef d;
    d.Initialize(a, b, Scaled(w, args, 2));
    d.referenceAngle = -F(args, 4) * kPhysicsPi / 180.0f;
    d.collideConnected = B(args, 7);
    CPhysicsJoint* j = PhysicsJoint_Register(w, d, kJointWeld);
    j->m_frequency = F(args, 5);
    j->m_dampingRatio = F(args, 6);
    j->ApplySpring();
    Made(result, j);
}

ROUTINE(F_PhysicsJointFrictionCreate)
{
    JOINT_START("physics_joint_friction_create");
    b2FrictionJointDef d;
    d.Initialize(a, b, Scaled(w, args, 2));
    d.maxForce = F(args, 4);
    d.maxTorque = F(args, 5);
    if (d.maxForce < 0 || d.maxTorque < 0) Physics_ReportAssert(false, L"force >= 0.0f && torque >= 0.0f");
    d.maxForce = fmaxf(0.0f, d.maxForce);
    d.maxTorque = fmaxf(0.0f, d.maxTorque);
    d.collideConnected = B(args, 6);
    Made(result, PhysicsJoint_Register(w, d, kJointFriction));
}

ROUTINE(F_PhysicsJointGearCreate)
{
    UNUSED_CALL;
    Result_SetReal(result, -1);
    CPhysicsJoint* j1 = PhysicsJoint_Find(I(args, 0));
    CPhysicsJoint* j2 = PhysicsJoint_Find(I(args, 1));
    if (!j1 || !j2) {
        Report(kNoJoint);
        return;
    }
    auto geared = [](const CPhysicsJoint* j) { return j->m_kind == kJointRevolute || j->m_kind == kJointPrismatic; };
    if (!geared(j1) || !geared(j2)) return;
    CPhysicsWorld* w = j1->m_world;
    if (j2->m_world != w || w != Physics_CurrentWorld()) return;
    b2GearJointDef d;
    d.bodyA = j1->m_joint->GetBodyB();
    d.bodyB = j2->m_joint->GetBodyB();
    d.joint1 = j1->m_joint;
    d.joint2 = j2->m_joint;
    d.ratio = F(args, 2);
    d.collideConnected = false;
    Made(result, PhysicsJoint_Register(w, d, kJointGear));
}

CPhysicsJoint* JointOrReport(const RValue* args)
{
    CPhysicsJoint* j = PhysicsJoint_Find(I(args, 0));
    if (!j) Report(kNoJoint);
    return j;
}

ROUTINE(F_PhysicsJointEnableMotor)
{
    UNUSED_CALL;
    if (CPhysicsJoint* j = JointOrReport(args)) j->EnableMotor(B(args, 1));
}

ROUTINE(F_PhysicsJointGetValue)
{
    UNUSED_CALL;
    Result_SetReal(result, 0);
    if (CPhysicsJoint* j = JointOrReport(args)) Result_SetReal(result, j->GetValue(I(args, 1)));
}

ROUTINE(F_PhysicsJointSetValue)
{
    UNUSED_CALL;
    if (CPhysicsJoint* j = JointOrReport(args)) j->SetValue(I(args, 1), Arg_GetReal(args, 2));
}

ROUTINE(F_PhysicsJointDelete)
{
    UNUSED_CALL;
    if (CPhysicsWorld* w = WorldOrReport()) PhysicsJoint_Delete(w, I(args, 0));
}

const PhysicsBuiltinRow kRows[] = {
    {"physics_world_create", F_PhysicsWorldCreate, 1, 1},
    {"physics_world_gravity", F_PhysicsWorldGravity, 2, 1},
    {"physics_world_update_speed", F_PhysicsWorldUpdateSpeed, 1, 1},
    {"physics_world_update_iterations", F_PhysicsWorldUpdateIterations, 1, 1},
    {"physics_world_draw_debug", F_PhysicsWorldDrawDebug, 1, 1},
    {"physics_pause_enable", F_PhysicsPauseEnable, 1, 1},
    {"physics_fixture_create", F_PhysicsFixtureCreate, 0, 1},
    {"physics_fixture_set_kinematic", F_PhysicsFixtureSetKinematic, 1, 1},
    {"physics_fixture_set_awake", F_PhysicsFixtureSetAwake, 2, 1},
    {"physics_fixture_set_density", F_PhysicsFixtureSetDensity, 2, 1},
    {"physics_fixture_set_restitution", F_PhysicsFixtureSetRestitution, 2, 1},
    {"physics_fixture_set_friction", F_PhysicsFixtureSetFriction, 2, 1},
    {"physics_fixture_set_collision_group", F_PhysicsFixtureSetCollisionGroup, 2, 1},
    {"physics_fixture_set_sensor", F_PhysicsFixtureSetSensor, 2, 1},
    {"physics_fixture_set_linear_damping", F_PhysicsFixtureSetLinearDamping, 2, 1},
    {"physics_fixture_set_angular_damping", F_PhysicsFixtureSetAngularDamping, 2, 1},
    {"physics_fixture_set_circle_shape", F_PhysicsFixtureSetCircleShape, 2, 1},
    {"physics_fixture_set_box_shape", F_PhysicsFixtureSetBoxShape, 3, 1},
    {"physics_fixture_set_edge_shape", F_PhysicsFixtureSetEdgeShape, 5, 1},
    {"physics_fixture_set_polygon_shape", F_PhysicsFixtureSetPolygonShape, 1, 1},
    {"physics_fixture_set_chain_shape", F_PhysicsFixtureSetChainShape, 2, 1},
    {"physics_fixture_add_point", F_PhysicsFixtureAddPoint, 3, 1},
    {"physics_fixture_bind", F_PhysicsFixtureBind, 2, 1},
    {"physics_fixture_bind_ext", F_PhysicsFixtureBindExt, 4, 1},
    {"physics_fixture_delete", F_PhysicsFixtureDelete, 1, 1},
    {"physics_apply_force", F_PhysicsApplyForce, 4, 1},
    {"physics_apply_impulse", F_PhysicsApplyImpulse, 4, 1},
    {"physics_apply_angular_impulse", F_PhysicsApplyAngularImpulse, 1, 1},
    {"physics_apply_local_force", F_PhysicsApplyLocalForce, 4, 1},
    {"physics_apply_local_impulse", F_PhysicsApplyLocalImpulse, 4, 1},
    {"physics_apply_torque", F_PhysicsApplyTorque, 1, 1},
    {"physics_mass_properties", F_PhysicsMassProperties, 4, 1},
    {"physics_draw_debug", F_PhysicsDrawDebug, 0, 1},
    {"physics_test_overlap", F_PhysicsTestOverlap, 4, 1},
    {"physics_remove_fixture", F_PhysicsRemoveFixture, 2, 1},
    {"physics_get_friction", F_PhysicsGetFriction, 1, 1},
    {"physics_get_density", F_PhysicsGetDensity, 1, 1},
    {"physics_get_restitution", F_PhysicsGetRestitution, 1, 1},
    {"physics_set_friction", F_PhysicsSetFriction, 2, 1},
    {"physics_set_density", F_PhysicsSetDensity, 2, 1},
    {"physics_set_restitution", F_PhysicsSetRestitution, 2, 1},
    {"physics_joint_distance_create", F_PhysicsJointDistanceCreate, 7, 1},
    {"physics_joint_rope_create", F_PhysicsJointRopeCreate, 8, 1},
    {"physics_joint_revolute_create", F_PhysicsJointRevoluteCreate, 11, 1},
    {"physics_joint_prismatic_create", F_PhysicsJointPrismaticCreate, 13, 1},
    {"physics_joint_pulley_create", F_PhysicsJointPulleyCreate, 12, 1},
    {"physics_joint_wheel_create", F_PhysicsJointWheelCreate, 12, 1},
    {"physics_joint_gear_create", F_PhysicsJointGearCreate, 5, 1},
    {"physics_joint_weld_create", F_PhysicsJointWeldCreate, 8, 1},
    {"physics_joint_friction_create", F_PhysicsJointFrictionCreate, 7, 0},
    {"physics_joint_enable_motor", F_PhysicsJointEnableMotor, 2, 1},
    {"physics_joint_get_value", F_PhysicsJointGetValue, 2, 1},
    {"physics_joint_set_value", F_PhysicsJointSetValue, 3, 1},
    {"physics_joint_delete", F_PhysicsJointDelete, 1, 1},
};
}  // namespace

void Physics_AddRows(const PhysicsBuiltinRow* rows, int count)
{
    for (int i = 0; i < count; ++i) Function_Add(rows[i].name, rows[i].routine, rows[i].argumentCount, rows[i].flag);
}

void Physics_RegisterBuiltins()
{
    Physics_AddRows(kRows, int(sizeof kRows / sizeof kRows[0]));
    Physics_RegisterParticleBuiltins();
}
