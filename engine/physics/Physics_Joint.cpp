#include "physics/Physics_Joint.h"

#include <map>

#include "physics/Physics_World.h"

namespace {
struct JointRegistry {
    std::map<int32_t, CPhysicsJoint*> byId;
    int32_t counter = 0;
};
JointRegistry s_joints;

// The world that converts a joint's values: its own (a joint of a room left
// behind keeps its scale and rate).
float Scale(const CPhysicsJoint* j) { return j->m_world ? j->m_world->m_scale : 1.0f; }
float InvDt(const CPhysicsJoint* j)
{
    return j->m_world && j->m_world->m_updateSpeed > 0 ? float(j->m_world->m_updateSpeed) : 0.0f;
}
}  // namespace

CPhysicsJoint* PhysicsJoint_Register(CPhysicsWorld* world, const b2JointDef& def, int32_t kind)
{
    auto* j = new CPhysicsJoint;
    j->m_world = world;
    j->m_joint = world->Box2D()->CreateJoint(&def);
    j->m_id = ++s_joints.counter;
    j->m_kind = kind;
    s_joints.byId[j->m_id] = j;
    return j;
}

CPhysicsJoint* PhysicsJoint_Find(int32_t id)
{
    auto it = s_joints.byId.find(id);
    return it == s_joints.byId.end() ? nullptr : it->second;
}

CPhysicsJoint* PhysicsJoint_FindByB2Joint(const b2Joint* joint)
{
    for (auto& e : s_joints.byId)
        if (e.second->m_joint == joint) return e.second;
    return nullptr;
}

bool PhysicsJoint_Delete(CPhysicsWorld* world, int32_t id)
{
    auto it = s_joints.byId.find(id);
    if (it == s_joints.byId.end()) return false;
    CPhysicsJoint* j = it->second;
    // A gear joint over this one would be left pointing at a freed joint.
    for (bool again = true; again;) {
        again = false;
        for (auto& e : s_joints.byId) {
            CPhysicsJoint* g = e.second;
            if (g->m_kind != kJointGear) continue;
            auto* gear = static_cast<b2GearJoint*>(g->m_joint);
            if (gear->GetJoint1() != j->m_joint && gear->GetJoint2() != j->m_joint) continue;
            PhysicsJoint_Delete(g->m_world, g->m_id);
            again = true;
            break;
        }
    }
    s_joints.byId.erase(id);
    (world ? world : j->m_world)->Box2D()->DestroyJoint(j->m_joint);
    delete j;
    return true;
}

void PhysicsJoint_DeleteAllIn(CPhysicsWorld* world)
{
    for (bool again = true; again;) {
        again = false;
        for (auto& e : s_joints.byId) {
            if (e.second->m_world != world) continue;
            PhysicsJoint_Delete(world, e.first);
            again = true;
            break;
        }
    }
}

void PhysicsJoint_ForgetAll()
{
    for (auto& e : s_joints.byId) delete e.second;
    s_joints.byId.clear();
}

int32_t PhysicsJoint_LastId() { return s_joints.counter; }

// ---------------------------------------------------------------- values

void CPhysicsJoint::ApplySpring()
{
    b2Joint* jt = m_joint;
    float stiffness = 0, damping = 0;
    if (m_kind == kJointWeld)
        b2AngularStiffness(stiffness, damping, m_frequency, m_dampingRatio, jt->GetBodyA(), jt->GetBodyB());
    else
        b2LinearStiffness(stiffness, damping, m_frequency, m_dampingRatio, jt->GetBodyA(), jt->GetBodyB());
    switch (m_kind) {
    case kJointDistance:
        static_cast<b2DistanceJoint*>(jt)->SetStiffness(stiffness);
        static_cast<b2DistanceJoint*>(jt)->SetDamping(damping);
        break;
    case kJointWheel:
        static_cast<b2WheelJoint*>(jt)->SetStiffness(stiffness);
        static_cast<b2WheelJoint*>(jt)->SetDamping(damping);
        break;
    case kJointWeld:
        static_cast<b2WeldJoint*>(jt)->SetStiffness(stiffness);
        static_cast<b2WeldJoint*>(jt)->SetDamping(damping);
        break;
    default:
        break;
    }
}

