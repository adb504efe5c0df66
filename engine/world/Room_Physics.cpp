#include "world/Room_Physics.h"

namespace {
const RoomPhysicsHooks kNone;
const RoomPhysicsHooks* s_hooks = &kNone;
}  // namespace

void Room_SetPhysicsHooks(const RoomPhysicsHooks* hooks) { s_hooks = hooks ? hooks : &kNone; }
const RoomPhysicsHooks& Room_PhysicsHooks() { return *s_hooks; }
