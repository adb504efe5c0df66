// What each particle and group flag does to a scene, measured after a run of
// world steps and set against water in the same scene: shapes kept and
// rebounds (elastic, spring, rigid, by strength), piles (powder), drops
// (tensile), shear (viscous), colours (colour mixing), leaks (barrier),
// jitter (static pressure), overlaps (repulsive, solid groups), ties
// (reactive), the group flags that keep or end a group, and the pairs that
// tie particles following them through joins and deletions.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Physics_Fake_Host.h"
#include "physics/Physics_Builtins.h"
#include "runtime/Function_Registry.h"
#include "support/Builtin_Call.h"

using builtincall::CallNumbers;
using namespace physicstest;

namespace {

// Room pixels per metre is 10; particles are 4 pixels across.
constexpr float kScale = 0.1f;
constexpr double kRadius = 2;

struct Box {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
};

class ParticleFlagsTest : public PhysicsTest {
protected:
    static void SetUpTestSuite()
    {
        int32_t id;
        if (!Function_Find("physics_world_create", &id)) Physics_RegisterBuiltins();
    }
    void SetUp() override
    {
        PhysicsTest::SetUp();
        Fresh();
    }
    // An empty world for the next scene.
    void Fresh()
    {
        for (auto& f : Host().instances) Physics_DestroyRecord(AsInstance(f.get()));
        Host().instances.clear();
        world = MakeWorld(kScale);
        Call("physics_particle_set_radius", {kRadius});
    }
    double Call(const char* name, std::initializer_list<double> args)
    {
        RValue r = CallNumbers(name, args);
        const double v = r.kind == VALUE_REAL ? r.val : std::nan("");
        RValue_Free(&r);
        return v;
    }
    // A box group (room pixels: centre and half extents) with its flags,
    // velocity, colour and strength; its slot.
    int32_t Group(uint32_t flags, uint32_t groupFlags, double x, double y, double hw, double hh, double vx = 0,
                  double vy = 0, double colour = 0xFFFFFF, double strength = 1, double spin = 0)
    {
        Call("physics_particle_group_begin",
             {double(flags), double(groupFlags), x, y, 0, vx, vy, spin, colour, 1, strength, 0});
        Call("physics_particle_group_box", {hw, hh});
        return int32_t(Call("physics_particle_group_end", {}));
    }
    // Level ground whose top is at y pixels, 400 pixels either side of x 0.
    void Ground(double y)
    {
        FakeInstance* g = Add(0, float(y) + 10);
        BindBox(g, 40, 1, 0);
    }
    void Run(int frames, float gravity = 10)
    {
        world->SetGravity(0, gravity);
        for (int i = 0; i < frames; ++i) world->Update(60, false);
    }
    const PhysicsParticles& P() const { return world->Particles(); }
    const PhysicsParticleGroup* G(int32_t slot) const { return world->Group(slot); }
    // In room pixels.
    b2Vec2 At(int32_t i) const { return (1 / kScale) * P().m_position[size_t(i)]; }
    Box Bounds(int32_t slot) const
    {
        Box b;
        for (int32_t i = G(slot)->first; i < G(slot)->last; ++i) {
            const b2Vec2 p = At(i);
            b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
            b.top = std::min(b.top, p.y), b.bottom = std::max(b.bottom, p.y);
        }
        return b;
    }
    b2Vec2 MeanVelocity(int32_t slot) const
    {
        b2Vec2 v(0, 0);
        for (int32_t i = G(slot)->first; i < G(slot)->last; ++i) v += P().m_velocity[size_t(i)];
        return (1.0f / float(G(slot)->Count())) * v;
    }
    // Each particle's distance from the group's centre, in pixels.
    std::vector<float> Radii(int32_t slot) const
    {
        b2Vec2 c(0, 0);
        for (int32_t i = G(slot)->first; i < G(slot)->last; ++i) c += At(i);
        c *= 1.0f / float(G(slot)->Count());
        std::vector<float> r;
        for (int32_t i = G(slot)->first; i < G(slot)->last; ++i) r.push_back(b2Distance(At(i), c));
        return r;
    }
    // How far the group's particles have moved from their places about its
    // centre since `before`: the root mean square, in pixels.
    float Distortion(int32_t slot, const std::vector<float>& before) const
    {
        const std::vector<float> now = Radii(slot);
        float sum = 0;
        for (size_t i = 0; i < now.size(); ++i) sum += (now[i] - before[i]) * (now[i] - before[i]);
        return sqrtf(sum / float(now.size()));
    }

