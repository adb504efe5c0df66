#include "physics/Physics_Particles.h"

#include <algorithm>
#include <cmath>

namespace {
// Pressure per unit of weight above one, as a share of the critical pressure
// (the pressure that moves a particle one diameter in one step).
constexpr float kPressureStrength = 0.05f;
// The weight at which pressure stops growing: packed particles never explode.
constexpr float kMaxWeight = 5.0f;
// The share of its speed along a fixture that powder loses each sub-step.
constexpr float kPowderGrip = 1.0f;

using Proxy = PhysicsParticles::Proxy;
constexpr auto CellKey = &PhysicsParticles::CellKey;

// The distance of p from a fixture's child and the normal pointing from it
// towards p; false when p is farther than `reach`.
bool ShapeDistance(const b2Fixture* f, int32_t child, const b2Vec2& p, float reach, float* d, b2Vec2* n)
{
    const b2Transform& xf = f->GetBody()->GetTransform();
    const b2Shape* s = f->GetShape();
    switch (s->GetType()) {
    case b2Shape::e_circle: {
        const auto* c = static_cast<const b2CircleShape*>(s);
        const b2Vec2 centre = b2Mul(xf, c->m_p);
        b2Vec2 r = p - centre;
        const float len = r.Length();
        *d = len - c->m_radius;
        *n = len > b2_epsilon ? (1.0f / len) * r : b2Vec2(0, -1);
        return *d < reach;
    }
    case b2Shape::e_polygon: {
        const auto* poly = static_cast<const b2PolygonShape*>(s);
        const b2Vec2 local = b2MulT(xf, p);
        float best = -b2_maxFloat;
        int32_t face = 0;
        for (int32_t i = 0; i < poly->m_count; ++i) {
            const float sep = b2Dot(poly->m_normals[i], local - poly->m_vertices[i]);
            if (sep > best) {
                best = sep;
                face = i;
            }
        }
        *d = best;
        *n = b2Mul(xf.q, poly->m_normals[face]);
        return *d < reach;
    }
    case b2Shape::e_edge:
    case b2Shape::e_chain: {
        b2EdgeShape edge;
        if (s->GetType() == b2Shape::e_chain) static_cast<const b2ChainShape*>(s)->GetChildEdge(&edge, child);
        else edge = *static_cast<const b2EdgeShape*>(s);
        const b2Vec2 a = b2Mul(xf, edge.m_vertex1), b = b2Mul(xf, edge.m_vertex2);
        const b2Vec2 ab = b - a;
        const float len2 = b2Dot(ab, ab);
        const float t = len2 > 0 ? b2Clamp(b2Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const b2Vec2 r = p - (a + t * ab);
        const float len = r.Length();
        *d = len;
        *n = len > b2_epsilon ? (1.0f / len) * r : b2Vec2(-ab.y, ab.x);
        if (len <= b2_epsilon) n->Normalize();
        return *d < reach;
    }
    default: return false;
    }
}

class FixtureCollector : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* f) override
    {
        if (!f->IsSensor()) fixtures.push_back(f);
        return true;
    }
    std::vector<b2Fixture*> fixtures;
};
}  // namespace

PhysicsParticles::~PhysicsParticles()
{
    for (PhysicsParticleGroup* g : m_groups) delete g;
}

float PhysicsParticles::ParticleMass() const
{
    const float stride = 0.75f * Diameter();
    return m_density * stride * stride;
}

int32_t PhysicsParticles::Create(const PhysicsParticleDef& def)
{
    if (m_maxCount > 0 && Count() >= m_maxCount) return -1;
    m_position.push_back(def.position);
    m_velocity.push_back(def.velocity);
    m_flags.push_back(def.flags);
    m_colour.push_back(def.colour);
    m_userData.push_back(def.userData);
    m_group.push_back(nullptr);
    m_rest.push_back(b2Vec2(0, 0));
    return Count() - 1;
}

void PhysicsParticles::Destroy(int32_t index)
{
    if (index >= 0 && index < Count()) m_flags[size_t(index)] |= kParticleZombie;
}

int32_t PhysicsParticles::DestroyInShape(const b2Shape& shape, const b2Transform& xf)
{
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        if (!shape.TestPoint(xf, m_position[size_t(i)])) continue;
        m_flags[size_t(i)] |= kParticleZombie;
        ++n;
    }
    return n;
}

