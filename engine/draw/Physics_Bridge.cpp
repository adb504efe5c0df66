// The physics folder and the world folder sit side by side: rooms and
// instances reach the physics world, and the physics world reaches instances,
// objects and events, through the routines wired here, above both.
#include "draw/Physics_Bridge.h"

#include <cmath>
#include <cstdio>

#include "draw/Draw_Primitive.h"
#include "gamedata/Game_Header.h"
#include "physics/Physics_Debug.h"
#include "physics/Physics_Fixture.h"
#include "physics/Physics_Object.h"
#include "physics/Physics_World.h"
#include "runtime/Error_Report.h"
#include "runtime/Value_Convert.h"
#include "world/CollisionTree_Main.h"
#include "world/Event_Perform.h"
#include "world/Frame_RateTimer.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Object_Main.h"
#include "world/Object_Names.h"
#include "world/Room_Main.h"
#include "world/Room_Physics.h"

namespace {
// ---------------------------------------------------------------- physics asks the world

bool IsLiveInstance(const CInstance* i) { return i && i->m_kind == OBJECT_KIND_INSTANCE; }

CPhysicsWorld* CurrentWorld() { return g_RunRoom ? g_RunRoom->m_physics : nullptr; }
bool HasRoom() { return g_RunRoom != nullptr; }
CPhysicsObject** RecordSlot(CInstance* i) { return IsLiveInstance(i) ? &i->m_physicsBody : nullptr; }

void Transform(CInstance* i, float* x, float* y, float* angle)
{
    *x = i->m_x;
    *y = i->m_y;
    *angle = i->m_imageAngle;
}

void WriteBack(CInstance* i, float x, float y, float angle)
{
    i->m_x = x;
    i->m_y = y;
    i->SetImageAngle(angle);
    i->m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    CollisionTree_MarkDirty(i);
}

uint32_t Flags(CInstance* i) { return i->m_instFlags; }
int32_t ObjectIndex(CInstance* i) { return i->m_objectIndex; }
const char* ObjectName(int32_t o) { return Object_GetName(o); }

bool ObjectParent(int32_t o, int32_t* parent)
{
    const CObject* obj = Object_FindByIndex(o);
    if (!obj || obj->m_parentIndex < 0 || !Object_FindByIndex(obj->m_parentIndex)) return false;
    *parent = obj->m_parentIndex;
    return true;
}

int32_t PairCount() { return g_CollisionPairs.count; }
void Pair(int32_t i, int32_t* a, int32_t* b)
{
    *a = g_CollisionPairs.items[i].first;
    *b = g_CollisionPairs.items[i].second;
}

void CollisionEvent(CInstance* self, CInstance* other)
{
    PerformEventInstance(self, other, EVENT_COLLISION, other->m_objectIndex);
}

struct TargetWalk {
    PhysicsInstanceVisitor visit;
    void* context;
};
bool VisitTarget(CInstance* i, void* c)
{
    auto* w = static_cast<TargetWalk*>(c);
    return w->visit(i, w->context);
}

void ForEachTarget(CInstance* self, CInstance* other, int32_t target, PhysicsInstanceVisitor visit, void* context)
{
    TargetWalk w{visit, context};
    Instance_ForEachTarget(self, other, target, VisitTarget, &w);
}

void ForEachActive(PhysicsInstanceVisitor visit, void* context)
{
    if (!g_RunRoom) return;
    for (CInstance* i = g_RunRoom->m_Active.first; i;) {
        CInstance* next = i->m_roomNext;
        if (!visit(i, context)) return;
        i = next;
    }
}

CInstance* ResolveInstance(CInstance* self, CInstance* other, int32_t v)
{
    if (v == -1) return IsLiveInstance(self) ? self : nullptr;
    if (v == -2) return IsLiveInstance(other) ? other : nullptr;
    if (v < 100000) {
        const CObject* o = Object_FindByIndex(v);
        return o && o->m_instances.first ? o->m_instances.first->instance : nullptr;
    }
    return Instance_FindById(v);
}

bool AdvancePath(CInstance* i)
{
    if (!i->m_pathState) return false;
    if (i->AdvancePath()) PerformEventInstance(i, i, EVENT_OTHER, OTHER_END_OF_PATH);
    return true;
}

int32_t StepsPerSecond()
{
    if (Header_IsVersion2()) return int32_t(g_FrameRateTimer.GetFPS());
    return g_RunRoom ? g_RunRoom->m_speed : 30;
}

void SetCurrentWorld(CPhysicsWorld* w)
{
    if (!g_RunRoom) {
        delete w;
        return;
    }
    g_RunRoom->m_physics = w;
}

int32_t InstanceId(CInstance* i) { return IsLiveInstance(i) ? i->m_id : -4; }

// ---------------------------------------------------------------- the world asks physics

CPhysicsWorld* MakeWorld(float scale, int32_t speed, float gx, float gy)
{
    auto* w = new CPhysicsWorld(scale, speed);
    w->SetGravity(gx, gy);
    return w;
}

CPhysicsWorld* CopyWorld(CPhysicsWorld* source) { return new CPhysicsWorld(*source); }
void DestroyWorld(CPhysicsWorld* w) { delete w; }

void Step(CPhysicsWorld* w, bool anyPath) { w->Update(StepsPerSecond(), anyPath); }

void DestroyRecord(CInstance* i) { Physics_DestroyRecord(i); }

void ReportShape(const char* format, const CObject* o)
{
    char text[512];
    snprintf(text, sizeof text, format, o->m_pName ? o->m_pName : "");
    Error_Show(text, false);
}

// A temporary definition from the object's physics settings, bound and
// deleted again.
void CreateBody(CInstance* inst, CRoom* room)
{
    const CObject* o = inst->m_pObject;
    CPhysicsWorld* w = room->m_physics;
    const float m = w->m_scale;
    CPhysicsFixture* f = PhysicsFixture_Create();
    float ox = 0, oy = 0;
    const float xs = inst->m_imageXscale, ys = inst->m_imageYscale;
    if (o->m_physicsShape == 1 || o->m_physicsShape == 2) {
        f->SetPolygonShape();
        const int32_t n = o->m_physicsPointCount;
        const bool reverse = xs * ys < 0;
        for (int32_t k = 0; k < n; ++k) {
            const PhysicsPoint& p = o->m_physicsPoints[reverse ? n - 1 - k : k];
            f->AddPoint(p.x * m * xs, p.y * m * ys);
        }
    } else if (o->m_physicsShape == 0) {
        if (o->m_physicsPointCount < 2) {
            ReportShape("Corrupt shape data for %s\n", o);
        } else {
            float s = xs;
            if (fabsf(xs - ys) >= 0.0001f) {
                ReportShape("Image scale for physics object using circle collision should not vary across axes: %s\n",
                            o);
                s = 1.0f;
            }
            f->SetCircleShape(o->m_physicsPoints[1].x * m * s);
            ox = -(s * o->m_physicsPoints[0].x);
            oy = -(o->m_physicsPoints[0].y * s);
        }
    }
    f->m_def.density = o->m_density;
    f->m_def.restitution = o->m_restitution;
    f->m_def.filter.groupIndex = int16_t(o->m_physicsGroup);
    f->m_def.friction = o->m_friction;
    f->m_def.isSensor = o->m_sensor;
    f->m_linearDamping = o->m_linearDamping;
    f->m_angularDamping = o->m_angularDamping;
    f->m_awake = o->m_awake;
    f->m_kinematic = o->m_kinematic;
    w->CreateBody(f, inst, ox, oy);
    PhysicsFixture_Delete(f->m_id);
}

// ---------------------------------------------------------------- variables

bool SetReal(RValue* r, double v)
{
    RValue_Free(r);
    RValue_InitReal(r, v);
    return true;
}

float StepsF() { return float(StepsPerSecond()); }

bool GetVariable(CInstance* i, int32_t v, int32_t index, RValue* r)
{
    b2Body* b = i->m_physicsBody->m_body;
    CPhysicsWorld* w = CurrentWorld();
    if (!b) return false;
    const float deg = 180.0f / kPhysicsPi;
    switch (v) {
    case kPhyRotation: return SetReal(r, b->GetAngle() * deg);
    case kPhyAngularVelocity: return SetReal(r, b->GetAngularVelocity() * deg);
    case kPhyAngularDamping: return SetReal(r, b->GetAngularDamping());
    case kPhyLinearDamping: return SetReal(r, b->GetLinearDamping());
    case kPhyBullet: return SetReal(r, b->IsBullet() ? 1 : 0);
    case kPhyFixedRotation: return SetReal(r, b->IsFixedRotation() ? 1 : 0);
    case kPhyActive: return SetReal(r, b->IsEnabled() ? 1 : 0);
    case kPhyMass: return SetReal(r, b->GetMass());
    case kPhyInertia: return SetReal(r, b->GetInertia());
    case kPhyDynamic: return SetReal(r, b->GetType() == b2_dynamicBody ? 1 : 0);
    case kPhyKinematic: return SetReal(r, b->GetType() == b2_kinematicBody ? 1 : 0);
    case kPhySleeping: return SetReal(r, b->IsAwake() ? 0 : 1);
    default: break;
    }
    if (!w) return false;
    const float s = w->m_scale;
    float x, y;
    switch (v) {
    case kPhyPositionX: return SetReal(r, b->GetPosition().x / s);
    case kPhyPositionY: return SetReal(r, b->GetPosition().y / s);
    case kPhyLinearVelocityX: return SetReal(r, b->GetLinearVelocity().x / s);
    case kPhyLinearVelocityY: return SetReal(r, b->GetLinearVelocity().y / s);
    case kPhySpeedX: return SetReal(r, b->GetLinearVelocity().x / s / StepsF());
    case kPhySpeedY: return SetReal(r, b->GetLinearVelocity().y / s / StepsF());
    case kPhySpeed: {
        const float sx = b->GetLinearVelocity().x / s / StepsF(), sy = b->GetLinearVelocity().y / s / StepsF();
        return SetReal(r, sqrtf(sx * sx + sy * sy));
    }
    case kPhyComX: return SetReal(r, b->GetWorldCenter().x / s);
    case kPhyComY: return SetReal(r, b->GetWorldCenter().y / s);
    case kPhyPositionXPrevious: return SetReal(r, i->m_physicsBody->m_previousX / s);
    case kPhyPositionYPrevious: return SetReal(r, i->m_physicsBody->m_previousY / s);
    case kPhyCollisionPoints: return SetReal(r, w->GetCollisionPointCount(i));
    // Outside the contact the value stays as the reader set it.
    case kPhyCollisionX: return !w->GetCollisionPoint(i, index, &x, &y) || SetReal(r, x);
    case kPhyCollisionY: return !w->GetCollisionPoint(i, index, &x, &y) || SetReal(r, y);
    case kPhyColNormalX: return !w->GetCollisionNormal(i, index, &x, &y) || SetReal(r, x);
    case kPhyColNormalY: return !w->GetCollisionNormal(i, index, &x, &y) || SetReal(r, y);
    default: return false;
    }
}

bool SetVariable(CInstance* i, int32_t v, RValue* value)
{
    CPhysicsObject* rec = i->m_physicsBody;
    b2Body* b = rec->m_body;
    if (!b) return false;
    const double n = RValue_GetReal(value);
    const float f = float(n);
    const float s = g_RunRoom && g_RunRoom->m_physics ? g_RunRoom->m_physics->m_scale : 1.0f;
    switch (v) {
    case kPhyRotation: rec->SetRotation(f); return true;
    case kPhyAngularVelocity: rec->SetAngularVelocity(f); return true;
    case kPhyAngularDamping: b->SetAngularDamping(f); return true;
    case kPhyLinearDamping: b->SetLinearDamping(f); return true;
    case kPhyBullet: b->SetBullet(n > 0.5); return true;
    case kPhyFixedRotation: b->SetFixedRotation(n > 0.5); return true;
    case kPhyActive: b->SetEnabled(n > 0.5); return true;
    case kPhyPositionX: rec->SetPosition(f * s, b->GetPosition().y); return true;
    case kPhyPositionY: rec->SetPosition(b->GetPosition().x, f * s); return true;
    case kPhyLinearVelocityX: rec->SetLinearVelocity(f * s, b->GetLinearVelocity().y); return true;
    case kPhyLinearVelocityY: rec->SetLinearVelocity(b->GetLinearVelocity().x, f * s); return true;
    case kPhySpeedX: rec->SetLinearVelocity(f * s * StepsF(), b->GetLinearVelocity().y); return true;
    case kPhySpeedY: rec->SetLinearVelocity(b->GetLinearVelocity().x, f * s * StepsF()); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- drawing

void Line(float x1, float y1, float x2, float y2) { Draw_Line(x1, y1, x2, y2); }
}  // namespace

void Physics_InstallBridge()
{
    static PhysicsHostHooks host;
    host.currentWorld = CurrentWorld;
    host.hasRoom = HasRoom;
    host.recordSlot = RecordSlot;
    host.transform = Transform;
    host.writeBack = WriteBack;
    host.flags = Flags;
    host.objectIndex = ObjectIndex;
    host.objectName = ObjectName;
    host.objectParent = ObjectParent;
    host.pairCount = PairCount;
    host.pair = Pair;
    host.collisionEvent = CollisionEvent;
    host.forEachTarget = ForEachTarget;
    host.forEachActive = ForEachActive;
    host.resolveInstance = ResolveInstance;
    host.advancePath = AdvancePath;
    host.stepsPerSecond = StepsPerSecond;
    host.setCurrentWorld = SetCurrentWorld;
    host.instanceId = InstanceId;
    Physics_SetHostHooks(&host);

    static RoomPhysicsHooks room;
    room.makeWorld = MakeWorld;
    room.copyWorld = CopyWorld;
    room.destroyWorld = DestroyWorld;
    room.step = Step;
    room.destroyRecord = DestroyRecord;
    room.createBody = CreateBody;
    room.getVariable = GetVariable;
    room.setVariable = SetVariable;
    Room_SetPhysicsHooks(&room);

    static PhysicsDrawHooks draw;
    draw.line = Line;
    draw.triangle = Draw_Triangle;
    draw.ellipse = Draw_Ellipse;
    Physics_SetDrawHooks(&draw);
}
