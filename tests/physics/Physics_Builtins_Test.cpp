// The physics family through the built-in table: registration, the world's
// settings, definitions and binding, the body and fixture built-ins, joints
// and their values, and the reports of misuse.
#include <cmath>

#include "Physics_Fake_Host.h"
#include "physics/Physics_Builtins.h"
#include "runtime/Function_Registry.h"
#include "support/Builtin_Call.h"

using builtincall::CallNumbers;
using namespace physicstest;

namespace {

class PhysicsBuiltinsTest : public PhysicsTest {
protected:
    static void SetUpTestSuite()
    {
        int32_t id;
        if (!Function_Find("physics_world_create", &id)) Physics_RegisterBuiltins();
    }
    double Call(const char* name, std::initializer_list<double> args, FakeInstance* self = nullptr)
    {
        RValue r = CallNumbers(name, args, self ? AsInstance(self) : nullptr);
        const double v = r.kind == VALUE_REAL ? r.val : std::nan("");
        RValue_Free(&r);
        return v;
    }
    // A definition made through the built-ins: a box of half extents in pixels.
    int32_t Box(double halfW, double halfH, double density)
    {
        const int32_t f = int32_t(Call("physics_fixture_create", {}));
        Call("physics_fixture_set_box_shape", {double(f), halfW, halfH});
        Call("physics_fixture_set_density", {double(f), density});
        return f;
    }
    FakeInstance* Bound(float x, float y, double density, int32_t object = 0)
    {
        FakeInstance* i = Add(x, y, object);
        Call("physics_fixture_bind", {double(Box(8, 8, density)), double(i->id)});
        return i;
    }
};

TEST_F(PhysicsBuiltinsTest, TheRowsAndTheirCounts)
{
    struct Row {
        const char* name;
        int32_t count;
        uint8_t flag;
    };
    const Row rows[] = {
        {"physics_world_create", 1, 1},          {"physics_world_draw_debug", 1, 1},
        {"physics_fixture_add_point", 3, 1},     {"physics_fixture_bind_ext", 4, 1},
        {"physics_mass_properties", 4, 1},       {"physics_draw_debug", 0, 1},
        {"physics_joint_distance_create", 7, 1}, {"physics_joint_rope_create", 8, 1},
        {"physics_joint_revolute_create", 11, 1}, {"physics_joint_prismatic_create", 13, 1},
        {"physics_joint_pulley_create", 12, 1},  {"physics_joint_wheel_create", 12, 1},
        {"physics_joint_gear_create", 5, 1},     {"physics_joint_weld_create", 8, 1},
        {"physics_joint_friction_create", 7, 0}, {"physics_joint_delete", 1, 1},
    };
    for (const Row& r : rows) {
        int32_t id = -1;
        ASSERT_TRUE(Function_Find(r.name, &id)) << r.name;
        const BuiltinFunctionEntry* entry = nullptr;
        PFUNC_BUILTIN routine = nullptr;
        int32_t count = -1;
        uint8_t flag = 9;
        Function_GetInfo(id, &entry, &routine, &count, &flag);
        EXPECT_EQ(count, r.count) << r.name;
        EXPECT_EQ(flag, r.flag) << r.name;
    }
    int32_t a, b;
    ASSERT_TRUE(Function_Find("physics_world_create", &a));
    ASSERT_TRUE(Function_Find("physics_joint_delete", &b));
    EXPECT_EQ(b - a, 53);
}

TEST_F(PhysicsBuiltinsTest, WorldSettingsNeedARoomAndAWorld)
{
    Host().room = false;
    Call("physics_world_create", {0.1});
    EXPECT_EQ(LastError(), "No room is available to create a physics world for");
    EXPECT_EQ(Host().world, nullptr);
    Host().room = true;
    Call("physics_world_gravity", {0, 5});
    EXPECT_EQ(LastError(), "The current room does not have a physics world representation");
    Call("physics_pause_enable", {1});
    EXPECT_EQ(LastError(), "physics_pause_enable() The current room does not have a physics world representation");
    Host().rate = 45;
    Call("physics_world_create", {0.1});
    ASSERT_NE(Host().world, nullptr);
    EXPECT_EQ(Host().world->m_updateSpeed, 45);
    CPhysicsWorld* first = Host().world;
    // A second create keeps the world and its bodies, with the new scale.
    FakeInstance* i = Bound(100, 100, 1);
    Call("physics_world_create", {0.2});
    EXPECT_EQ(Host().world, first);
    EXPECT_FLOAT_EQ(first->m_scale, 0.2f);
    EXPECT_NEAR(i->record->m_body->GetPosition().x, 10.0f, 1e-5f);
    Call("physics_world_gravity", {0, 5});
    Call("physics_world_update_speed", {120});
    Call("physics_world_update_iterations", {3});
    Call("physics_pause_enable", {0.6});
    EXPECT_EQ(first->Box2D()->GetGravity(), b2Vec2(0, 5));
    EXPECT_EQ(first->m_updateSpeed, 120);
    EXPECT_EQ(first->m_iterations, 3);
    EXPECT_TRUE(first->m_paused);
}

TEST_F(PhysicsBuiltinsTest, DefinitionBuiltinsReportUnknownIds)
{
    const char* names[] = {"physics_fixture_delete", "physics_fixture_set_kinematic", "physics_fixture_set_density",
                           "physics_fixture_set_polygon_shape", "physics_fixture_set_circle_shape"};
    for (const char* name : names) {
        Error_SetLast(nullptr);
        Call(name, {999999, 1, 1, 1, 1});
        EXPECT_EQ(LastError(), "The physics fixture does not exist") << name;
    }
    const int32_t f = int32_t(Call("physics_fixture_create", {}));
    Call("physics_fixture_set_circle_shape", {double(f), 10});
    EXPECT_EQ(LastError(), "The current room does not have a physics world representation");
    MakeWorld();
    Call("physics_fixture_set_friction", {double(f), -1});
    EXPECT_FLOAT_EQ(PhysicsFixture_Find(f)->m_def.friction, 0);
    Call("physics_fixture_set_box_shape", {double(f), 10, 10});
    Call("physics_fixture_add_point", {double(f), 1, 1});
    EXPECT_EQ(LastError(),
              "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

TEST_F(PhysicsBuiltinsTest, BindingGivesEachInstanceItsOwnIds)
{
    MakeWorld();
    const int32_t f = Box(8, 8, 1);
    FakeInstance* a = Add(0, 0, 5);
    FakeInstance* b = Add(50, 0, 5);
    FakeInstance* c = Add(100, 0, 5);
    c->flags = kPhysicsInstanceDeactivated;
    EXPECT_EQ(Call("physics_fixture_bind", {double(f), 5}), 0);
    EXPECT_NE(a->record, nullptr);
    EXPECT_NE(b->record, nullptr);
    EXPECT_EQ(c->record, nullptr);
    EXPECT_EQ(Call("physics_fixture_bind_ext", {double(f), double(a->id), 4, 0}), 1);
    // The definition stays after binding and may be deleted without harm.
    Call("physics_fixture_delete", {double(f)});
    EXPECT_EQ(a->record->m_body->GetFixtureList()->GetNext() != nullptr, true);
    EXPECT_EQ(Call("physics_fixture_bind", {double(f), 5}), -1);
    delete Host().world;
    Host().world = nullptr;
    EXPECT_EQ(Call("physics_fixture_bind", {double(Box(1, 1, 1)), 5}), -1);
    EXPECT_EQ(LastError(), "Cannot bind a fixture if no physics world exists for the current room");
}

TEST_F(PhysicsBuiltinsTest, FixturePropertiesByBindId)
{
    MakeWorld();
    FakeInstance* i = Bound(0, 0, 2);
    EXPECT_FLOAT_EQ(float(Call("physics_get_density", {0}, i)), 2);
    EXPECT_EQ(Call("physics_get_density", {7}, i), 0);
    const float mass = i->record->m_body->GetMass();
    Call("physics_set_density", {0, 4}, i);
    EXPECT_NEAR(i->record->m_body->GetMass(), mass * 2, 1e-4f);
    Call("physics_set_friction", {0, -3}, i);
    EXPECT_EQ(Call("physics_get_friction", {0}, i), 0);
    Call("physics_set_restitution", {0, 0.5}, i);
    EXPECT_FLOAT_EQ(float(Call("physics_get_restitution", {0}, i)), 0.5f);
    FakeInstance* none = Add(0, 0);
    EXPECT_EQ(Call("physics_get_density", {0}, none), -1);
    EXPECT_EQ(LastError(), "The instance does not have an associated physics representation");
    EXPECT_EQ(Call("physics_set_density", {0, 1}, none), 0);
}

TEST_F(PhysicsBuiltinsTest, ForcesActOnDynamicBodiesOnly)
{
    CPhysicsWorld* w = MakeWorld();
    w->SetGravity(0, 0);
    FakeInstance* d = Bound(0, 0, 1);
    FakeInstance* s = Bound(100, 0, 0);
    Call("physics_apply_impulse", {0, 0, 2, 0}, d);
    Call("physics_apply_impulse", {100, 0, 2, 0}, s);
    EXPECT_GT(d->record->m_body->GetLinearVelocity().x, 0);
    EXPECT_EQ(s->record->m_body->GetLinearVelocity().x, 0);
    // A local impulse at the centre, turned with the body.
    FakeInstance* t = Bound(200, 0, 1);
    t->record->SetRotation(90);
    Call("physics_apply_local_impulse", {0, 0, 1, 0}, t);
    EXPECT_NEAR(t->record->m_body->GetLinearVelocity().x, 0, 1e-5f);
    EXPECT_GT(t->record->m_body->GetLinearVelocity().y, 0);
    Call("physics_apply_angular_impulse", {1}, d);
    EXPECT_GT(d->record->m_body->GetAngularVelocity(), 0);
    FakeInstance* none = Add(0, 0);
    Call("physics_apply_force", {0, 0, 1, 1}, none);
    EXPECT_EQ(LastError(), "The instance does not have an associated physics representation");
}

TEST_F(PhysicsBuiltinsTest, MassDataThatBox2DWouldRefuseIsLeftAlone)
{
    MakeWorld();
    FakeInstance* i = Bound(0, 0, 1);
    const float mass = i->record->m_body->GetMass();
    // Inertia 1 about a centre 10 m out is below m |c|^2.
    Call("physics_mass_properties", {5, 100, 0, 1}, i);
    EXPECT_FLOAT_EQ(i->record->m_body->GetMass(), mass);
    Call("physics_mass_properties", {5, 0, 0, 10}, i);
    EXPECT_FLOAT_EQ(i->record->m_body->GetMass(), 5);
    EXPECT_FLOAT_EQ(i->record->m_body->GetInertia(), 10);
}

TEST_F(PhysicsBuiltinsTest, RemovingAFixture)
{
    MakeWorld();
    FakeInstance* i = Bound(0, 0, 1, 3);
    EXPECT_EQ(Call("physics_remove_fixture", {double(i->id), 0}), 1);
    EXPECT_EQ(i->record->m_body->GetFixtureList(), nullptr);
    EXPECT_EQ(Call("physics_remove_fixture", {double(i->id), 0}), 0);
    EXPECT_EQ(Call("physics_remove_fixture", {99, 0}), -1);
    // The next bind continues the record's ids.
    EXPECT_EQ(Call("physics_fixture_bind", {double(Box(4, 4, 1)), double(i->id)}), 1);
}

TEST_F(PhysicsBuiltinsTest, OverlapTestsEveryChildOfAChain)
{
    MakeWorld();
    FakeInstance* self = Bound(0, 0, 1, 1);
    EXPECT_EQ(Call("physics_test_overlap", {0, 0, 0, -1}, self), 1);
    EXPECT_EQ(Call("physics_test_overlap", {500, 500, 0, -1}, self), 0);
    // A chain of three edges; the box touches its last edge only.
    const int32_t c = int32_t(Call("physics_fixture_create", {}));
    Call("physics_fixture_set_chain_shape", {double(c), 0});
    for (double x : {1000.0, 1100.0, 1200.0, 1300.0}) Call("physics_fixture_add_point", {double(c), x, 0});
    FakeInstance* wall = Add(0, 0, 2);
    Call("physics_fixture_bind", {double(c), double(wall->id)});
    EXPECT_EQ(Call("physics_test_overlap", {1250, 0, 0, 2}, self), 1);
    EXPECT_EQ(Call("physics_test_overlap", {1250, 100, 0, 2}, self), 0);
}

class PhysicsJointBuiltinsTest : public PhysicsBuiltinsTest {
protected:
    void SetUp() override
    {
        PhysicsBuiltinsTest::SetUp();
        CPhysicsWorld* w = MakeWorld();
        w->SetGravity(0, 0);
        m_a = Bound(0, 0, 0);
        m_b = Bound(100, 0, 1);
    }
    double A() const { return m_a->id; }
    double B() const { return m_b->id; }
    FakeInstance* m_a = nullptr;
    FakeInstance* m_b = nullptr;
};

TEST_F(PhysicsJointBuiltinsTest, EveryKindIsMadeAndReadBack)
{
    const double first = Call("physics_joint_distance_create", {A(), B(), 0, 0, 100, 0, 0});
    EXPECT_NEAR(Call("physics_joint_get_value", {first, 15}), 100, 1e-3);
    EXPECT_NEAR(Call("physics_joint_get_value", {first, 2}), 100, 1e-3);
    const double rope = Call("physics_joint_rope_create", {A(), B(), 0, 0, 100, 0, 150, 0});
    EXPECT_EQ(rope, first + 1);
    EXPECT_NEAR(Call("physics_joint_get_value", {rope, 22}), 150, 1e-3);
    EXPECT_EQ(PhysicsJoint_Find(int32_t(rope))->m_kind, kJointRope);
    const double rev = Call("physics_joint_revolute_create", {A(), B(), 50, 0, -30, 60, 1, 10, 2, 1, 0});
    EXPECT_NEAR(Call("physics_joint_get_value", {rev, 19}), -30, 1e-3);
    EXPECT_NEAR(Call("physics_joint_get_value", {rev, 20}), 60, 1e-3);
    EXPECT_EQ(Call("physics_joint_get_value", {rev, 21}), 1);
    EXPECT_NEAR(Call("physics_joint_get_value", {rev, 7}), 2, 1e-6);
    EXPECT_NEAR(Call("physics_joint_get_value", {rev, 10}), 10, 1e-6);
    const double pri = Call("physics_joint_prismatic_create", {A(), B(), 50, 0, 1, 0, -10, 10, 1, 5, 1, 1, 0});
    EXPECT_NEAR(Call("physics_joint_get_value", {pri, 14}), 5, 1e-6);
    const double pul = Call("physics_joint_pulley_create", {A(), B(), 0, -100, 100, -100, 0, 0, 0, 0, 1, 0});
    EXPECT_NEAR(Call("physics_joint_get_value", {pul, 15}), 100, 1e-3);
    EXPECT_NEAR(Call("physics_joint_get_value", {pul, 16}), 100, 1e-3);
    const double whe = Call("physics_joint_wheel_create", {A(), B(), 100, 0, 0, 1, 1, 20, 3, 4, 0.5, 0});
    EXPECT_NEAR(Call("physics_joint_get_value", {whe, 18}), 4, 1e-6);
    EXPECT_NEAR(Call("physics_joint_get_value", {whe, 17}), 0.5, 1e-6);
    const double weld = Call("physics_joint_weld_create", {A(), B(), 50, 0, 90, 2, 0.3, 0});
    EXPECT_NEAR(Call("physics_joint_get_value", {weld, 8}), -kPhysicsPi / 2, 1e-5);
    // Stiffness follows the stored frequency.
    auto* w = static_cast<b2WeldJoint*>(PhysicsJoint_Find(int32_t(weld))->m_joint);
    const float before = w->GetStiffness();
    EXPECT_GT(before, 0);
    Call("physics_joint_set_value", {weld, 18, 4});
    EXPECT_NEAR(w->GetStiffness(), before * 4, before * 1e-3);
    const double fri = Call("physics_joint_friction_create", {A(), B(), 50, 0, 3, 4, 0});
    EXPECT_NEAR(Call("physics_joint_get_value", {fri, 24}), 3, 1e-6);
    EXPECT_NEAR(Call("physics_joint_get_value", {fri, 23}), 4, 1e-6);
    // Kinds that do not apply give 0 and change nothing.
    EXPECT_EQ(Call("physics_joint_get_value", {first, 19}), 0);
    Call("physics_joint_enable_motor", {first, 1});
    Call("physics_joint_set_value", {first, 7, 9});
    EXPECT_EQ(Call("physics_joint_get_value", {first, 7}), 0);
}

TEST_F(PhysicsJointBuiltinsTest, ValuesBox2DWouldAbortOnAreMadeSafe)
{
    const double rev = Call("physics_joint_revolute_create", {A(), B(), 50, 0, 0, 0, 1, 0, 0, 0, 0});
    Call("physics_joint_set_value", {rev, 19, 45});
    EXPECT_NEAR(Call("physics_joint_get_value", {rev, 19}), 45, 1e-3);
    EXPECT_NEAR(Call("physics_joint_get_value", {rev, 20}), 45, 1e-3);  // raised to stay in order
    const double fri = Call("physics_joint_friction_create", {A(), B(), 50, 0, -3, 1, 0});
    EXPECT_EQ(Call("physics_joint_get_value", {fri, 24}), 0);
    Call("physics_joint_set_value", {fri, 23, -1});
    EXPECT_EQ(Call("physics_joint_get_value", {fri, 23}), 0);
    EXPECT_EQ(Call("physics_joint_pulley_create", {A(), B(), 0, -100, 100, -100, 0, 0, 0, 0, 0, 0}), -1);
    const double d = Call("physics_joint_distance_create", {A(), B(), 0, 0, 100, 0, 0});
    Call("physics_joint_set_value", {d, 15, 5});
    auto* dj = static_cast<b2DistanceJoint*>(PhysicsJoint_Find(int32_t(d))->m_joint);
    EXPECT_FLOAT_EQ(dj->GetMinLength(), 5);
    EXPECT_FLOAT_EQ(dj->GetMaxLength(), 5);
}

TEST_F(PhysicsJointBuiltinsTest, GearsAndTheirDeletion)
{
    FakeInstance* c = Bound(200, 0, 1);
    const double rev = Call("physics_joint_revolute_create", {A(), B(), 100, 0, 0, 0, 0, 0, 0, 0, 0});
    const double pri = Call("physics_joint_prismatic_create", {A(), double(c->id), 200, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    const double dist = Call("physics_joint_distance_create", {A(), B(), 0, 0, 100, 0, 0});
    EXPECT_EQ(Call("physics_joint_gear_create", {rev, dist, 1}), -1);
    const double gear = Call("physics_joint_gear_create", {rev, pri, 1});
    EXPECT_GT(gear, pri);
    Call("physics_joint_gear_create", {rev, 999, 1});
    EXPECT_EQ(LastError(), "A joint does not exist");
    // Deleting a geared joint takes the gear with it.
    Call("physics_joint_delete", {rev});
    EXPECT_EQ(PhysicsJoint_Find(int32_t(gear)), nullptr);
    EXPECT_EQ(Host().world->Box2D()->GetJointCount(), 2);
    // A destroyed body takes its joints out of the registry.
    Physics_DestroyRecord(AsInstance(c));
    EXPECT_EQ(PhysicsJoint_Find(int32_t(pri)), nullptr);
    Error_SetLast(nullptr);
    Call("physics_joint_get_value", {pri, 0});
    EXPECT_EQ(LastError(), "A joint does not exist");
    Call("physics_joint_delete", {pri});  // unknown: nothing
}

TEST_F(PhysicsJointBuiltinsTest, CreationReports)
{
    struct Case {
        double first, second;
        bool world;
        const char* text;
    };
    FakeInstance* bare = Add(0, 0);
    const Case cases[] = {
        {12345678, B(), true, "Unable to find instance: 12345678"},
        {A(), 7654321, true, "Unable to find instance: 7654321"},
        {A(), double(bare->id), true,
         "physics_joint_distance_create: An instance does not have an associated physics representation"},
        {A(), double(bare->id), false, "The current room does not have a physics world representation"},
    };
    for (const Case& c : cases) {
        CPhysicsWorld* keep = Host().world;
        if (!c.world) Host().world = nullptr;
        EXPECT_EQ(Call("physics_joint_distance_create", {c.first, c.second, 0, 0, 1, 0, 0}), -1);
        EXPECT_EQ(LastError(), c.text);
        Host().world = keep;
    }
}

}  // namespace