PhysicsParticleGroup* PhysicsParticles::CreateGroup(const PhysicsParticleGroupDef& def, const b2Shape& shape)
{
    auto* g = new PhysicsParticleGroup;
    g->groupFlags = def.groupFlags;
    g->particleFlags = def.flags;
    g->strength = def.strength;
    g->destroyAutomatically = def.destroyAutomatically;
    g->userData = def.userData;
    g->position = def.position;
    g->angle = def.angle;
    g->first = g->last = Count();
    m_groups.push_back(g);
    const float stride = 0.75f * Diameter();
    const b2Transform identity(b2Vec2(0, 0), b2Rot(0));
    const b2Transform xf(def.position, b2Rot(def.angle));
    for (int32_t child = 0; child < shape.GetChildCount(); ++child) {
        b2AABB box;
        shape.ComputeAABB(&box, identity, child);
        for (float y = floorf(box.lowerBound.y / stride) * stride; y < box.upperBound.y; y += stride)
            for (float x = floorf(box.lowerBound.x / stride) * stride; x < box.upperBound.x; x += stride) {
                if (!shape.TestPoint(identity, b2Vec2(x, y))) continue;
                PhysicsParticleDef p;
                p.flags = def.flags;
                p.position = b2Mul(xf, b2Vec2(x, y));
                p.velocity = def.linearVelocity + b2Cross(def.angularVelocity, p.position - def.position);
                p.colour = def.colour;
                p.userData = def.userData;
                const int32_t i = Create(p);
                if (i < 0) break;
                m_group[size_t(i)] = g;
            }
    }
    g->last = Count();
    UpdateGroupStatistics(g);
    MakePairs(g);
    MakeShape(g);
    return g;
}

void PhysicsParticles::JoinGroups(PhysicsParticleGroup* to, PhysicsParticleGroup* from)
{
    if (to == from) return;
    // The joined particles move to follow `to` with every field, as the
    // index order of a group must stay contiguous.
    int32_t a = to->last, m = from->first, e = from->last;
    if (from->first < to->last) a = from->first, m = from->last, e = to->last;
    EachField([&](auto& v) { std::rotate(v.begin() + a, v.begin() + m, v.begin() + e); });
    std::vector<int32_t> moved(static_cast<size_t>(Count()));
    for (int32_t i = 0; i < Count(); ++i) moved[size_t(i)] = i < a || i >= e ? i : (i >= m ? i - (m - a) : i + (e - m));
    RemapPairs(moved);
    for (PhysicsParticleGroup*& g : m_group)
        if (g == from) g = to;
    to->groupFlags |= from->groupFlags;
    to->particleFlags |= from->particleFlags;
    m_groups.erase(std::find(m_groups.begin(), m_groups.end(), from));
    delete from;
    RebuildRanges();
    UpdateGroupStatistics(to);
    // The joined group keeps the shape it has now.
    MakeShape(to);
}

void PhysicsParticles::DestroyGroup(PhysicsParticleGroup* group)
{
    for (int32_t i = group->first; i < group->last; ++i) m_flags[size_t(i)] |= kParticleZombie;
}

void PhysicsParticles::RebuildRanges()
{
    for (PhysicsParticleGroup* g : m_groups) g->first = g->last = -1;
    for (int32_t i = 0; i < Count(); ++i) {
        PhysicsParticleGroup* g = m_group[size_t(i)];
        if (!g) continue;
        if (g->first < 0) g->first = i;
        g->last = i + 1;
    }
    for (PhysicsParticleGroup* g : m_groups)
        if (g->first < 0) g->first = g->last = Count();
}

void PhysicsParticles::RemapPairs(const std::vector<int32_t>& to)
{
    size_t out = 0;
    for (const Pair& p : m_pairs) {
        const int32_t a = to[size_t(p.a)], b = to[size_t(p.b)];
        if (a < 0 || b < 0) continue;
        m_pairs[out++] = {a, b, p.flags, p.strength, p.distance};
    }
    m_pairs.resize(out);
}

