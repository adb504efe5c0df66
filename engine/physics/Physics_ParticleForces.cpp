// What the particle flags add to the fluid: pairs that tie spring and
// barrier particles of a group (and reactive particles to whatever they
// touch), shape matching that pulls elastic groups back to the shape they
// were made in, velocity sharing for viscous particles, contact friction and
// short-range push for powder, cohesion and a surface pull for tensile
// particles, colour blending, a relaxed pressure for static-pressure
// particles, and pushes from repulsive particles and solid groups. Every
// change is a velocity change within the sub-step, scaled by the critical
// velocity (a diameter per sub-step) so that it holds at any particle size
// and step rate; walls never move.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "physics/Physics_Particles.h"

namespace {

// Pairs tie particles made up to this many grid strides apart.
constexpr float kPairReach = 1.5f;
// Shares of a pair's stretch, and of an elastic particle's way back to its
// place in the shape, taken back per sub-step at group strength 1.
constexpr float kSpringStrength = 1.0f;
constexpr int kSpringPasses = 4;
constexpr float kElasticStrength = 0.25f;
// Share of the velocity difference two touching viscous particles give up.
constexpr float kViscousStrength = 1.0f;
// Powder moves apart when closer than its grid stride, by this share of the
// overlap in each of a few passes, and loses this share of its sliding on
// the grains it touches.
constexpr float kPowderStrength = 1.0f;
constexpr int kPowderPasses = 6;
constexpr float kPowderFriction = 0.5f;
// The weight of two particles one grid stride apart.
constexpr float kStrideWeight = 0.25f;
// Tensile particles pull together to half a diameter apart, and the surface
// ones inward.
constexpr float kTensileWeight = 0.25f;
constexpr float kTensileCohesion = 0.5f;
constexpr float kTensileSurface = 0.01f;
constexpr float kRepulsiveStrength = 0.5f;
constexpr float kEjectionStrength = 0.5f;
// Touching colour-mixing particles move this share of their difference.
constexpr int kColourMixingDivisor = 4;
// The relaxed pressure of static-pressure particles.
constexpr int kStaticPressureIterations = 8;
constexpr float kStaticPressureRelaxation = 0.2f;
constexpr float kStaticPressureStrength = 0.05f;

uint64_t PairKey(int32_t a, int32_t b)
{
    if (a > b) std::swap(a, b);
    return uint64_t(uint32_t(a)) << 32 | uint32_t(b);
}

int64_t Cell(float x, float y, float inv)
{
    return PhysicsParticles::CellKey(int32_t(floorf(x * inv)), int32_t(floorf(y * inv)));
}

}  // namespace

// ---- what a group is made with ---------------------------------------------------

void PhysicsParticles::MakePairs(const PhysicsParticleGroup* g)
{
    const uint32_t tied = g->particleFlags & (kParticleSpring | kParticleBarrier);
    if (!tied || g->Count() < 2) return;
    const float reach = kPairReach * 0.75f * Diameter();
    const float inv = 1.0f / reach;
    // The group's particles by cell of the reach, so each looks only round itself.
    std::vector<Proxy> cells;
    for (int32_t i = g->first; i < g->last; ++i)
        cells.push_back({Cell(m_position[size_t(i)].x, m_position[size_t(i)].y, inv), i});
    std::sort(cells.begin(), cells.end());
    for (int32_t i = g->first; i < g->last; ++i) {
        const b2Vec2 p = m_position[size_t(i)];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int64_t key = Cell(p.x + dx * reach, p.y + dy * reach, inv);
                for (auto it = std::lower_bound(cells.begin(), cells.end(), Proxy{key, -1});
                     it != cells.end() && it->key == key; ++it) {
                    const int32_t j = it->index;
                    const float d = b2Distance(p, m_position[size_t(j)]);
                    if (j > i && d <= reach) m_pairs.push_back({i, j, tied, g->strength, d});
                }
            }
    }
}

