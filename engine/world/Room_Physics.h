#pragma once
// The physics world of a room and the bodies of instances are the physics
// folder's, beside this one: rooms and instances reach them through these
// hooks, installed from above both. Without them no room has a world.
#include <cstdint>

#include "runtime/RValue.h"

class CInstance;
class CPhysicsWorld;
class CRoom;

// The phy_ built-in variables, in their registration order.
enum PhysicsVariable : int32_t {
    kPhyRotation,
    kPhyPositionX,
    kPhyPositionY,
    kPhyAngularVelocity,
    kPhyLinearVelocityX,
    kPhyLinearVelocityY,
    kPhySpeedX,
    kPhySpeedY,
    kPhyAngularDamping,
    kPhyLinearDamping,
    kPhyBullet,
    kPhyFixedRotation,
    kPhyActive,
    kPhyMass,
    kPhyInertia,
    kPhyComX,
    kPhyComY,
    kPhySpeed,
    kPhyDynamic,
    kPhyKinematic,
    kPhySleeping,
    kPhyPositionXPrevious,
    kPhyPositionYPrevious,
    kPhyCollisionPoints,
    kPhyCollisionX,
    kPhyCollisionY,
    kPhyColNormalX,
    kPhyColNormalY,
};

struct RoomPhysicsHooks {
    // A template room's world from the room record.
    CPhysicsWorld* (*makeWorld)(float scale, int32_t updateSpeed, float gravityX, float gravityY) = nullptr;
    // A live room's copy of its template's world.
    CPhysicsWorld* (*copyWorld)(CPhysicsWorld* source) = nullptr;
    void (*destroyWorld)(CPhysicsWorld* world) = nullptr;
    // The movement stage of a room with a world.
    void (*step)(CPhysicsWorld* world, bool anyPath) = nullptr;
    // The instance's record goes (its destructor, an object change).
    void (*destroyRecord)(CInstance* instance) = nullptr;
    // A body from the object's physics settings (CInstance::CreatePhysicsBody).
    void (*createBody)(CInstance* instance, CRoom* room) = nullptr;
    // The variables: false when the getter gives undefined or the setter refused.
    bool (*getVariable)(CInstance* instance, int32_t variable, int32_t index, RValue* result) = nullptr;
    bool (*setVariable)(CInstance* instance, int32_t variable, RValue* value) = nullptr;
};
// Null restores the defaults (no worlds).
void Room_SetPhysicsHooks(const RoomPhysicsHooks* hooks);
const RoomPhysicsHooks& Room_PhysicsHooks();
