#pragma once
// The physics world of a room over Box2D: pixels to metres with one scale per
// world, the 32 collision categories (kept in 32 bits beside Box2D's 16-bit
// filter and applied by a contact filter of ours), the sub-stepped step with
// the write-back into the instances, and the contacts recorded during a step
// and delivered as collision events after it. The physics folder sits beside
// the instances and rooms, so everything it needs of them comes through
// PhysicsHostHooks, installed from above both.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "physics/Physics_Particles.h"

class CInstance;
class CPhysicsObject;
class CPhysicsWorld;

// ---------------------------------------------------------------- the host

typedef bool (*PhysicsInstanceVisitor)(CInstance* instance, void* context);

struct PhysicsHostHooks {
    // The current room's world (null: none) and whether a current room exists.
    CPhysicsWorld* (*currentWorld)() = nullptr;
    bool (*hasRoom)() = nullptr;
    // The instance's slot for its physics record.
    CPhysicsObject** (*recordSlot)(CInstance* instance) = nullptr;
    // Position in room pixels and image_angle in degrees.
    void (*transform)(CInstance* instance, float* x, float* y, float* angle) = nullptr;
    // Writes the position, sets image_angle through its setter and marks the
    // bounding box out of date.
    void (*writeBack)(CInstance* instance, float x, float y, float angle) = nullptr;
    uint32_t (*flags)(CInstance* instance) = nullptr;
    int32_t (*objectIndex)(CInstance* instance) = nullptr;
    const char* (*objectName)(int32_t object) = nullptr;
    // The parent of an object when the object has one that exists.
    bool (*objectParent)(int32_t object, int32_t* parent) = nullptr;
    // The pairs of objects with collision events with each other.
    int32_t (*pairCount)() = nullptr;
    void (*pair)(int32_t index, int32_t* first, int32_t* second) = nullptr;
    // The Collision event on self with other (sub-type: other's object).
    void (*collisionEvent)(CInstance* self, CInstance* other) = nullptr;
    // Every live instance a target names, in with-block order.
    void (*forEachTarget)(CInstance* self, CInstance* other, int32_t target, PhysicsInstanceVisitor visit,
                          void* context) = nullptr;
    // Every instance of the current room's active list.
    void (*forEachActive)(PhysicsInstanceVisitor visit, void* context) = nullptr;
    // A joint's instance argument: -1 self, -2 other, below 100000 the first
    // instance of that object, else an instance id; null when none.
    CInstance* (*resolveInstance)(CInstance* self, CInstance* other, int32_t value) = nullptr;
    // One step along the instance's path with the end-of-path event; false
    // when the instance has no path-and-timeline record.
    bool (*advancePath)(CInstance* instance) = nullptr;
    // The room speed, or the frame-rate timer's rate in version-2 games.
    int32_t (*stepsPerSecond)() = nullptr;
    // Gives the current room this world (physics_world_create).
    void (*setCurrentWorld)(CPhysicsWorld* world) = nullptr;
    int32_t (*instanceId)(CInstance* instance) = nullptr;
};
// Null restores the defaults (no room, no instances).
void Physics_SetHostHooks(const PhysicsHostHooks* hooks);
const PhysicsHostHooks& Physics_Host();

constexpr uint32_t kPhysicsInstanceMarked = 0x1;
constexpr uint32_t kPhysicsInstanceDeactivated = 0x2;

// Single-precision pi, as every conversion of the physics family uses.
constexpr float kPhysicsPi = 3.1415927f;

// ---------------------------------------------------------------- fixtures' filters

// What Box2D's 16-bit filter cannot hold: our category and mask bits and the
// group, one record per Box2D fixture (its user data). A chain fixture is two
// Box2D chains in opposite orders; the first carries its twin.
struct PhysicsFixtureData {
    uint32_t category = 1;
    uint32_t mask = 0xFFFF;
    int32_t group = 0;
    b2Fixture* twin = nullptr;
};
PhysicsFixtureData* Physics_FixtureData(const b2Fixture* fixture);
// Makes the Box2D fixture (and the twin of a chain) with our filter data.
b2Fixture* Physics_CreateFixture(b2Body* body, const b2FixtureDef& def, const b2Shape* twinShape);
// Destroys a fixture made by Physics_CreateFixture with its twin and data.
void Physics_DestroyFixture(b2Body* body, b2Fixture* fixture);
// Frees the filter data of every fixture of the body (before it goes).
void Physics_ForgetBodyFixtures(b2Body* body);
// Our filter rule: a shared non-zero group decides (positive touch, negative
// never), else each one's mask must hold the other's category.
bool Physics_ShouldCollide(const PhysicsFixtureData& a, const PhysicsFixtureData& b);

// ---------------------------------------------------------------- contacts

// What one sub-step recorded of a touching pair: its manifold and what
// makes it a world manifold (both bodies' transforms and shapes' radii as
// they were then). The world manifold is made only when an event asks for
// points or normals, which most do not.
struct PhysicsContactRecord {
    b2Manifold manifold;
    b2Transform xfA, xfB;
    float radiusA, radiusB;

    // What b2Contact::GetWorldManifold gave when the record was made.
    b2WorldManifold World() const
    {
        b2WorldManifold world;
        world.Initialize(&manifold, xfA, radiusA, xfB, radiusB);
        return world;
    }
};

// A fixture pair's records of a step, up to eight. Most pairs touch once a
// step: the first record lies in the entry, so that the step's entries stay
// small enough to be written and found in the cache; later ones go to a
// block of the stack's.
struct PhysicsContactEntry {
    int32_t manifoldCount = 0;
    int32_t more = -1;  // the block of records after the first; -1 for none
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;
    PhysicsContactRecord first;
};