void PhysicsParticles::MakeShape(PhysicsParticleGroup* g)
{
    if (!(g->particleFlags & kParticleElastic) || g->Count() == 0) return;
    b2Vec2 centre(0, 0);
    for (int32_t i = g->first; i < g->last; ++i) centre += m_position[size_t(i)];
    centre *= 1.0f / float(g->Count());
    for (int32_t i = g->first; i < g->last; ++i) m_rest[size_t(i)] = m_position[size_t(i)] - centre;
}

// ---- per contact -------------------------------------------------------------------

void PhysicsParticles::ReactToContacts()
{
    if (!Any(kParticleReactive)) return;
    std::unordered_set<uint64_t> tied;
    for (const Pair& p : m_pairs) tied.insert(PairKey(p.a, p.b));
    const float diameter = Diameter();
    for (const Contact& c : m_contacts) {
        if (!((m_flags[size_t(c.a)] | m_flags[size_t(c.b)]) & kParticleReactive)) continue;
        // A reactive particle binds to what it touches, at the distance it touched.
        if (tied.insert(PairKey(c.a, c.b)).second)
            m_pairs.push_back({c.a, c.b, kParticleSpring, 1.0f, diameter * (1 - c.weight)});
    }
}

void PhysicsParticles::ApplyStaticPressure(float dt)
{
    if (!Any(kParticleStaticPressure)) {
        m_staticPressure.clear();
        return;
    }
    const float criticalVelocity = Diameter() / dt;
    const float criticalPressure = m_density * criticalVelocity * criticalVelocity;
    const size_t n = size_t(Count());
    // Each particle's pressure relaxes toward its neighbours' plus what its
    // own crowding asks, so the load of a column spreads smoothly down it.
    m_staticPressure.assign(n, 0.0f);
    std::vector<float> sum(n);
    for (int k = 0; k < kStaticPressureIterations; ++k) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const Contact& c : m_contacts) {
            if (!(m_flags[size_t(c.a)] & m_flags[size_t(c.b)] & kParticleStaticPressure)) continue;
            sum[size_t(c.a)] += c.weight * m_staticPressure[size_t(c.b)];
            sum[size_t(c.b)] += c.weight * m_staticPressure[size_t(c.a)];
        }
        for (size_t i = 0; i < n; ++i) {
            if (!(m_flags[i] & kParticleStaticPressure)) continue;
            const float w = m_weight[i];
            const float own = kStaticPressureStrength * criticalPressure * std::max(0.0f, w - 1.0f);
            m_staticPressure[i] = std::max(0.0f, (sum[i] + own) / (w + kStaticPressureRelaxation));
        }
    }
    // Neighbours under static pressure do not bounce off each other either:
    // what is left of their speed along the contact is taken away both ways.
    for (const Contact& c : m_contacts) {
        if (!(m_flags[size_t(c.a)] & m_flags[size_t(c.b)] & kParticleStaticPressure)) continue;
        const float vn = b2Dot(m_velocity[size_t(c.b)] - m_velocity[size_t(c.a)], c.normal);
        const b2Vec2 damp = (std::min(1.0f, c.weight * 2) * vn * 0.5f) * c.normal;
        if (!(m_flags[size_t(c.a)] & kParticleWall)) m_velocity[size_t(c.a)] += damp;
        if (!(m_flags[size_t(c.b)] & kParticleWall)) m_velocity[size_t(c.b)] -= damp;
    }
}

void PhysicsParticles::ApplyViscosity()
{
    if (!Any(kParticleViscous)) return;
    for (const Contact& c : m_contacts) {
        const uint32_t fa = m_flags[size_t(c.a)], fb = m_flags[size_t(c.b)];
        if (!((fa | fb) & kParticleViscous)) continue;
        const b2Vec2 dv = (kViscousStrength * c.weight) * (m_velocity[size_t(c.b)] - m_velocity[size_t(c.a)]);
        if (!(fa & kParticleWall)) m_velocity[size_t(c.a)] += dv;
        if (!(fb & kParticleWall)) m_velocity[size_t(c.b)] -= dv;
    }
}

