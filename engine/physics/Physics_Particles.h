#pragma once
// The world's particles: our own layer beside Box2D (whose 2.4 release has
// none), stepped after each of the world's sub-steps. Particles are kept as
// arrays of their fields and addressed by index; groups are contiguous index
// ranges. Each particle feels gravity (times the gravity scale), damping, and
// a pressure from the neighbours closer than a diameter, found on a uniform
// grid; fixtures push particles out and take away their velocity into the
// fixture. Wall particles stay where they are, zombie particles go at the
// next step, and the particles of a rigid group move as one body; the other
// flags are kept and act as water.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

class CPhysicsWorld;

constexpr uint32_t kParticleWater = 0;
constexpr uint32_t kParticleZombie = 1u << 1;
constexpr uint32_t kParticleWall = 1u << 2;
constexpr uint32_t kParticleGroupRigid = 1u << 1;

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

    // Told before a group that emptied goes by itself, so no table keeps it.
    void (*m_onGroupGone)(PhysicsParticleGroup* group, void* context) = nullptr;
    void* m_onGroupGoneContext = nullptr;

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
    void RemoveZombies();
    void RebuildRanges();
    void ApplyPressureAndDamping(float dt);
    void CollideWithFixtures(b2World* world, float dt);
    void MoveRigidGroups(float dt);

    std::vector<PhysicsParticleGroup*> m_groups;
    std::vector<float> m_weight;
    std::vector<Proxy> m_proxies;
    std::vector<Contact> m_contacts;
};