double CPhysicsJoint::GetValue(int32_t v) const
{
    b2Joint* jt = m_joint;
    const float scale = Scale(this);
    const int32_t k = m_kind;
    // Cast only to the joint's own kind: a pointer of another joint class is
    // never made, even unused.
    auto* rev = k == kJointRevolute ? static_cast<b2RevoluteJoint*>(jt) : nullptr;
    auto* pri = k == kJointPrismatic ? static_cast<b2PrismaticJoint*>(jt) : nullptr;
    auto* whe = k == kJointWheel ? static_cast<b2WheelJoint*>(jt) : nullptr;
    switch (v) {
    case 0: return jt->GetAnchorA().x / scale;
    case 1: return jt->GetAnchorA().y / scale;
    case 2: return jt->GetAnchorB().x / scale;
    case 3: return jt->GetAnchorB().y / scale;
    case 4: return jt->GetReactionForce(InvDt(this)).x;
    case 5: return jt->GetReactionForce(InvDt(this)).y;
    case 6: return jt->GetReactionTorque(InvDt(this));
    case 7:
        if (k == kJointRevolute) return rev->GetMotorSpeed();
        if (k == kJointPrismatic) return pri->GetMotorSpeed();
        if (k == kJointWheel) return whe->GetMotorSpeed();
        return 0;
    case 8:
        if (k == kJointRevolute) return rev->GetJointAngle();
        if (k == kJointWeld) return static_cast<b2WeldJoint*>(jt)->GetReferenceAngle();
        return 0;
    case 9:
        if (k == kJointRevolute) return rev->GetMotorTorque(InvDt(this));
        if (k == kJointWheel) return whe->GetMotorTorque(InvDt(this));
        return 0;
    case 10:
        if (k == kJointRevolute) return rev->GetMaxMotorTorque();
        if (k == kJointWheel) return whe->GetMaxMotorTorque();
        return 0;
    case 11:
        if (k == kJointPrismatic) return pri->GetJointTranslation() / scale;
        if (k == kJointWheel) return whe->GetJointTranslation() / scale;
        return 0;
    case 12:
        if (k == kJointPrismatic) return pri->GetJointSpeed();
        if (k == kJointWheel) return whe->GetJointLinearSpeed();
        return 0;
    case 13: return k == kJointPrismatic ? pri->GetMotorForce(InvDt(this)) : 0;
    case 14: return k == kJointPrismatic ? pri->GetMaxMotorForce() : 0;
    case 15:
        if (k == kJointDistance) return static_cast<b2DistanceJoint*>(jt)->GetLength() / scale;
        if (k == kJointPulley) return static_cast<b2PulleyJoint*>(jt)->GetLengthA() / scale;
        return 0;
    case 16: return k == kJointPulley ? static_cast<b2PulleyJoint*>(jt)->GetLengthB() / scale : 0;
    case 17: return k == kJointDistance || k == kJointWheel || k == kJointWeld ? m_dampingRatio : 0;
    case 18: return k == kJointDistance || k == kJointWheel || k == kJointWeld ? m_frequency : 0;
    case 19: return k == kJointRevolute ? rev->GetLowerLimit() * 180.0 / kPhysicsPi : 0;
    case 20: return k == kJointRevolute ? rev->GetUpperLimit() * 180.0 / kPhysicsPi : 0;
    case 21: return k == kJointRevolute ? (rev->IsLimitEnabled() ? 1 : 0) : 0;
    case 22: return k == kJointRope ? static_cast<b2DistanceJoint*>(jt)->GetMaxLength() / scale : 0;
    case 23: return k == kJointFriction ? static_cast<b2FrictionJoint*>(jt)->GetMaxTorque() : 0;
    case 24: return k == kJointFriction ? static_cast<b2FrictionJoint*>(jt)->GetMaxForce() : 0;
    default: return 0;
    }
}