void PhysicsParticles::RemoveZombies()
{
    // Groups set to go take their particles with them.
    for (PhysicsParticleGroup* g : m_groups)
        if (g->groupFlags & kParticleGroupWillBeDestroyed) DestroyGroup(g);
    const size_t n = m_position.size();
    std::vector<int32_t> to(n, -1);
    size_t out = 0;
    for (size_t i = 0; i < n; ++i)
        if (!(m_flags[i] & kParticleZombie)) to[i] = int32_t(out++);
    if (out != n) {
        EachField([&](auto& v) {
            for (size_t i = 0; i < n; ++i)
                if (to[i] >= 0 && size_t(to[i]) != i) v[size_t(to[i])] = v[i];
            v.resize(out);
        });
        RemapPairs(to);
        RebuildRanges();
    }
    // A group left empty goes when it is meant to go by itself.
    for (size_t k = 0; k < m_groups.size();) {
        PhysicsParticleGroup* g = m_groups[k];
        const bool keep = !(g->groupFlags & kParticleGroupWillBeDestroyed) &&
                          (!g->destroyAutomatically || (g->groupFlags & kParticleGroupCanBeEmpty));
        if (g->Count() == 0 && !keep) {
            if (m_onGroupGone) m_onGroupGone(g, m_onGroupGoneContext);
            delete g;
            m_groups.erase(m_groups.begin() + long(k));
        } else {
            ++k;
        }
    }
}

void PhysicsParticles::UpdateGroupStatistics(PhysicsParticleGroup* g) const
{
    const int32_t n = g->Count();
    const float m = ParticleMass();
    g->mass = m * float(n);
    g->inertia = 0;
    g->centre.SetZero();
    g->linearVelocity.SetZero();
    g->angularVelocity = 0;
    if (n == 0) return;
    for (int32_t i = g->first; i < g->last; ++i) {
        g->centre += m_position[size_t(i)];
        g->linearVelocity += m_velocity[size_t(i)];
    }
    g->centre *= 1.0f / float(n);
    g->linearVelocity *= 1.0f / float(n);
    float momentum = 0;
    for (int32_t i = g->first; i < g->last; ++i) {
        const b2Vec2 r = m_position[size_t(i)] - g->centre;
        g->inertia += m * b2Dot(r, r);
        momentum += m * b2Cross(r, m_velocity[size_t(i)] - g->linearVelocity);
    }
    if (g->inertia > 0) g->angularVelocity = momentum / g->inertia;
}

void PhysicsParticles::FindContacts()
{
    const int32_t n = Count();
    const float diameter = Diameter();
    const float invCell = 1.0f / diameter;
    m_proxies.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const b2Vec2& p = m_position[size_t(i)];
        m_proxies[size_t(i)] = {CellKey(int32_t(floorf(p.x * invCell)), int32_t(floorf(p.y * invCell))), i};
    }
    std::sort(m_proxies.begin(), m_proxies.end());
    m_contacts.clear();
    const float d2 = diameter * diameter;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t a = m_proxies[size_t(k)].index;
        const b2Vec2 pa = m_position[size_t(a)];
        const int32_t cx = int32_t(floorf(pa.x * invCell)), cy = int32_t(floorf(pa.y * invCell));
        // Each pair once: this cell after this proxy, then the cells ahead.
        const int32_t cells[5][2] = {{0, 0}, {1, -1}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : cells) {
            const int64_t key = CellKey(cx + c[0], cy + c[1]);
            auto it = c[0] == 0 && c[1] == 0 ? m_proxies.begin() + k + 1
                                              : std::lower_bound(m_proxies.begin(), m_proxies.end(), Proxy{key, -1});
            for (; it != m_proxies.end() && it->key == key; ++it) {
                const int32_t b = it->index;
                const b2Vec2 r = m_position[size_t(b)] - pa;
                const float dist2 = b2Dot(r, r);
                if (dist2 >= d2) continue;
                const float dist = sqrtf(dist2);
                const b2Vec2 normal = dist > b2_epsilon ? (1.0f / dist) * r : b2Vec2(1, 0);
                m_contacts.push_back({a, b, 1.0f - dist / diameter, normal});
            }
        }
    }
    m_weight.assign(size_t(n), 0.0f);
    for (const PhysicsParticles::Contact& c : m_contacts) {
        m_weight[size_t(c.a)] += c.weight;
        m_weight[size_t(c.b)] += c.weight;
    }
}

