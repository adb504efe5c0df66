// The world's particles: creation, zombies, groups and their table, the
// motion (gravity, pressure, fixtures, walls, rigid groups) and the
// physics_particle_ built-ins that read them into buffers.
#include <cmath>

#include "Physics_Fake_Host.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_List.h"
#include "physics/Physics_Builtins.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"
#include "support/Builtin_Call.h"

using builtincall::CallNumbers;
using namespace physicstest;

namespace {

class PhysicsParticlesTest : public PhysicsTest {
protected:
    static void SetUpTestSuite()
    {
        int32_t id;
        if (!Function_Find("physics_world_create", &id)) Physics_RegisterBuiltins();
    }
    double Call(const char* name, std::initializer_list<double> args)
    {
        RValue r = CallNumbers(name, args);
        const double v = r.kind == VALUE_REAL ? r.val : std::nan("");
        RValue_Free(&r);
        return v;
    }
    // A group of the pending settings filling a box of half extents in pixels.
    double BoxGroup(double x, double y, double hw, double hh, uint32_t groupFlags = 0, double vx = 0)
    {
        Call("physics_particle_group_begin", {0, double(groupFlags), x, y, 0, vx, 0, 0, 0xFF, 1, 1, 7});
        Call("physics_particle_group_box", {hw, hh, 0});
        return Call("physics_particle_group_end", {});
    }
};

TEST_F(PhysicsParticlesTest, DefaultsAndTheMaximum)
{
    MakeWorld(0.1f);
    EXPECT_EQ(Call("physics_particle_get_radius", {}), 10);  // 1 m in pixels
    EXPECT_EQ(Call("physics_particle_get_density", {}), 1);
    EXPECT_EQ(Call("physics_particle_get_damping", {}), 1);
    EXPECT_EQ(Call("physics_particle_get_gravity_scale", {}), 1);
    EXPECT_EQ(Call("physics_particle_get_max_count", {}), 0);
    Call("physics_particle_set_max_count", {2});
    EXPECT_EQ(Call("physics_particle_create", {0, 10, 20, 0, 0, 0xFF, 1, 3}), 0);
    EXPECT_EQ(Call("physics_particle_create", {0, 10, 20, 0, 0, 0xFF, 1, 3}), 1);
    EXPECT_EQ(Call("physics_particle_create", {0, 10, 20, 0, 0, 0xFF, 1, 3}), -1);
    EXPECT_EQ(Call("physics_particle_count", {}), 2);
    Call("physics_particle_set_radius", {5});
    EXPECT_FLOAT_EQ(Host().world->Particles().m_radius, 0.5f);
}

TEST_F(PhysicsParticlesTest, WithoutAWorldEachReportsItsName)
{
    struct Case {
        const char* call;
        const char* name;
    };
    const Case cases[] = {
        {"physics_particle_count", "physics_particle_count"},
        {"physics_particle_draw", "physics_particles_draw"},
        {"physics_particle_draw_ext", "physics_particles_draw"},
        {"physics_particle_get_data", "physics_particle_data"},
        {"physics_particle_get_radius", "physics_particle_radius"},
        {"physics_particle_group_end", "physics_particle_group_end"},
    };
    for (const Case& c : cases) {
        Error_SetLast(nullptr);
        Call(c.call, {0, 0, 0, 0, 1, 1, 0, 0, 1});
        EXPECT_EQ(LastError(), std::string(c.name) + "() The current room does not have a physics world representation");
    }
}

TEST_F(PhysicsParticlesTest, ZombiesGoAtTheNextStep)
{
    CPhysicsWorld* w = MakeWorld();
    for (int i = 0; i < 4; ++i) Call("physics_particle_create", {0, double(i) * 100, 0, 0, 0, 0xFF, 1, i + 1.0});
    Call("physics_particle_delete", {1});
    Call("physics_particle_delete", {-1});
    Call("physics_particle_delete", {99});
    EXPECT_EQ(Call("physics_particle_count", {}), 4);
    w->Update(60, false);
    ASSERT_EQ(Call("physics_particle_count", {}), 3);
    EXPECT_EQ(w->Particles().m_userData[1], 3);  // later particles moved down
    Call("physics_particle_delete_region_circle", {200, 0, 50});
    w->Update(60, false);
    EXPECT_EQ(Call("physics_particle_count", {}), 2);
}

TEST_F(PhysicsParticlesTest, GroupSlotsAreReusedAndGrow)
{
    MakeWorld();
    EXPECT_EQ(BoxGroup(0, 0, 10, 10), 0);
    EXPECT_EQ(BoxGroup(500, 0, 10, 10), 1);
    EXPECT_EQ(Host().world->m_groupTable.size(), 3u);
    EXPECT_EQ(Call("physics_particle_group_count", {0}), Call("physics_particle_group_count", {1}));
    EXPECT_EQ(BoxGroup(1000, 0, 10, 10), 2);
    EXPECT_EQ(BoxGroup(1500, 0, 10, 10), 3);
    EXPECT_EQ(Host().world->m_groupTable.size(), 6u);
    Call("physics_particle_group_delete", {1});
    EXPECT_EQ(Call("physics_particle_group_count", {1}), 0);
    EXPECT_EQ(BoxGroup(0, 500, 10, 10), 1);
    Call("physics_particle_group_delete", {77});  // outside the table: nothing
}

TEST_F(PhysicsParticlesTest, AZeroBoxIsTwoPixelsWide)
{
    CPhysicsWorld* w = MakeWorld(0.1f);
    Call("physics_particle_group_box", {0, 0, 0});
    b2AABB box;
    w->m_pendingShape->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 0.2f + 2 * b2_polygonRadius, 1e-6f);
    EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 0.2f + 2 * b2_polygonRadius, 1e-6f);
}