    CPhysicsWorld* world = nullptr;
};

}  // namespace

TEST_F(ParticleFlagsTest, DroppedSquaresKeepTheirShapeAndReboundByTheirFlags)
{
    const struct {
        uint32_t flags, groupFlags;
        double strength;
        float minAspect, maxAspect;  // width over height after landing
        float maxDistortion;         // pixels off their places about the centre
        float minRebound;            // the fastest the centre rises after landing, m/s
        const char* what;
    } rows[] = {
        {kParticleWater, 0, 1, 3.0f, 1e9f, 1e9f, -1, "water spreads flat"},
        {kParticleElastic, 0, 1, 0.8f, 1.25f, 1.5f, 0.5f, "an elastic square keeps its shape and rebounds"},
        {kParticleSpring, 0, 1, 0.8f, 1.3f, 2.0f, 0.5f, "a spring square keeps its shape and rebounds"},
        {kParticleElastic, 0, 0.1, 1.3f, 3.0f, 1e9f, -1, "a weak elastic square gives more"},
        {kParticleWater, kParticleGroupRigid, 1, 0, 1e9f, 0.01f, -1, "a rigid square does not give at all"},
    };
    for (const auto& row : rows) {
        Fresh();
        Ground(100);
        const int32_t g = Group(row.flags, row.groupFlags, 0, 70, 12, 12, 0, 0, 0xFFFFFF, row.strength);
        const std::vector<float> start = Radii(g);
        float lowest = 0, rebound = 0;
        bool landed = false;
        for (int frame = 0; frame < 240; ++frame) {
            Run(1);
            if (Bounds(g).bottom > 97) landed = true;
            if (landed) rebound = std::max(rebound, -MeanVelocity(g).y);
            lowest = std::max(lowest, Bounds(g).bottom);
        }
        const Box b = Bounds(g);
        const float aspect = b.Width() / std::max(b.Height(), 1e-3f);
        const float distortion = Distortion(g, start);
        if (getenv("LX_PRINT_SCENES"))
            printf("%s: aspect %.3f distortion %.3f rebound %.3f\n", row.what, aspect, distortion, rebound);
        EXPECT_TRUE(landed) << row.what;
        EXPECT_GE(aspect, row.minAspect) << row.what;
        EXPECT_LE(aspect, row.maxAspect) << row.what;
        EXPECT_LE(distortion, row.maxDistortion) << row.what;
        if (row.minRebound > 0) {
            EXPECT_GE(rebound, row.minRebound) << row.what;
        }
        EXPECT_LT(lowest, 101) << row.what << ": fell through the ground";
    }
}

TEST_F(ParticleFlagsTest, PowderPilesWhereWaterSpreadsFlat)
{
    const struct {
        uint32_t flags;
        float minSlope, maxSlope;  // pile height over half its width
        const char* what;
    } rows[] = {
        {kParticleWater, 0, 0.25f, "water spreads flat"},
        {kParticlePowder, 0.5f, 1e9f, "powder piles at an angle"},
    };
    for (const auto& row : rows) {
        Fresh();
        Ground(100);
        // A column three times as tall as it is wide, standing on the ground.
        const int32_t g = Group(row.flags, 0, 0, 80, 6, 18);
        Run(300);
        const Box b = Bounds(g);
        const float slope = b.Height() / std::max(b.Width() / 2, 1e-3f);
        if (getenv("LX_PRINT_SCENES")) printf("%s: slope %.3f (%.1f x %.1f)\n", row.what, slope, b.Width(), b.Height());
        EXPECT_GE(slope, row.minSlope) << row.what;
        EXPECT_LE(slope, row.maxSlope) << row.what;
    }
}