namespace {
// Box2D aborts on limits out of order and on negative forces or torques:
// the nearest value it takes goes in instead.
float NonNegative(float value, const wchar_t* check)
{
    if (value >= 0) return value;
    Physics_ReportAssert(false, check);
    return 0;
}

void SetRevoluteLimits(b2RevoluteJoint* rev, float lower, float upper)
{
    if (lower > upper) {
        Physics_ReportAssert(false, L"lower <= upper");
        upper = lower;
    }
    rev->SetLimits(lower, upper);
}
}  // namespace

void CPhysicsJoint::SetValue(int32_t v, double value)
{
    b2Joint* jt = m_joint;
    const int32_t k = m_kind;
    const float f = float(value);
    // Cast only to the joint's own kind: a pointer of another joint class is
    // never made, even unused.
    auto* rev = k == kJointRevolute ? static_cast<b2RevoluteJoint*>(jt) : nullptr;
    auto* pri = k == kJointPrismatic ? static_cast<b2PrismaticJoint*>(jt) : nullptr;
    auto* whe = k == kJointWheel ? static_cast<b2WheelJoint*>(jt) : nullptr;
    switch (v) {
    case 7:
        if (k == kJointRevolute) rev->SetMotorSpeed(f);
        if (k == kJointPrismatic) pri->SetMotorSpeed(f);
        if (k == kJointWheel) whe->SetMotorSpeed(f);
        break;
    case 10:
        if (k == kJointRevolute) rev->SetMaxMotorTorque(f);
        if (k == kJointWheel) whe->SetMaxMotorTorque(f);
        break;
    case 14:
        if (k == kJointPrismatic) pri->SetMaxMotorForce(f);
        break;
    case 15:
        if (k == kJointDistance) {
            // Length, min and max move together: the distance stays rigid.
            auto* d = static_cast<b2DistanceJoint*>(jt);
            d->SetLength(f);
            d->SetMinLength(f);
            d->SetMaxLength(f);
        }
        break;
    case 17:
        if (k == kJointDistance || k == kJointWheel || k == kJointWeld) {
            m_dampingRatio = f;
            ApplySpring();
        }
        break;
    case 18:
        if (k == kJointDistance || k == kJointWheel || k == kJointWeld) {
            m_frequency = f;
            ApplySpring();
        }
        break;
    case 19:
        if (k == kJointRevolute) SetRevoluteLimits(rev, f * kPhysicsPi / 180.0f, rev->GetUpperLimit());
        break;
    case 20:
        if (k == kJointRevolute) SetRevoluteLimits(rev, rev->GetLowerLimit(), f * kPhysicsPi / 180.0f);
        break;
    case 21:
        if (k == kJointRevolute) rev->EnableLimit(value > 0.5);
        break;
    case 22:
        if (k == kJointRope) static_cast<b2DistanceJoint*>(jt)->SetMaxLength(f);
        break;
    case 23:
        if (k == kJointFriction)
            static_cast<b2FrictionJoint*>(jt)->SetMaxTorque(NonNegative(f, L"torque >= 0.0f"));
        break;
    case 24:
        if (k == kJointFriction) static_cast<b2FrictionJoint*>(jt)->SetMaxForce(NonNegative(f, L"force >= 0.0f"));
        break;
    default:
        break;
    }
}

void CPhysicsJoint::EnableMotor(bool on)
{
    if (m_kind == kJointRevolute) static_cast<b2RevoluteJoint*>(m_joint)->EnableMotor(on);
    if (m_kind == kJointPrismatic) static_cast<b2PrismaticJoint*>(m_joint)->EnableMotor(on);
    if (m_kind == kJointWheel) static_cast<b2WheelJoint*>(m_joint)->EnableMotor(on);
}