namespace {

// Pushes a contact's two particles apart along its normal (a wall doubles
// the push on the other, which takes it all).
void PushApart(std::vector<b2Vec2>& v, const std::vector<uint32_t>& flags, const PhysicsParticles::Contact& c,
               b2Vec2 push)
{
    const bool wallA = flags[size_t(c.a)] & kParticleWall, wallB = flags[size_t(c.b)] & kParticleWall;
    if (!wallA) v[size_t(c.a)] -= wallB ? 2.0f * push : push;
    if (!wallB) v[size_t(c.b)] += wallA ? 2.0f * push : push;
}

}  // namespace

void PhysicsParticles::ApplyPowder(float dt)
{
    if (!Any(kParticlePowder)) return;
    // Position-based: where each grain is heading, moved out of the grains it
    // would overlap and held against sliding on them, a few passes so a pile
    // bears its weight; the moves become the grains' velocity.
    m_shift.assign(size_t(Count()), b2Vec2(0, 0));
    const float stride = 0.75f * Diameter();
    for (int pass = 0; pass < kPowderPasses; ++pass)
        for (const Contact& c : m_contacts) {
            if (!((m_flags[size_t(c.a)] | m_flags[size_t(c.b)]) & kParticlePowder)) continue;
            const b2Vec2 step = dt * (m_velocity[size_t(c.b)] - m_velocity[size_t(c.a)]) + m_shift[size_t(c.b)] - m_shift[size_t(c.a)];
            const b2Vec2 r = m_position[size_t(c.b)] - m_position[size_t(c.a)] + step;
            const float d = r.Length();
            if (d >= stride || d <= b2_epsilon) continue;
            const b2Vec2 n = (1.0f / d) * r;
            const b2Vec2 sliding = step - b2Dot(step, n) * n;
            PushApart(m_shift, m_flags, c, (0.5f * kPowderStrength * (stride - d)) * n - (0.5f * kPowderFriction) * sliding);
        }
    const float inv = 1.0f / dt;
    for (size_t i = 0; i < m_shift.size(); ++i) m_velocity[i] += inv * m_shift[i];
}

void PhysicsParticles::ApplyTension(float dt)
{
    if (!Any(kParticleTensile)) return;
    const float criticalVelocity = Diameter() / dt;
    // Each particle's weighted direction to its neighbours: zero inside a
    // drop, inward at its surface.
    m_accumulation.assign(size_t(Count()), b2Vec2(0, 0));
    for (const Contact& c : m_contacts) {
        if (!(m_flags[size_t(c.a)] & m_flags[size_t(c.b)] & kParticleTensile)) continue;
        m_accumulation[size_t(c.a)] += c.weight * c.normal;
        m_accumulation[size_t(c.b)] -= c.weight * c.normal;
        if (c.weight < kTensileWeight)
            PushApart(m_velocity, m_flags, c,
                      (-kTensileCohesion * (kTensileWeight - c.weight) * criticalVelocity) * c.normal);
    }
    for (int32_t i = 0; i < Count(); ++i) {
        const uint32_t f = m_flags[size_t(i)];
        if ((f & kParticleTensile) && !(f & kParticleWall))
            m_velocity[size_t(i)] += (kTensileSurface * criticalVelocity) * m_accumulation[size_t(i)];
    }
}

void PhysicsParticles::ApplyRepulsion(float dt)
{
    if (!Any(kParticleRepulsive)) return;
    const float criticalVelocity = Diameter() / dt;
    for (const Contact& c : m_contacts) {
        if (!((m_flags[size_t(c.a)] | m_flags[size_t(c.b)]) & kParticleRepulsive)) continue;
        // A repulsive group holds together; it pushes everything else.
        const PhysicsParticleGroup* ga = m_group[size_t(c.a)];
        if (ga && ga == m_group[size_t(c.b)]) continue;
        PushApart(m_velocity, m_flags, c, (kRepulsiveStrength * c.weight * criticalVelocity) * c.normal);
    }
}