void PhysicsParticles::ApplyPressure(float dt)
{
    const float diameter = Diameter();
    const float criticalVelocity = diameter / dt;
    const float criticalPressure = m_density * criticalVelocity * criticalVelocity;
    const float pressurePerWeight = kPressureStrength * criticalPressure;
    const float velocityPerPressure = dt / (m_density * diameter);
    // Powder feels no fluid pressure; static-pressure particles use the
    // relaxed pressure instead of the one of their own weight.
    auto pressure = [&](int32_t i) {
        const uint32_t f = m_flags[size_t(i)];
        if (f & kParticlePowder) return 0.0f;
        if ((f & kParticleStaticPressure) && !m_staticPressure.empty()) return m_staticPressure[size_t(i)];
        return pressurePerWeight * std::max(0.0f, std::min(m_weight[size_t(i)], kMaxWeight) - 1);
    };
    for (const PhysicsParticles::Contact& c : m_contacts) {
        const b2Vec2 push = (velocityPerPressure * c.weight * (pressure(c.a) + pressure(c.b))) * c.normal;
        const bool wallA = m_flags[size_t(c.a)] & kParticleWall, wallB = m_flags[size_t(c.b)] & kParticleWall;
        if (!wallA) m_velocity[size_t(c.a)] -= wallB ? 2.0f * push : push;
        if (!wallB) m_velocity[size_t(c.b)] += wallA ? 2.0f * push : push;
    }
}

void PhysicsParticles::ApplyDamping()
{
    for (const PhysicsParticles::Contact& c : m_contacts) {
        // Damping takes away the speed at which the two approach.
        const float vn = b2Dot(m_velocity[size_t(c.b)] - m_velocity[size_t(c.a)], c.normal);
        if (vn >= 0) continue;
        const bool wallA = m_flags[size_t(c.a)] & kParticleWall, wallB = m_flags[size_t(c.b)] & kParticleWall;
        const b2Vec2 damp = (std::min(1.0f, m_damping * c.weight) * vn * 0.5f) * c.normal;
        if (!wallA) m_velocity[size_t(c.a)] += wallB ? 2.0f * damp : damp;
        if (!wallB) m_velocity[size_t(c.b)] -= wallA ? 2.0f * damp : damp;
    }
}

void PhysicsParticles::CollideWithFixtures(b2World* world, float dt)
{
    const int32_t n = Count();
    if (n == 0) return;
    b2AABB all;
    all.lowerBound = all.upperBound = m_position[0];
    for (int32_t i = 0; i < n; ++i) {
        const b2Vec2 p = m_position[size_t(i)], q = p + dt * m_velocity[size_t(i)];
        all.lowerBound = b2Min(all.lowerBound, b2Min(p, q));
        all.upperBound = b2Max(all.upperBound, b2Max(p, q));
    }
    const b2Vec2 margin(m_radius, m_radius);
    all.lowerBound -= margin;
    all.upperBound += margin;
    FixtureCollector found;
    world->QueryAABB(&found, all);
    if (found.fixtures.empty()) return;
    const float invCell = 1.0f / Diameter();
    // A rigid group is pushed out as a whole, by its deepest particle, so
    // its shape never changes.
    std::vector<std::pair<PhysicsParticleGroup*, b2Vec2>> rigidPush;
    for (b2Fixture* f : found.fixtures) {
        for (int32_t child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            const b2AABB& box = f->GetAABB(child);
            const int32_t x0 = int32_t(floorf((box.lowerBound.x - m_radius) * invCell)) - 1;
            const int32_t x1 = int32_t(floorf((box.upperBound.x + m_radius) * invCell)) + 1;
            const int32_t y0 = int32_t(floorf((box.lowerBound.y - m_radius) * invCell)) - 1;
            const int32_t y1 = int32_t(floorf((box.upperBound.y + m_radius) * invCell)) + 1;
            for (int32_t y = y0; y <= y1; ++y) {
                auto it = std::lower_bound(m_proxies.begin(), m_proxies.end(), Proxy{CellKey(x0, y), -1});
                for (; it != m_proxies.end() && it->key <= CellKey(x1, y); ++it) {
                    const size_t i = size_t(it->index);
                    if (m_flags[i] & kParticleWall) continue;
                    // Where the particle is heading this sub-step.
                    const b2Vec2 next = m_position[i] + dt * m_velocity[i];
                    float d;
                    b2Vec2 normal;
                    if (!ShapeDistance(f, child, next, m_radius, &d, &normal)) continue;
                    PhysicsParticleGroup* g = m_group[i];
                    const b2Vec2 out = (m_radius - d) * normal;
                    if (g && (g->groupFlags & kParticleGroupRigid)) {
                        auto at = std::find_if(rigidPush.begin(), rigidPush.end(), [g](const auto& e) { return e.first == g; });
                        if (at == rigidPush.end()) rigidPush.push_back({g, out});
                        else if (out.LengthSquared() > at->second.LengthSquared()) at->second = out;
                    } else {
                        m_position[i] += out;
                    }
                    const float vn = b2Dot(m_velocity[i], normal);
                    if (vn < 0) m_velocity[i] -= vn * normal;
                    // Powder grips what it rests on, so a pile does not slide away.
                    if (m_flags[i] & kParticlePowder) {
                        const float vt = b2Cross(m_velocity[i], normal);
                        m_velocity[i] -= (kPowderGrip * vt) * b2Vec2(normal.y, -normal.x);
                    }
                }
            }
        }
    }
    for (auto& [g, out] : rigidPush) {
        for (int32_t i = g->first; i < g->last; ++i) m_position[size_t(i)] += out;
        g->position += out;
        g->centre += out;
    }
}

