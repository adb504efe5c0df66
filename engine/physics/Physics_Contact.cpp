// Contacts recorded while the world steps, merged per fixture pair, and
// delivered as Collision events to both instances after the sub-steps.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "physics/Physics_World.h"

namespace {
uint32_t PairHash(const b2Fixture* a, const b2Fixture* b)
{
    // Order-free: (A, B) and (B, A) are one pair. Not a XOR of the two: the
    // allocator spaces fixtures evenly, and pairs of neighbours would share
    // one XOR (i ^ j of their places) and one probe chain.
    uint64_t lo = reinterpret_cast<uintptr_t>(a), hi = reinterpret_cast<uintptr_t>(b);
    if (lo > hi) std::swap(lo, hi);
    uint64_t h = (lo * 0x9E3779B97F4A7C15ull) ^ hi;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return uint32_t(h >> 32);
}
}  // namespace

PhysicsContactStack::PhysicsContactStack()
{
    m_capacity = 10;
    m_entries = static_cast<PhysicsContactEntry*>(calloc(size_t(m_capacity), sizeof(PhysicsContactEntry)));
    m_tableSize = 32;
    m_table = static_cast<Slot*>(calloc(size_t(m_tableSize), sizeof(Slot)));
}

PhysicsContactStack::~PhysicsContactStack()
{
    free(m_entries);
    free(m_table);
}

int32_t PhysicsContactStack::FindSlot(const b2Fixture* a, const b2Fixture* b, uint32_t hash) const
{
    const uint32_t mask = uint32_t(m_tableSize - 1);
    for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_table[i];
        if (slot.entry == 0) return int32_t(i);
        if (slot.hash != hash) continue;
        const PhysicsContactEntry& x = m_entries[slot.entry - 1];
        if ((x.fixtureA == a && x.fixtureB == b) || (x.fixtureA == b && x.fixtureB == a)) return int32_t(i);
    }
}

void PhysicsContactStack::Rehash()
{
    while (m_tableSize < m_capacity * 2) m_tableSize *= 2;
    free(m_table);
    m_table = static_cast<Slot*>(calloc(size_t(m_tableSize), sizeof(Slot)));
    for (int32_t i = 0; i < m_count; ++i) {
        const uint32_t hash = PairHash(m_entries[i].fixtureA, m_entries[i].fixtureB);
        m_table[FindSlot(m_entries[i].fixtureA, m_entries[i].fixtureB, hash)] = {hash, i + 1};
    }
}

namespace {
void MakeRecord(const b2Contact* contact, const b2Fixture* a, const b2Fixture* b, PhysicsContactRecord* out)
{
    out->manifold = *contact->GetManifold();
    out->xfA = a->GetBody()->GetTransform();
    out->xfB = b->GetBody()->GetTransform();
    out->radiusA = a->GetShape()->m_radius;
    out->radiusB = b->GetShape()->m_radius;
}
}  // namespace

void PhysicsContactStack::AddContact(b2Contact* contact)
{
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    const uint32_t hash = PairHash(a, b);
    int32_t slot = FindSlot(a, b, hash);
    if (m_table[slot].entry != 0) {
        PhysicsContactRecord record;
        MakeRecord(contact, a, b, &record);
        AddManifold(&m_entries[m_table[slot].entry - 1], record);
        return;
    }
    if (m_count == m_capacity) {
        auto* grown = static_cast<PhysicsContactEntry*>(calloc(size_t(m_capacity + 10), sizeof(PhysicsContactEntry)));
        memcpy(grown, m_entries, sizeof(PhysicsContactEntry) * size_t(m_count));
        free(m_entries);
        m_entries = grown;
        m_capacity += 10;
        if (m_tableSize < m_capacity * 2) {
            Rehash();
            slot = FindSlot(a, b, hash);
        }
    }
    PhysicsContactEntry& e = m_entries[m_count];
    e.manifoldCount = 1;
    e.more = -1;
    e.fixtureA = a;
    e.fixtureB = b;
    MakeRecord(contact, a, b, &e.first);
    m_table[slot] = {hash, ++m_count};
}

void PhysicsContactStack::AddManifold(PhysicsContactEntry* entry, const PhysicsContactRecord& record)
{
    // A ninth manifold (more than 8 sub-steps touching) is dropped; its
    // warning goes to the quiet console, which shows nothing.
    if (entry->manifoldCount >= kMaxManifolds) return;
    if (entry->manifoldCount == 0) {
        entry->first = record;
    } else {
        if (entry->more < 0) {
            if (m_moreUsed == m_more.size()) m_more.emplace_back();
            entry->more = int32_t(m_moreUsed++);
        }
        m_more[size_t(entry->more)].records[entry->manifoldCount - 1] = record;
    }
    ++entry->manifoldCount;
}

PhysicsContactEntry* PhysicsContactStack::Pop()
{
    if (m_count == 0) return nullptr;
    PhysicsContactEntry* top = &m_entries[--m_count];
    // Entries leave from the top, so the table empties as the stack does;
    // once empty it is cleared in one go, and the blocks of later records
    // are handed out again from the first (the top's stay readable until
    // then).
    if (m_count == 0) {
        memset(m_table, 0, sizeof(Slot) * size_t(m_tableSize));
        m_moreUsed = 0;
    }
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
    for (int32_t k = 0; k < m_currentContact->manifoldCount; ++k)
        n += m_contacts.Record(m_currentContact, k).manifold.pointCount;
    return n;
}

namespace {
// The manifold holding point i and the point's index in it; false outside.
bool FindPoint(const PhysicsContactStack& stack, const PhysicsContactEntry* e, int32_t i, int32_t* k, int32_t* j)
{
    if (i < 0) return false;
    int32_t before = 0;
    for (int32_t m = 0; m < e->manifoldCount; ++m) {
        const int32_t count = stack.Record(e, m).manifold.pointCount;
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
    if (!ContactHolds(instance) || !FindPoint(m_contacts, m_currentContact, point, &k, &j)) return false;
    const b2WorldManifold world = m_contacts.Record(m_currentContact, k).World();
    *x = world.normal.x;
    *y = world.normal.y;
    return true;
}

bool CPhysicsWorld::GetCollisionPoint(CInstance* instance, int32_t point, float* x, float* y) const
{
    int32_t k, j;
    if (!ContactHolds(instance) || !FindPoint(m_contacts, m_currentContact, point, &k, &j)) return false;
    const b2WorldManifold world = m_contacts.Record(m_currentContact, k).World();
    *x = world.points[j].x / m_scale;
    *y = world.points[j].y / m_scale;
    return true;
}
