#pragma once
// Object types: their records with the event tables, the object table and
// each type's instance lists.
#include <cstdint>

#include "runtime/CHash.h"
#include "runtime/Code_Unit.h"
#include "runtime/Hash_Map.h"
#include "world/Instance.h"
#include "world/Variable_Globals.h"

class CCode;

// An object's event table is keyed by one 64-bit value: the sub-type
// sign-extended, OR-ed with the event type in the upper 32 bits.
typedef int64_t EventKey;
inline EventKey Event_Key(int32_t type, int32_t subType)
{
    return static_cast<int64_t>(subType) | static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(type)) << 32);
}
inline int32_t EventKey_Type(EventKey key) { return static_cast<int32_t>(static_cast<uint64_t>(key) >> 32); }
inline int32_t EventKey_SubType(EventKey key) { return static_cast<int32_t>(key & 0xFFFFFFFF); }

template <>
struct CHashMapKey<int64_t> {
    static uint32_t Hash(int64_t key)
    {
        const uint64_t product = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C55ull;
        return (static_cast<uint32_t>(product >> 32) + 1u) & 0x7FFFFFFFu;
    }
    static bool Equal(int64_t a, int64_t b) { return a == b; }
};

// Event types.
enum : int32_t {
    EVENT_CREATE = 0,
    EVENT_DESTROY = 1,
    EVENT_ALARM = 2,
    EVENT_STEP = 3,
    EVENT_COLLISION = 4,
    EVENT_KEYBOARD = 5,
    EVENT_MOUSE = 6,
    EVENT_OTHER = 7,
    EVENT_DRAW = 8,
    EVENT_KEYPRESS = 9,
    EVENT_KEYRELEASE = 10,
    EVENT_TRIGGER = 11,
    EVENT_CLEANUP = 12,
    EVENT_GESTURE = 13,
    EVENT_PRE_CREATE = 14,
};
constexpr int32_t kEventTypeCount = 15;
// Step sub-types.
enum : int32_t { STEP_NORMAL = 0, STEP_BEGIN = 1, STEP_END = 2 };
// Other sub-types.
enum : int32_t {
    OTHER_OUTSIDE = 0,
    OTHER_BOUNDARY = 1,
    OTHER_GAME_START = 2,
    OTHER_GAME_END = 3,
    OTHER_ROOM_START = 4,
    OTHER_ROOM_END = 5,
    OTHER_ANIMATION_END = 7,
    OTHER_END_OF_PATH = 8,
    OTHER_USER0 = 10,
    OTHER_OUTSIDE_VIEW0 = 40,
    OTHER_BOUNDARY_VIEW0 = 50,
};

// The code holder of one event and the object that defines it. Events are
// shared between an object and its descendants; the event registry owns them.
class CEvent {
public:
    static void* operator new(size_t size);
    static void operator delete(void* p);
    ~CEvent();

    // Makes the code unit of a code index (-1: none).
    void SetCode(int32_t codeIndex);
    // Runs the code on (self, other); the code runner reports failures.
    // Each event starts with the relative switch off; the caller's switch is
    // back once the event (and any event it triggers) has run. Inline: every
    // event of every instance comes through here.
    bool Run(CInstance* self, CInstance* other)
    {
        const bool relative = g_ArgumentRelative;
        g_ArgumentRelative = false;
        const bool ran = Code_ExecuteAndReport(self, other, m_code, nullptr);
        g_ArgumentRelative = relative;
        return ran;
    }
    // Has no effect: the event keeps its code.
    void Clear() {}

    CCode* m_code = nullptr;
    int32_t m_owner = -1;
};

// A new empty event owned by the registry.
CEvent* Event_New(int32_t owner);
// Frees every event made (shutdown, or before another game's objects are read).
void EventCode_FreeAll();

// One node of an object type's instance list.
struct CObjectInstanceList;
struct CInstanceNode {
    CInstanceNode* next;
    CInstanceNode* prev;
    CInstance* instance;
    // The list the node is in, and the instance's next node (in the lists of
    // its object and of that object's ancestors, newest first): leaving a
    // list finds its node at once, not by a search of the list, which made
    // tearing a room down cost the square of its instances.
    CObjectInstanceList* list;
    CInstanceNode* nextOfInstance;
};

// Instances oldest first.
struct CObjectInstanceList {
    CInstanceNode* first = nullptr;
    CInstanceNode* last = nullptr;
    int32_t count = 0;
    // g_InstanceListChanges as the list last changed (0: never): a copy of
    // its order taken at that value stands while the list keeps it.
    uint64_t changed = 0;
};

// Moved on by every change of any object's instance list (a node added or
// taken out, a list emptied).
inline uint64_t g_InstanceListChanges = 0;