void PhysicsParticles::MoveRigidGroups(float dt)
{
    for (PhysicsParticleGroup* g : m_groups) {
        if (!(g->groupFlags & kParticleGroupRigid) || g->Count() == 0) continue;
        UpdateGroupStatistics(g);
        // The whole group turns and moves as one body, exactly, so its shape
        // never drifts.
        const b2Rot turn(g->angularVelocity * dt);
        const b2Vec2 centre = g->centre + dt * g->linearVelocity;
        for (int32_t i = g->first; i < g->last; ++i) {
            const b2Vec2 r = b2Mul(turn, m_position[size_t(i)] - g->centre);
            m_position[size_t(i)] = centre + r;
            m_velocity[size_t(i)] = g->linearVelocity + b2Cross(g->angularVelocity, r);
        }
        g->position = centre + b2Mul(turn, g->position - g->centre);
        g->angle += dt * g->angularVelocity;
        g->centre = centre;
    }
}

void PhysicsParticles::Step(b2World* world, float dt)
{
    RemoveZombies();
    if (Count() == 0 || dt <= 0) return;
    m_allFlags = 0;
    for (uint32_t f : m_flags) m_allFlags |= f;
    m_allGroupFlags = 0;
    for (const PhysicsParticleGroup* g : m_groups) m_allGroupFlags |= g->groupFlags;
    const b2Vec2 gravity = (dt * m_gravityScale) * world->GetGravity();
    for (int32_t i = 0; i < Count(); ++i)
        if (!(m_flags[size_t(i)] & kParticleWall)) m_velocity[size_t(i)] += gravity;
    FindContacts();
    ReactToContacts();
    ApplyStaticPressure(dt);
    ApplyPressure(dt);
    ApplyDamping();
    ApplyViscosity();
    ApplyPowder(dt);
    ApplyTension(dt);
    ApplyRepulsion(dt);
    ApplySolidity(dt);
    ApplyPairs(dt);
    ApplyElasticity(dt);
    // No particle moves more than a diameter in a sub-step.
    const float limit = Diameter() / dt;
    for (b2Vec2& v : m_velocity)
        if (v.LengthSquared() > limit * limit) v *= limit / v.Length();
    HoldAtWalls(dt);
    CollideWithFixtures(world, dt);
    StopAtBarriers(dt);
    MixColours();
    for (int32_t i = 0; i < Count(); ++i) {
        const PhysicsParticleGroup* g = m_group[size_t(i)];
        if (g && (g->groupFlags & kParticleGroupRigid)) continue;  // moved with their group below
        if (m_flags[size_t(i)] & kParticleWall) m_velocity[size_t(i)].SetZero();
        m_position[size_t(i)] += dt * m_velocity[size_t(i)];
    }
    MoveRigidGroups(dt);
}