TEST_F(ParticleFlagsTest, TensileDropsHoldTogetherWhereWaterFliesApart)
{
    float spread[2];
    for (int k = 0; k < 2; ++k) {
        Fresh();
        // A spinning drop in free space.
        const int32_t g = Group(k ? kParticleTensile : kParticleWater, 0, 0, 0, 9, 9, 0, 0, 0xFFFFFF, 1, 180);
        const std::vector<float> start = Radii(g);
        Run(60, 0);
        const std::vector<float> now = Radii(g);
        float before = 0, after = 0;
        for (size_t i = 0; i < now.size(); ++i) before += start[i] * start[i], after += now[i] * now[i];
        spread[k] = sqrtf(after / before);
        if (getenv("LX_PRINT_SCENES")) printf("tensile %d: spread %.3f\n", k, spread[k]);
    }
    EXPECT_GT(spread[0], 2.0f);
    EXPECT_LT(spread[1], 1.5f);
}

TEST_F(ParticleFlagsTest, ContactFlagsActBetweenTouchingParticles)
{
    // Without gravity: two squares side by side, sliding past each other.
    float slip[2];
    for (int k = 0; k < 2; ++k) {
        Fresh();
        const uint32_t flags = k ? kParticleViscous : kParticleWater;
        const int32_t up = Group(flags, 0, -6.5, 0, 6, 12, 0, -30);
        const int32_t down = Group(flags, 0, 6.5, 0, 6, 12, 0, 30);
        Run(40, 0);
        slip[k] = std::fabs(MeanVelocity(down).y - MeanVelocity(up).y) / (60 * kScale);
        if (getenv("LX_PRINT_SCENES")) printf("viscous %d: slip %.3f\n", k, slip[k]);
    }
    // Water slips almost freely; viscous particles drag each other along.
    EXPECT_GT(slip[0], 0.9f);
    EXPECT_LT(slip[1], 0.75f * slip[0]);
    // Red and blue squares touching: only colour-mixing ones blend.
    for (uint32_t flags : {kParticleWater, kParticleColourMixing}) {
        Fresh();
        const int32_t red = Group(flags, 0, -6.5, 0, 6, 6, 0, 0, 0x0000FF);
        const int32_t blue = Group(flags, 0, 6.5, 0, 6, 6, 0, 0, 0xFF0000);
        Run(10, 0);
        int redHasBlue = 0;
        for (int32_t i = G(red)->first; i < G(red)->last; ++i) redHasBlue = std::max(redHasBlue, int(P().m_colour[size_t(i)].b));
        int blueHasRed = 0;
        for (int32_t i = G(blue)->first; i < G(blue)->last; ++i) blueHasRed = std::max(blueHasRed, int(P().m_colour[size_t(i)].r));
        if (flags == kParticleWater) {
            EXPECT_EQ(redHasBlue, 0);
            EXPECT_EQ(blueHasRed, 0);
        } else {
            // Next to the border the two are blended half and half.
            EXPECT_GT(redHasBlue, 90);
            EXPECT_GT(blueHasRed, 90);
        }
    }
}