void PhysicsParticles::ApplySolidity(float dt)
{
    if (!(m_allGroupFlags & kParticleGroupSolid)) return;
    const float criticalVelocity = Diameter() / dt;
    for (const Contact& c : m_contacts) {
        const PhysicsParticleGroup* ga = m_group[size_t(c.a)];
        const PhysicsParticleGroup* gb = m_group[size_t(c.b)];
        const bool solid = (ga && (ga->groupFlags & kParticleGroupSolid)) || (gb && (gb->groupFlags & kParticleGroupSolid));
        // Nothing of another group gets into a solid group.
        if (ga != gb && solid)
            PushApart(m_velocity, m_flags, c, (kEjectionStrength * c.weight * criticalVelocity) * c.normal);
    }
}

// ---- ties and shapes ----------------------------------------------------------------

void PhysicsParticles::ApplyPairs(float dt)
{
    // A few passes over the pairs, each taking back part of what each pair
    // would stretch by the end of the sub-step.
    for (int pass = 0; pass < kSpringPasses; ++pass)
        for (const Pair& p : m_pairs) {
            if (!(p.flags & kParticleSpring)) continue;
            const b2Vec2 r = m_position[size_t(p.b)] - m_position[size_t(p.a)] +
                             dt * (m_velocity[size_t(p.b)] - m_velocity[size_t(p.a)]);
            const float d = r.Length();
            if (d <= b2_epsilon) continue;
            const float k = std::min(1.0f, kSpringStrength * p.strength);
            const b2Vec2 dv = (0.5f * k * (d - p.distance) / (d * dt)) * r;
            if (!(m_flags[size_t(p.a)] & kParticleWall)) m_velocity[size_t(p.a)] += dv;
            if (!(m_flags[size_t(p.b)] & kParticleWall)) m_velocity[size_t(p.b)] -= dv;
        }
}

void PhysicsParticles::ApplyElasticity(float dt)
{
    for (PhysicsParticleGroup* g : m_groups) {
        if (!(g->particleFlags & kParticleElastic) || (g->groupFlags & kParticleGroupRigid) || g->Count() < 2) continue;
        // Shape matching: the best rotation of the shape about the group's
        // centre, then each particle pulled toward its place in it.
        b2Vec2 centre(0, 0);
        for (int32_t i = g->first; i < g->last; ++i) centre += m_position[size_t(i)];
        centre *= 1.0f / float(g->Count());
        float dot = 0, cross = 0;
        for (int32_t i = g->first; i < g->last; ++i) {
            const b2Vec2 d = m_position[size_t(i)] - centre, q = m_rest[size_t(i)];
            dot += b2Dot(q, d);
            cross += b2Cross(q, d);
        }
        const b2Rot turn(atan2f(cross, dot));
        const float k = std::min(1.0f, kElasticStrength * g->strength) / dt;
        for (int32_t i = g->first; i < g->last; ++i) {
            const uint32_t f = m_flags[size_t(i)];
            if (!(f & kParticleElastic) || (f & kParticleWall)) continue;
            const b2Vec2 goal = centre + b2Mul(turn, m_rest[size_t(i)]);
            m_velocity[size_t(i)] += k * (goal - m_position[size_t(i)]);
        }
    }
}

