// Contacts recorded while the world steps, merged per fixture pair, and
// delivered as Collision events to both instances after the sub-steps.
#include <cstdlib>
#include <cstring>

#include "physics/Physics_World.h"

namespace {
uint32_t PairHash(const b2Fixture* a, const b2Fixture* b)
{
    // Order-free: (A, B) and (B, A) are one pair.
    const uintptr_t x = reinterpret_cast<uintptr_t>(a) ^ reinterpret_cast<uintptr_t>(b);
    const uint64_t h = (uint64_t(x) ^ (uint64_t(x) >> 29)) * 0x9E3779B97F4A7C15ull;
    return uint32_t(h >> 32);
}
}  // namespace

PhysicsContactStack::PhysicsContactStack()
{
    m_capacity = 10;
    m_entries = static_cast<PhysicsContactEntry*>(calloc(size_t(m_capacity), sizeof(PhysicsContactEntry)));
    m_tableSize = 32;
    m_table = static_cast<int32_t*>(calloc(size_t(m_tableSize), sizeof(int32_t)));
}

PhysicsContactStack::~PhysicsContactStack()
{
    free(m_entries);
    free(m_table);
}

int32_t PhysicsContactStack::FindSlot(const b2Fixture* a, const b2Fixture* b) const
{
    const uint32_t mask = uint32_t(m_tableSize - 1);
    for (uint32_t i = PairHash(a, b) & mask;; i = (i + 1) & mask) {
        const int32_t e = m_table[i];
        if (e == 0) return int32_t(i);
        const PhysicsContactEntry& x = m_entries[e - 1];
        if ((x.fixtureA == a && x.fixtureB == b) || (x.fixtureA == b && x.fixtureB == a)) return int32_t(i);
    }
}

void PhysicsContactStack::Rehash()
{
    while (m_tableSize < m_capacity * 2) m_tableSize *= 2;
    free(m_table);
    m_table = static_cast<int32_t*>(calloc(size_t(m_tableSize), sizeof(int32_t)));
    for (int32_t i = 0; i < m_count; ++i)
        m_table[FindSlot(m_entries[i].fixtureA, m_entries[i].fixtureB)] = i + 1;
}

void PhysicsContactStack::AddContact(b2Contact* contact)
{
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    const int32_t slot = FindSlot(a, b);
    if (m_table[slot] != 0) {
        AddManifold(&m_entries[m_table[slot] - 1], *contact->GetManifold(), world);
        return;
    }
    if (m_count == m_capacity) {
        auto* grown = static_cast<PhysicsContactEntry*>(calloc(size_t(m_capacity + 10), sizeof(PhysicsContactEntry)));
        memcpy(grown, m_entries, sizeof(PhysicsContactEntry) * size_t(m_count));
        free(m_entries);
        m_entries = grown;
        m_capacity += 10;
        if (m_tableSize < m_capacity * 2) Rehash();
    }
    PhysicsContactEntry& e = m_entries[m_count];
    e.manifoldCount = 1;
    e.fixtureA = a;
    e.fixtureB = b;
    e.manifolds[0] = *contact->GetManifold();
    e.worldManifolds[0] = world;
    m_table[FindSlot(a, b)] = ++m_count;
}

void PhysicsContactStack::AddManifold(PhysicsContactEntry* entry, const b2Manifold& manifold,
                                      const b2WorldManifold& world)
{
    // A ninth manifold (more than 8 sub-steps touching) is dropped; its
    // warning goes to the quiet console, which shows nothing.
    if (entry->manifoldCount >= 8) return;
    entry->manifolds[entry->manifoldCount] = manifold;
    entry->worldManifolds[entry->manifoldCount] = world;
    ++entry->manifoldCount;
}

PhysicsContactEntry* PhysicsContactStack::Pop()
{
    if (m_count == 0) return nullptr;
    PhysicsContactEntry* top = &m_entries[--m_count];
    // Entries leave from the top, so the table empties as the stack does;
    // once empty it is cleared in one go.
    if (m_count == 0) memset(m_table, 0, sizeof(int32_t) * size_t(m_tableSize));
    return top;
}

