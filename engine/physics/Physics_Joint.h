#pragma once
// Joints between the bodies of two physics instances, in a global registry
// under ids from 1 that are never reused, also across rooms. A rope is a
// Box2D distance joint with min 0 and max the rope's length, kept as kind 10;
// frequencies and damping ratios are stored beside the joint and handed to
// Box2D as stiffness and damping.
#include <box2d/box2d.h>

#include <cstdint>

class CPhysicsWorld;

// The kinds as the value built-ins test them.
enum PhysicsJointKind : int32_t {
    kJointRevolute = 1,
    kJointPrismatic = 2,
    kJointDistance = 3,
    kJointPulley = 4,
    kJointGear = 6,
    kJointWheel = 7,
    kJointWeld = 8,
    kJointFriction = 9,
    kJointRope = 10,
};

class CPhysicsJoint {
public:
    double GetValue(int32_t valueKind) const;
    void SetValue(int32_t valueKind, double value);
    void EnableMotor(bool on);
    // Hands the stored frequency and damping ratio to Box2D.
    void ApplySpring();

    CPhysicsWorld* m_world = nullptr;
    b2Joint* m_joint = nullptr;
    int32_t m_id = 0;
    int32_t m_kind = 0;
    float m_frequency = 0;
    float m_dampingRatio = 0;
};

CPhysicsJoint* PhysicsJoint_Register(CPhysicsWorld* world, const b2JointDef& def, int32_t kind);
// Deleting a joint that a gear joint uses deletes the gear joint first.
bool PhysicsJoint_Delete(CPhysicsWorld* world, int32_t id);
CPhysicsJoint* PhysicsJoint_Find(int32_t id);
CPhysicsJoint* PhysicsJoint_FindByB2Joint(const b2Joint* joint);
// Every registered joint of the world (its teardown).
void PhysicsJoint_DeleteAllIn(CPhysicsWorld* world);
// Process exit: the registry is emptied; the counter stays.
void PhysicsJoint_ForgetAll();
int32_t PhysicsJoint_LastId();