void PhysicsParticles::HoldAtWalls(float dt)
{
    if (!Any(kParticleWall)) return;
    // A particle heading closer to a wall particle than a grid stride is
    // turned back to that distance along the side it came from (as the two
    // stood at the start of the sub-step), so a row of walls holds what
    // leans on it instead of letting it squeeze between.
    const float stride = 0.75f * Diameter();
    for (const Contact& c : m_contacts) {
        const bool wallA = m_flags[size_t(c.a)] & kParticleWall, wallB = m_flags[size_t(c.b)] & kParticleWall;
        if (wallA == wallB) continue;
        const size_t moving = wallA ? size_t(c.b) : size_t(c.a);
        const size_t wall = wallA ? size_t(c.a) : size_t(c.b);
        const b2Vec2 out = wallA ? c.normal : -c.normal;
        const float depth = stride - b2Dot(m_position[moving] + dt * m_velocity[moving] - m_position[wall], out);
        if (depth > 0) m_velocity[moving] += (depth / dt) * out;
    }
}

void PhysicsParticles::StopAtBarriers(float dt)
{
    if (!Any(kParticleBarrier)) return;
    const float diameter = Diameter();
    const float inv = 1.0f / diameter;
    for (const Pair& p : m_pairs) {
        if (!(p.flags & kParticleBarrier)) continue;
        const b2Vec2 a0 = m_position[size_t(p.a)], b0 = m_position[size_t(p.b)];
        const b2Vec2 va = m_velocity[size_t(p.a)], vb = m_velocity[size_t(p.b)];
        const b2Vec2 a1 = a0 + dt * va, b1 = b0 + dt * vb;
        const b2Vec2 lo = b2Min(b2Min(a0, a1), b2Min(b0, b1)) - b2Vec2(diameter, diameter);
        const b2Vec2 hi = b2Max(b2Max(a0, a1), b2Max(b0, b1)) + b2Vec2(diameter, diameter);
        const PhysicsParticleGroup* own = m_group[size_t(p.a)];
        const int32_t x0 = int32_t(floorf(lo.x * inv)), x1 = int32_t(floorf(hi.x * inv));
        for (int32_t y = int32_t(floorf(lo.y * inv)); y <= int32_t(floorf(hi.y * inv)); ++y) {
            const int64_t first = CellKey(x0, y), last = CellKey(x1, y);
            for (auto it = std::lower_bound(m_proxies.begin(), m_proxies.end(), Proxy{first, -1});
                 it != m_proxies.end() && it->key <= last; ++it) {
                const size_t c = size_t(it->index);
                if (int32_t(c) == p.a || int32_t(c) == p.b || (own && m_group[c] == own)) continue;
                // Which side of the barrier the particle is on, before and after the sub-step.
                const b2Vec2 c0 = m_position[c], c1 = c0 + dt * m_velocity[c];
                const float s0 = b2Cross(b0 - a0, c0 - a0), s1 = b2Cross(b1 - a1, c1 - a1);
                if ((s0 > 0) == (s1 > 0)) continue;
                const b2Vec2 e = b1 - a1;
                const float len2 = b2Dot(e, e);
                const float t = len2 > 0 ? b2Dot(c1 - a1, e) / len2 : 0;
                if (t < 0 || t > 1) continue;
                // Blocked: it goes along with the barrier instead.
                m_velocity[c] = (1 - t) * va + t * vb;
            }
        }
    }
}

void PhysicsParticles::MixColours()
{
    if (!Any(kParticleColourMixing)) return;
    for (const Contact& c : m_contacts) {
        if (!(m_flags[size_t(c.a)] & m_flags[size_t(c.b)] & kParticleColourMixing)) continue;
        PhysicsParticleColour& x = m_colour[size_t(c.a)];
        PhysicsParticleColour& y = m_colour[size_t(c.b)];
        // Each gives the other a share of the difference, so the sum stays.
        for (uint8_t PhysicsParticleColour::*channel :
             {&PhysicsParticleColour::r, &PhysicsParticleColour::g, &PhysicsParticleColour::b, &PhysicsParticleColour::a}) {
            const int d = (int(y.*channel) - int(x.*channel)) / kColourMixingDivisor;
            x.*channel = uint8_t(int(x.*channel) + d);
            y.*channel = uint8_t(int(y.*channel) - d);
        }
    }
}
