#pragma once
// The world's particles: our own layer beside Box2D (whose 2.4 release has
// none), stepped after each of the world's sub-steps. Particles are kept as
// arrays of their fields and addressed by index; groups are contiguous index
// ranges. Each particle feels gravity (times the gravity scale), damping, and
// a pressure from the neighbours closer than a diameter, found on a grid of
// sorted cell keys; fixtures push particles out and take away their velocity
// into the fixture. The flags add their own forces on top of that fluid
// (Physics_ParticleForces.cpp): wall particles stay, zombies go at the next
// step, spring and barrier particles of a group are tied in pairs, elastic
// groups are pulled back to their shape, viscous particles share their
// velocity, powder piles up with friction instead of pressure, tensile
// particles hold together, colour-mixing ones blend colours, static-pressure
// ones settle on a relaxed pressure, repulsive ones push other groups away,
// and reactive ones tie themselves to what they touch. Rigid groups move as
// one body and solid groups push other groups' particles out.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

class CPhysicsWorld;

// Particle flags, as scripts pass them.
constexpr uint32_t kParticleWater = 0;
constexpr uint32_t kParticleZombie = 1u << 1;
constexpr uint32_t kParticleWall = 1u << 2;
constexpr uint32_t kParticleSpring = 1u << 3;
constexpr uint32_t kParticleElastic = 1u << 4;
constexpr uint32_t kParticleViscous = 1u << 5;
constexpr uint32_t kParticlePowder = 1u << 6;
constexpr uint32_t kParticleTensile = 1u << 7;
constexpr uint32_t kParticleColourMixing = 1u << 8;
constexpr uint32_t kParticleBarrier = 1u << 10;
constexpr uint32_t kParticleStaticPressure = 1u << 11;
constexpr uint32_t kParticleReactive = 1u << 12;
constexpr uint32_t kParticleRepulsive = 1u << 13;
// Group flags.
constexpr uint32_t kParticleGroupSolid = 1u << 0;
constexpr uint32_t kParticleGroupRigid = 1u << 1;
constexpr uint32_t kParticleGroupCanBeEmpty = 1u << 2;
constexpr uint32_t kParticleGroupWillBeDestroyed = 1u << 3;

struct PhysicsParticleColour {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct PhysicsParticleDef {
    uint32_t flags = 0;
    b2Vec2 position{0, 0};
    b2Vec2 velocity{0, 0};
    PhysicsParticleColour colour;
    int32_t userData = 0;
};

struct PhysicsParticleGroupDef {
    uint32_t flags = 0;
    uint32_t groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
    PhysicsParticleColour colour;
    float strength = 1;
    bool destroyAutomatically = true;
    int32_t userData = 0;
};

struct PhysicsParticleGroup {
    int32_t first = 0, last = 0;  // [first, last)
    uint32_t groupFlags = 0;
    // The particle flags the group was made with: elastic groups keep the
    // shape they were made in.
    uint32_t particleFlags = 0;
    float strength = 1;
    bool destroyAutomatically = true;
    int32_t userData = 0;
    // Where the group has moved (rigid groups only) and its motion.
    b2Vec2 position{0, 0};
    float angle = 0;
    float mass = 0, inertia = 0;
    b2Vec2 centre{0, 0};
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
    int32_t Count() const { return last - first; }
};

class PhysicsParticles {
public:
    PhysicsParticles() = default;
    ~PhysicsParticles();
    PhysicsParticles(const PhysicsParticles&) = delete;
    PhysicsParticles& operator=(const PhysicsParticles&) = delete;

    // The new particle's index, or -1 past the maximum count.
    int32_t Create(const PhysicsParticleDef& def);
    // Marked a zombie; gone at the next step.
    void Destroy(int32_t index);
    // Marks the particles inside the shape at the transform; their count.
    int32_t DestroyInShape(const b2Shape& shape, const b2Transform& xf);
    // Fills the shape on a grid of 0.75 diameters; null when nothing fitted.
    PhysicsParticleGroup* CreateGroup(const PhysicsParticleGroupDef& def, const b2Shape& shape);
    // The particles of `from` join `to` (indices reordered so they follow
    // it); `from` is freed.
    void JoinGroups(PhysicsParticleGroup* to, PhysicsParticleGroup* from);
    // Marks the group's particles; the group goes with them at the next step.
    void DestroyGroup(PhysicsParticleGroup* group);
    // The pairs of particles tied together (by springs or barriers).
    struct Pair {
        int32_t a, b;
        uint32_t flags;
        float strength, distance;
    };
    const std::vector<Pair>& Pairs() const { return m_pairs; }