// The contacts recorded during a step, one entry per fixture pair, found by
// a hash on the pair.
class PhysicsContactStack {
public:
    static constexpr int32_t kMaxManifolds = 8;

    PhysicsContactStack();
    ~PhysicsContactStack();
    PhysicsContactStack(const PhysicsContactStack&) = delete;
    PhysicsContactStack& operator=(const PhysicsContactStack&) = delete;

    void AddContact(b2Contact* contact);
    void AddManifold(PhysicsContactEntry* entry, const PhysicsContactRecord& record);
    // The top entry (readable until the next contact is added), or null.
    PhysicsContactEntry* Pop();
    void RemoveFixture(const b2Fixture* fixture);
    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return m_capacity; }
    PhysicsContactEntry* Entry(int32_t i) { return &m_entries[i]; }
    // Record k (below the entry's manifold count) of an entry of this stack.
    const PhysicsContactRecord& Record(const PhysicsContactEntry* entry, int32_t k) const
    {
        return k == 0 ? entry->first : m_more[size_t(entry->more)].records[k - 1];
    }

private:
    // A table slot: the pair's hash, and its entry's index + 1 (0 empty).
    // Probing compares hashes first, so that it seldom reads an entry.
    struct Slot {
        uint32_t hash;
        int32_t entry;
    };
    struct MoreRecords {
        PhysicsContactRecord records[kMaxManifolds - 1];
    };
    int32_t FindSlot(const b2Fixture* a, const b2Fixture* b, uint32_t hash) const;
    void Rehash();

    PhysicsContactEntry* m_entries = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    // Open addressing; a power of two.
    Slot* m_table = nullptr;
    int32_t m_tableSize = 0;
    // Blocks of later records, handed out in turn and all taken back when
    // the stack empties.
    std::vector<MoreRecords> m_more;
    size_t m_moreUsed = 0;
};

// ---------------------------------------------------------------- the world

struct PhysicsCategory {
    int32_t object = -1;
    uint32_t bit = 0;
    uint32_t mask = 0;
};

class PhysicsContactListener : public b2ContactListener {
public:
    explicit PhysicsContactListener(CPhysicsWorld* world) : m_world(world) {}
    void BeginContact(b2Contact* contact) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

private:
    CPhysicsWorld* m_world;
};

class PhysicsContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

class CPhysicsWorld {
public:
    CPhysicsWorld(float scale, int32_t updateSpeed);
    // A room starting from its template: settings and gravity, nothing else.
    explicit CPhysicsWorld(const CPhysicsWorld& other);
    ~CPhysicsWorld();
    CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

    void SetGravity(float x, float y);
    int32_t CategoryForObject(int32_t object);
    int32_t AssignCategory(int32_t object);
    void RefreshFilters();
    // The step of the movement stage.
    void Update(int32_t framesPerSecond, bool pathsPresent);
    void UpdatePaths();
    void Synchronise();
    void UpdateInstances();
    void DispatchCollisions();

    // Bodies (Physics_Object.cpp).
    int32_t CreateBody(class CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY);
    void DestroyBody(CPhysicsObject* record);

    // The contact being delivered (Physics_Contact.cpp).
    void RemoveFixtureFromContacts(const b2Fixture* fixture);
    int32_t GetCollisionPointCount(CInstance* instance) const;
    bool GetCollisionNormal(CInstance* instance, int32_t point, float* x, float* y) const;
    bool GetCollisionPoint(CInstance* instance, int32_t point, float* x, float* y) const;

    // The particle-group table: ids are slots, null when empty; grows from
    // n to (3n + 3) / 2 slots when full.
    int32_t StoreGroup(PhysicsParticleGroup* group);
    PhysicsParticleGroup* Group(int32_t id) const;
    void ClearGroupSlot(int32_t id);

    b2World* Box2D() { return m_world; }
    PhysicsParticles& Particles() { return m_particles; }
    PhysicsContactStack& Contacts() { return m_contacts; }
    const PhysicsCategory& Category(int32_t i) const { return m_categories[i]; }

    PhysicsContactEntry* m_currentContact = nullptr;
    int32_t m_updateSpeed = 0;
    int32_t m_iterations = 10;
    float m_scale = 0;
    bool m_paused = false;
    // The group being described between physics_particle_group_begin and _end.
    PhysicsParticleGroupDef m_pendingGroup;
    b2Shape* m_pendingShape = nullptr;  // owned
    std::vector<b2Vec2> m_pendingPoints;
    std::vector<PhysicsParticleGroup*> m_groupTable;

private:
    void CommonSetUp();
    bool ContactHolds(const CInstance* instance) const;

    PhysicsContactStack m_contacts;
    b2World* m_world = nullptr;
    PhysicsContactListener* m_listener = nullptr;
    PhysicsParticles m_particles;
    PhysicsContactFilter m_filter;
    PhysicsCategory m_categories[32];
};

// The body's instance (its user data), or null.
inline CInstance* Physics_BodyInstance(const b2Body* body)
{
    return body ? reinterpret_cast<CInstance*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}
// The world of the current room, or null.
CPhysicsWorld* Physics_CurrentWorld();
// physics_world_create in the current room: a world already there takes the
// new scale and update speed (its bodies keep their metre positions).
void Physics_CreateCurrentWorld(float scale, int32_t updateSpeed);

// ---------------------------------------------------------------- library checks

// Box2D aborts on a failed check, so every call that checks is guarded; the
// guard reports its failed check here (in debug mode only).
void Physics_EnableAsserts();
bool Physics_AssertsEnabled();
void Physics_ReportAssert(bool ok, const wchar_t* text);