TEST_F(PhysicsParticlesTest, GroupsFillOnAStrideAndJoinContiguously)
{
    CPhysicsWorld* w = MakeWorld(1.0f);
    Call("physics_particle_set_radius", {1});  // stride 1.5 m
    const double a = BoxGroup(0, 0, 3, 3);
    const double b = BoxGroup(100, 0, 3, 3);
    const double c = BoxGroup(200, 0, 3, 3);
    const int32_t n = int32_t(Call("physics_particle_group_count", {a}));
    EXPECT_EQ(n, 25);  // -3, -1.5, 0, 1.5 and 3 (the edge) in each direction
    const PhysicsParticles& p = w->Particles();
    EXPECT_FLOAT_EQ(float(Call("physics_particle_group_get_mass", {a})), 25 * 1.5f * 1.5f);
    EXPECT_NEAR(Call("physics_particle_group_get_centre_x", {a}), 0, 1e-5);
    Call("physics_particle_group_join", {a, c});
    EXPECT_EQ(Call("physics_particle_group_count", {a}), 2 * n);
    EXPECT_EQ(Call("physics_particle_group_count", {c}), 0);
    // a's particles stay contiguous; b's follow them.
    const PhysicsParticleGroup* ga = w->Group(int32_t(a));
    const PhysicsParticleGroup* gb = w->Group(int32_t(b));
    EXPECT_EQ(ga->first, 0);
    EXPECT_EQ(ga->last, 2 * n);
    EXPECT_EQ(gb->first, 2 * n);
    for (int32_t i = n; i < 2 * n; ++i) EXPECT_GT(p.m_position[size_t(i)].x, 150);
}

TEST_F(PhysicsParticlesTest, WaterFallsOntoAFixtureAndSpreads)
{
    CPhysicsWorld* w = MakeWorld(0.1f);
    w->SetGravity(0, 10);
    FakeInstance* ground = Add(0, 200);
    BindBox(ground, 200, 1, 0);  // top at 19 m, wide enough that the water stays on it
    Call("physics_particle_set_radius", {2});
    BoxGroup(0, 100, 30, 30);
    const int32_t n = int32_t(Call("physics_particle_count", {}));
    ASSERT_GT(n, 10);
    for (int i = 0; i < 180; ++i) w->Update(60, false);
    const PhysicsParticles& p = w->Particles();
    float lowest = 0, closest = 1e9f, left = 0, right = 0;
    for (int32_t i = 0; i < n; ++i) {
        lowest = std::max(lowest, p.m_position[size_t(i)].y);
        left = std::min(left, p.m_position[size_t(i)].x);
        right = std::max(right, p.m_position[size_t(i)].x);
        for (int32_t j = i + 1; j < n; ++j)
            closest = std::min(closest, b2Distance(p.m_position[size_t(i)], p.m_position[size_t(j)]));
    }
    EXPECT_LT(lowest, 19.0f);        // none fell through
    EXPECT_GT(lowest, 18.0f);        // but they reached it
    EXPECT_GT(closest, 0.05f);       // pressure keeps them apart
    EXPECT_LT(left, -6.0f);          // and the water spreads both ways
    EXPECT_GT(right, 6.0f);
}