TEST_F(ParticleFlagsTest, PushesKeepOtherGroupsOut)
{
    const struct {
        uint32_t flagsA, groupA;
        bool overlap;  // whether particles of the two squares come within 1.5 pixels
        const char* what;
    } rows[] = {
        {kParticleWater, 0, true, "water squares meeting run into each other"},
        {kParticleWater, kParticleGroupSolid, false, "a solid group lets none in"},
        {kParticleRepulsive, 0, false, "a repulsive group pushes others away"},
    };
    for (const auto& row : rows) {
        Fresh();
        // Two squares thrown at each other.
        const int32_t a = Group(row.flagsA, row.groupA, -10, 0, 6, 6, 60, 0);
        const int32_t b = Group(kParticleWater, 0, 10, 0, 6, 6, -60, 0);
        int overlaps = 0;
        for (int frame = 0; frame < 30; ++frame) {
            Run(1, 0);
            for (int32_t i = G(a)->first; i < G(a)->last; ++i)
                for (int32_t j = G(b)->first; j < G(b)->last; ++j) overlaps += b2Distance(At(i), At(j)) < 1.5f;
        }
        if (getenv("LX_PRINT_SCENES")) printf("%s: overlaps %d\n", row.what, overlaps);
        if (row.overlap) {
            EXPECT_GT(overlaps, 0) << row.what;
        } else {
            EXPECT_EQ(overlaps, 0) << row.what;
        }
    }
}

TEST_F(ParticleFlagsTest, BarriersStopWhatWallsLetThrough)
{
    for (uint32_t barrier : {0u, kParticleBarrier}) {
        Fresh();
        // A fixed line across the way, and a stream of fast particles at it.
        Group(kParticleWall | barrier, 0, 0, 0, 1, 20);
        std::vector<int32_t> shot;
        for (int k = 0; k < 12; ++k) shot.push_back(int32_t(Call("physics_particle_create", {0, -12, -15 + 2.5 * k, 230, 0, 0xFF, 1, 0})));
        Run(20, 0);
        int through = 0;
        for (int32_t i : shot) through += At(i).x > 1;
        if (getenv("LX_PRINT_SCENES")) printf("barrier %u: through %d\n", barrier, through);
        if (barrier) EXPECT_EQ(through, 0);
        else EXPECT_GT(through, 0);
    }
}

TEST_F(ParticleFlagsTest, WallParticlesHoldWhatRestsOnThem)
{
    // A floor of wall particles one particle deep, and water and an elastic
    // square falling on it. Water that spreads past the floor's ends falls
    // on; none goes through it.
    const int32_t floor = Group(kParticleWall, 0, 0, 100, 60, 2);
    const int32_t water = Group(kParticleWater, 0, -25, 70, 12, 12);
    const int32_t square = Group(kParticleElastic, 0, 25, 70, 8, 8);
    const Box before = Bounds(floor);
    int through = 0;
    for (int frame = 0; frame < 180; ++frame) {
        Run(1);
        for (int32_t g : {water, square})
            for (int32_t i = G(g)->first; i < G(g)->last; ++i) {
                const b2Vec2 p = At(i);
                through += p.y > before.top && p.x > before.left + 2 && p.x < before.right - 2;
            }
    }
    EXPECT_EQ(Bounds(floor).top, before.top);
    EXPECT_EQ(through, 0);
    // The square rests on the floor.
    EXPECT_LT(Bounds(square).bottom, before.top);
    EXPECT_GT(Bounds(square).bottom, before.top - 5);
}

TEST_F(ParticleFlagsTest, StaticPressureSettlesAColumnWithoutJitter)
{
    float jitter[2];
    for (int k = 0; k < 2; ++k) {
        Fresh();
        Ground(100);
        // A tank: two side walls holding a column of water.
        FakeInstance* left = Add(-14, 60);
        BindBox(left, 0.5f, 5, 0);
        FakeInstance* right = Add(14, 60);
        BindBox(right, 0.5f, 5, 0);
        const int32_t g = Group(k ? kParticleStaticPressure : kParticleWater, 0, 0, 70, 8, 26);
        Run(240);
        // The mean speed over the last frames, in pixels per frame.
        float speed = 0;
        for (int i = 0; i < 30; ++i) {
            Run(1);
            for (int32_t j = G(g)->first; j < G(g)->last; ++j) speed += P().m_velocity[size_t(j)].Length();
        }
        jitter[k] = speed / (30 * G(g)->Count()) / kScale / 60;
        if (getenv("LX_PRINT_SCENES")) printf("static %d: jitter %.4f\n", k, jitter[k]);
    }
    EXPECT_LT(jitter[1], jitter[0] / 2);
}