    // One sub-step of dt seconds in the world.
    void Step(b2World* world, float dt);
    // Mass, inertia, centre and velocities of a group from its particles.
    void UpdateGroupStatistics(PhysicsParticleGroup* group) const;

    int32_t Count() const { return int32_t(m_position.size()); }
    float ParticleMass() const;
    float Diameter() const { return 2 * m_radius; }
    const std::vector<PhysicsParticleGroup*>& Groups() const { return m_groups; }

    // Settings (metres, kg / m^2, 1 / s).
    float m_radius = 1;
    float m_density = 1;
    float m_damping = 1;
    float m_gravityScale = 1;
    int32_t m_maxCount = 0;  // 0: none

    // The fields, one array each.
    std::vector<b2Vec2> m_position;
    std::vector<b2Vec2> m_velocity;
    std::vector<uint32_t> m_flags;
    std::vector<PhysicsParticleColour> m_colour;
    std::vector<int32_t> m_userData;
    std::vector<PhysicsParticleGroup*> m_group;
    // Where each particle of an elastic group sits in the group's shape,
    // from the shape's centre.
    std::vector<b2Vec2> m_rest;

    // Told before a group that emptied goes by itself, so no table keeps it.
    void (*m_onGroupGone)(PhysicsParticleGroup* group, void* context) = nullptr;
    void* m_onGroupGoneContext = nullptr;

    // Grid cells in rows by y, then x in order: the sign bit flipped keeps
    // negative x first.
    static int64_t CellKey(int32_t x, int32_t y) { return (int64_t(y) << 32) | int64_t(uint32_t(x) ^ 0x80000000u); }
    struct Proxy {
        int64_t key;
        int32_t index;
        bool operator<(const Proxy& o) const { return key < o.key || (key == o.key && index < o.index); }
    };
    struct Contact {
        int32_t a, b;
        float weight;
        b2Vec2 normal;
    };

private:
    // Every per-particle array, for moving particles about.
    template <typename F>
    void EachField(F f)
    {
        f(m_position), f(m_velocity), f(m_flags), f(m_colour), f(m_userData), f(m_group), f(m_rest);
    }
    void RemoveZombies();
    void RebuildRanges();
    // Pairs follow their particles to new indices (-1: gone).
    void RemapPairs(const std::vector<int32_t>& to);
    void FindContacts();
    void ApplyPressure(float dt);
    void ApplyDamping();
    void CollideWithFixtures(b2World* world, float dt);
    void MoveRigidGroups(float dt);
    // The flags' own behaviour (Physics_ParticleForces.cpp).
    void MakePairs(const PhysicsParticleGroup* g);
    void MakeShape(PhysicsParticleGroup* g);
    void ReactToContacts();
    void ApplyStaticPressure(float dt);
    void ApplyViscosity();
    void ApplyPowder(float dt);
    void ApplyTension(float dt);
    void ApplyRepulsion(float dt);
    void ApplySolidity(float dt);
    void ApplyPairs(float dt);
    void ApplyElasticity(float dt);
    void HoldAtWalls(float dt);
    void StopAtBarriers(float dt);
    void MixColours();
    bool Any(uint32_t flags) const { return (m_allFlags & flags) != 0; }

    std::vector<PhysicsParticleGroup*> m_groups;
    std::vector<float> m_weight;
    std::vector<Proxy> m_proxies;
    std::vector<Contact> m_contacts;
    std::vector<Pair> m_pairs;
    std::vector<float> m_staticPressure;
    // Where powder moves out of its neighbours' way this sub-step.
    std::vector<b2Vec2> m_shift;
    std::vector<b2Vec2> m_accumulation;
    // The flags of every particle this step, to skip what none of them has.
    uint32_t m_allFlags = 0;
    uint32_t m_allGroupFlags = 0;
};
