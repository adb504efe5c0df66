#pragma once
// Event dispatch: performing an event on an instance with the current-event
// state published, the nesting limit, the restricted event set while a room
// change is pending, the broadcast to a room's instances, and the per-event
// object lists that the step handlers walk.
#include <cstdint>

class CInstance;

// Nested object events: 0 outside events.
extern int32_t g_EventDepth;
constexpr int32_t kEventDepthLimit = 32;

// Performs (type, sub-type) of an object on self; nothing when the object or
// the event does not exist.
void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subType);
// The restricted-set filter, then PerformEvent.
void PerformEventObject(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subType);
// PerformEventObject with self's object; nothing for a null self.
void PerformEventInstance(CInstance* self, CInstance* other, int32_t type, int32_t subType);
// Whether the object has an Animation End event, its inherited ones
// included. Asked at every wrap of every instance's animation (most objects
// have none), it is answered from a kept bit per object while the event
// tables stand (g_ObjectEventsStamp).
bool Object_HasAnimationEndEvent(int32_t objectIndex);
// The event on every active instance of the current room, each as its own
// self and other.
void PerformEventAll(int32_t type, int32_t subType);

// The per-event object lists: for a (type, sub-type), every existing object
// that has the event, own or inherited, in ascending index.
struct ObjectEventList {
    int32_t* items = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
};
constexpr int32_t kEventListSubTypes = 256;
// The list of (type, sub-type); an empty list outside the table.
const ObjectEventList& ObjectLists_Get(int32_t type, int32_t subType);

// Unordered pairs of objects of which at least one has a Collision event on
// the other.
class CObject;
struct CollisionPair {
    int32_t first;
    int32_t second;
    CObject* firstObject;
    CObject* secondObject;
    uint8_t inUse;
};
struct CollisionPairList {
    CollisionPair* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
extern CollisionPairList g_CollisionPairs;

void ObjectLists_Build();
void ObjectLists_BuildForEvent(int32_t type, int32_t highestSubType);
void ObjectLists_BuildCollisionPairs();
// Frees the lists' storage (shutdown).
void ObjectLists_FreeAll();