TEST_F(PhysicsParticlesTest, WallsStayAndRigidGroupsKeepTheirShape)
{
    CPhysicsWorld* w = MakeWorld(1.0f);
    w->SetGravity(0, 10);
    EXPECT_EQ(Call("physics_particle_create", {kParticleWall, 5, 5, 3, 0, 0xFF, 1, 0}), 0);
    Call("physics_particle_group_begin", {0, kParticleGroupRigid, 100, 0, 0, 0, 0, 90, 0xFF, 1, 1, 0});
    Call("physics_particle_group_box", {2, 2, 0});
    const double g = Call("physics_particle_group_end", {});
    const PhysicsParticles& p = w->Particles();
    const PhysicsParticleGroup* group = w->Group(int32_t(g));
    ASSERT_GT(group->Count(), 2);
    const float d0 = b2Distance(p.m_position[size_t(group->first)], p.m_position[size_t(group->last - 1)]);
    for (int i = 0; i < 30; ++i) w->Update(60, false);
    EXPECT_EQ(p.m_position[0], b2Vec2(5, 5));
    const float d1 = b2Distance(p.m_position[size_t(group->first)], p.m_position[size_t(group->last - 1)]);
    EXPECT_NEAR(d1, d0, 1e-3f);
    EXPECT_NEAR(Call("physics_particle_group_get_angle", {g}), 45, 1.0);
    EXPECT_GT(Call("physics_particle_group_get_y", {g}), 1);
}

TEST_F(PhysicsParticlesTest, DataGoesIntoABufferAndThePositionStays)
{
    MakeWorld(0.5f);
    Call("physics_particle_create", {4, 10, 20, 2, 0, 0x0000FF, 1, 9});
    Call("physics_particle_create", {0, 30, 40, 0, 0, 0x00FF00, 0.5, 8});
    const int32_t id = Buffer_Add(new IBuffer(64, eBuffer_Grow, 1));
    IBuffer* b = Buffer_Get(id);
    b->Seek(eBuffer_SeekStart, 4);
    Call("physics_particle_get_data", {double(id), 2 + 8});
    EXPECT_EQ(b->m_Position, 4);
    RValue v;
    b->Seek(eBuffer_SeekStart, 4);
    const double expected[] = {10, 20, double(0xFFFF0000u), 30, 40, double(0x7F00FF00u)};
    const int32_t types[] = {eBuffer_F32, eBuffer_F32, eBuffer_U32};
    for (int i = 0; i < 6; ++i) {
        b->Read(types[i % 3], &v);
        EXPECT_NEAR(RValue_GetReal(&v), expected[i], 1e-4) << i;
    }
    EXPECT_EQ(b->m_Position, 4 + 24);
    // One particle, and a range outside the particles writes nothing.
    b->Seek(eBuffer_SeekStart, 0);
    Call("physics_particle_get_data_particle", {1, double(id), 1 + 16});
    b->Read(eBuffer_U32, &v);
    EXPECT_EQ(RValue_GetReal(&v), 0);
    b->Read(eBuffer_S32, &v);
    EXPECT_EQ(RValue_GetReal(&v), 8);
    Call("physics_particle_get_data", {999, 2});
    EXPECT_EQ(LastError(), "Illegal Buffer Index");
}

TEST_F(PhysicsParticlesTest, RegionPolygonsUseTheFirstEightPoints)
{
    CPhysicsWorld* w = MakeWorld(1.0f);
    Call("physics_particle_create", {0, 5, 5, 0, 0, 0xFF, 1, 0});    // inside the first eight points
    Call("physics_particle_create", {0, 50, 5, 0, 0, 0xFF, 1, 0});   // inside only with the later ones
    const int32_t list = DsList_CreateIndex();
    CDS_List* l = DsList_Get(list);
    const double coords[] = {0, 0, 10, 0, 10, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 100, 0, 100, 10};
    for (double c : coords) {
        RValue v;
        RValue_InitReal(&v, c);
        l->Add(&v);
    }
    Call("physics_particle_delete_region_poly", {double(list)});
    w->Update(60, false);
    EXPECT_EQ(Call("physics_particle_count", {}), 1);
    Call("physics_particle_delete_region_poly", {9999});
    EXPECT_EQ(LastError(), "Data structure with index does not exist.");
}

}  // namespace