TEST_F(ParticleFlagsTest, ReactiveParticlesBindToWhatTheyTouch)
{
    for (uint32_t flags : {kParticleWater, kParticleReactive}) {
        Fresh();
        // Two touching particles drifting apart.
        const int32_t a = int32_t(Call("physics_particle_create", {double(flags), -1.5, 0, -20, 0, 0xFF, 1, 0}));
        const int32_t b = int32_t(Call("physics_particle_create", {0, 1.5, 0, 20, 0, 0xFF, 1, 0}));
        Run(30, 0);
        const float apart = b2Distance(At(a), At(b));
        if (getenv("LX_PRINT_SCENES")) printf("reactive %u: apart %.3f\n", flags, apart);
        if (flags) EXPECT_LT(apart, 4.0f);
        else EXPECT_GT(apart, 10.0f);
    }
}

TEST_F(ParticleFlagsTest, GroupFlagsKeepOrEndAGroup)
{
    const int32_t keep = Group(0, kParticleGroupCanBeEmpty, 0, 0, 4, 4);
    const int32_t plain = Group(0, 0, 100, 0, 4, 4);
    const int32_t doomed = Group(0, 0, 200, 0, 4, 4);
    Call("physics_particle_delete_region_box", {0, 0, 10, 10});
    Call("physics_particle_delete_region_box", {100, 0, 10, 10});
    Call("physics_particle_set_group_flags", {double(doomed), double(kParticleGroupWillBeDestroyed)});
    EXPECT_EQ(Call("physics_particle_get_group_flags", {double(doomed)}), kParticleGroupWillBeDestroyed);
    Run(1, 0);
    // The emptied group stays because it may be empty; the others are gone.
    EXPECT_NE(G(keep), nullptr);
    EXPECT_EQ(Call("physics_particle_group_count", {double(keep)}), 0);
    EXPECT_EQ(G(plain), nullptr);
    EXPECT_EQ(G(doomed), nullptr);
    EXPECT_EQ(Call("physics_particle_count", {}), 0);
}

TEST_F(ParticleFlagsTest, PairsFollowTheirParticlesThroughJoinsAndDeletions)
{
    const int32_t a = Group(kParticleSpring, 0, 0, 0, 6, 6);
    Group(kParticleWater, 0, 100, 0, 6, 6);
    const int32_t c = Group(kParticleSpring | kParticleBarrier, 0, 200, 0, 6, 6);
    const size_t tied = P().Pairs().size();
    ASSERT_GT(tied, 0u);
    // Joining moves c's particles past the water group's to follow a's.
    Call("physics_particle_group_join", {double(a), double(c)});
    Call("physics_particle_delete_region_box", {0, 0, 3, 3});
    Run(1, 0);
    const std::vector<PhysicsParticles::Pair>& pairs = P().Pairs();
    EXPECT_LT(pairs.size(), tied);
    int barriers = 0;
    for (const PhysicsParticles::Pair& p : pairs) {
        // Each pair still ties two particles of the joined group at their length.
        EXPECT_EQ(P().m_group[size_t(p.a)], G(a));
        EXPECT_EQ(P().m_group[size_t(p.b)], G(a));
        EXPECT_NEAR(b2Distance(P().m_position[size_t(p.a)], P().m_position[size_t(p.b)]), p.distance, 1e-3f);
        barriers += (p.flags & kParticleBarrier) != 0;
    }
    EXPECT_GT(barriers, 0);
}