// Object flag bits.
constexpr uint32_t OBJECT_TYPE_SOLID = 0x1;
constexpr uint32_t OBJECT_TYPE_VISIBLE = 0x2;
constexpr uint32_t OBJECT_TYPE_PERSISTENT = 0x4;
constexpr uint32_t OBJECT_TYPE_COLLISION_PAIR = 0x8;
constexpr uint32_t OBJECT_TYPE_COLLISIONS = 0x10;
constexpr uint32_t OBJECT_TYPE_QUERY_TARGET = 0x20;
constexpr uint32_t OBJECT_TYPE_COLLISIONS_RESOLVED = 0x40;
constexpr uint32_t OBJECT_TYPE_RESET_FLAGS = OBJECT_TYPE_VISIBLE | OBJECT_TYPE_COLLISIONS;

struct PhysicsPoint {
    float x, y;
};

class CObject {
public:
    explicit CObject(int32_t index);
    ~CObject();
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // Back to the reset values (events and instances are not destroyed).
    void Clear();
    CEvent* FindEvent(int32_t type, int32_t subType) const;
    CEvent* FindOwnEvent(int32_t type, int32_t subType) const;
    bool HasEvent(int32_t type, int32_t subType) const { return FindEvent(type, subType) != nullptr; }
    // True when the index is on the parent chain (this object excluded).
    bool IsDescendantOf(int32_t objectIndex) const;
    // Adds the instance to this type's own list and to the descendants list
    // of this type and of every ancestor.
    void AddInstance(CInstance* instance);
    void RemoveInstance(CInstance* instance);
    void ClearInstanceLists();
    // Takes the instance out of every object list that still holds it (the
    // lists of an ancestor it joined under a parent since changed): a deleted
    // instance is left in none.
    static void ForgetInstance(CInstance* instance);
    void SetName(const char* text);
    void SetNameOwned(char* text);
    void InheritEvents();
    void RemoveInheritedEvents();
    void ResolveCollisionEvents();
    void PropagateCollisionEvent(CEvent* event, CObject* other);
    void MarkQueryTarget();

    char* m_pName = nullptr;  // owned
    CObject* m_pParent = nullptr;
    CHashMap<int32_t, CObject*> m_children;
    CHashMap<int64_t, CEvent*> m_events;
    PhysicsPoint* m_physicsPoints = nullptr;  // owned
    bool m_usesPhysics = false;
    bool m_sensor = false;
    bool m_awake = true;
    bool m_kinematic = false;
    int32_t m_physicsShape = 0;
    int32_t m_physicsGroup = 0;
    float m_density = 0;
    float m_restitution = 0;
    float m_linearDamping = 0;
    float m_angularDamping = 0;
    float m_friction = 0.2f;
    int32_t m_physicsPointCount = 0;
    CObjectInstanceList m_instances;            // exactly this type
    CObjectInstanceList m_instancesRecursive;   // this type and its descendants
    // Bit a: an instance of m_instances may have alarm a armed. Set whenever
    // one arms it or joins armed; the alarm stage clears it after a walk that
    // found none, and skips the object while it is clear.
    uint16_t m_alarmsArmed = 0;
    uint32_t m_flags = OBJECT_TYPE_RESET_FLAGS;
    int32_t m_spriteIndex = -1;
    int32_t m_depth = 0;
    int32_t m_parentIndex = -1;
    int32_t m_maskIndex = -1;
    int32_t m_index = -1;
};

// Moved on wherever an object's event table may change (an object made,
// cleared or deleted, events read, inherited or given up, the per-event
// object lists built): answers kept about which objects have which events
// stand while it stands. Code that fills an event table by hand builds the
// object lists afterwards, as the step's lists need anyway.
inline uint64_t g_ObjectEventsStamp = 1;
inline void ObjectEvents_Touch() { ++g_ObjectEventsStamp; }

// Object index -> record (512 buckets).
extern CHash<CObject>* g_ObjectHash;
// The entries of the object chunk plus the objects added since.
extern int32_t g_ObjectCount;
// Set when a record's sprite word carries the marker bit.
extern uint32_t g_ObjectSpriteMarker;

void Object_Init();
CObject* Object_FindByIndex(int32_t objectIndex);
// object_add: a new empty object at index = object count.
int32_t Object_Add();
// Makes and enters a record at an index (the parent must already exist, -1
// for none); the object count covers it. Engine helpers and tests.
CObject* Object_Add(int32_t objectIndex, const char* name, int32_t parentIndex);
// object_delete: removes and destroys the object; the count is unchanged.
bool Object_Delete(int32_t objectIndex);
// Deletes every record and every event.
void Object_FreeAll();
// Empties both instance lists of every object.
void Object_ClearAllInstanceLists();

// Parent links, inherited events and Collision events widened to
// descendants. False for a parent cycle, whose closing link is then cut; the
// first object found on a cycle goes to *cycleObject (-1 when none).
bool Object_LinkAll(int32_t* cycleObject = nullptr);

// True when an object type has that index.
bool Object_Exists(int32_t objectIndex);
// Visits the object's descendants list: its own instances and those of every
// descendant object, oldest first.
void Object_ForEachInstance(int32_t objectIndex, InstanceVisitor visit, void* context);
// True when the object is the ancestor itself or one of its descendants.
bool Object_IsA(int32_t objectIndex, int32_t ancestorIndex);