void PhysicsContactStack::RemoveFixture(const b2Fixture* fixture)
{
    for (int32_t i = 0; i < m_count; ++i) {
        if (m_entries[i].fixtureA == fixture) m_entries[i].fixtureA = nullptr;
        if (m_entries[i].fixtureB == fixture) m_entries[i].fixtureB = nullptr;
    }
    // A popped entry being delivered is not in the count; it is cleared too
    // so its getters never read the removed fixture.
    if (m_count < m_capacity) {
        PhysicsContactEntry& top = m_entries[m_count];
        if (top.fixtureA == fixture) top.fixtureA = nullptr;
        if (top.fixtureB == fixture) top.fixtureB = nullptr;
    }
    Rehash();
}

void PhysicsContactListener::BeginContact(b2Contact* contact)
{
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
        m_world->Contacts().AddContact(contact);
}

void PhysicsContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*)
{
    m_world->Contacts().AddContact(contact);
}

// ---------------------------------------------------------------- delivery

void CPhysicsWorld::RemoveFixtureFromContacts(const b2Fixture* fixture) { m_contacts.RemoveFixture(fixture); }

void CPhysicsWorld::DispatchCollisions()
{
    const PhysicsHostHooks& host = Physics_Host();
    while (PhysicsContactEntry* e = m_contacts.Pop()) {
        if (!e->fixtureA || !e->fixtureB || !e->fixtureA->GetBody() || !e->fixtureB->GetBody()) continue;
        CInstance* a = Physics_BodyInstance(e->fixtureA->GetBody());
        CInstance* b = Physics_BodyInstance(e->fixtureB->GetBody());
        m_currentContact = e;
        if (a && b && !(host.flags(a) & kPhysicsInstanceMarked) && !(host.flags(b) & kPhysicsInstanceMarked)) {
            host.collisionEvent(a, b);
            host.collisionEvent(b, a);
        }
        m_currentContact = nullptr;
    }
}

bool CPhysicsWorld::ContactHolds(const CInstance* instance) const
{
    const PhysicsContactEntry* e = m_currentContact;
    // A fixture removed during its own delivery leaves the entry unreadable.
    if (!e || !e->fixtureA || !e->fixtureB) return false;
    return Physics_BodyInstance(e->fixtureA->GetBody()) == instance ||
           Physics_BodyInstance(e->fixtureB->GetBody()) == instance;
}

int32_t CPhysicsWorld::GetCollisionPointCount(CInstance* instance) const
{
    if (!ContactHolds(instance)) return 0;
    int32_t n = 0;
    for (int32_t k = 0; k < m_currentContact->manifoldCount; ++k) n += m_currentContact->manifolds[k].pointCount;
    return n;
}

namespace {
// The manifold holding point i and the point's index in it; false outside.
bool FindPoint(const PhysicsContactEntry* e, int32_t i, int32_t* k, int32_t* j)
{
    if (i < 0) return false;
    int32_t before = 0;
    for (int32_t m = 0; m < e->manifoldCount; ++m) {
        const int32_t count = e->manifolds[m].pointCount;
        if (i < before + count) {
            *k = m;
            *j = i - before;
            return true;
        }
        before += count;
    }
    return false;
}
}  // namespace

bool CPhysicsWorld::GetCollisionNormal(CInstance* instance, int32_t point, float* x, float* y) const
{
    int32_t k, j;
    if (!ContactHolds(instance) || !FindPoint(m_currentContact, point, &k, &j)) return false;
    *x = m_currentContact->worldManifolds[k].normal.x;
    *y = m_currentContact->worldManifolds[k].normal.y;
    return true;
}

bool CPhysicsWorld::GetCollisionPoint(CInstance* instance, int32_t point, float* x, float* y) const
{
    int32_t k, j;
    if (!ContactHolds(instance) || !FindPoint(m_currentContact, point, &k, &j)) return false;
    *x = m_currentContact->worldManifolds[k].points[j].x / m_scale;
    *y = m_currentContact->worldManifolds[k].points[j].y / m_scale;
    return true;
}
