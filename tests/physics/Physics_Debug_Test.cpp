// Debug drawing: the world through Box2D's debug drawing with the engine's
// flags, and one body with its fixtures and joints, in room pixels.
#include <string>
#include <vector>

#include "Physics_Fake_Host.h"
#include "physics/Physics_Builtins.h"
#include "physics/Physics_Debug.h"
#include "render/Draw_State.h"
#include "runtime/Function_Registry.h"
#include "support/Builtin_Call.h"

using builtincall::CallNumbers;
using namespace physicstest;

namespace {

std::vector<std::string>& Drawn()
{
    static std::vector<std::string> drawn;
    return drawn;
}
std::string P(float v) { return std::to_string(int(std::lround(v))); }
void Line(float x1, float y1, float x2, float y2)
{
    Drawn().push_back("line " + P(x1) + "," + P(y1) + " " + P(x2) + "," + P(y2));
}
void Triangle(float, float, float, float, float, float, bool outline)
{
    Drawn().push_back(outline ? "triangle outline" : "triangle");
}
void Ellipse(float x1, float y1, float x2, float y2, bool outline)
{
    Drawn().push_back(std::string(outline ? "ellipse outline " : "ellipse ") + P(x1) + "," + P(y1) + " " + P(x2) +
                      "," + P(y2));
}

class PhysicsDebugTest : public PhysicsTest {
protected:
    static void SetUpTestSuite()
    {
        int32_t id;
        if (!Function_Find("physics_world_create", &id)) Physics_RegisterBuiltins();
    }
    void SetUp() override
    {
        PhysicsTest::SetUp();
        m_draw = Physics_DrawHooks();
        static const PhysicsDrawHooks hooks{Line, Triangle, Ellipse};
        Physics_SetDrawHooks(&hooks);
        Drawn().clear();
    }
    void TearDown() override
    {
        Physics_SetDrawHooks(m_draw);
        PhysicsTest::TearDown();
    }
    const PhysicsDrawHooks* m_draw = nullptr;
};

TEST_F(PhysicsDebugTest, FlagsMapToBox2DsBits)
{
    EXPECT_EQ(Physics_DebugFlags(1 | 2), uint32_t(b2Draw::e_shapeBit | b2Draw::e_jointBit));
    EXPECT_EQ(Physics_DebugFlags(4 | 8 | 64),
              uint32_t(b2Draw::e_centerOfMassBit | b2Draw::e_aabbBit | b2Draw::e_pairBit));
    EXPECT_EQ(Physics_DebugFlags(16 | 32), 0u);
}

TEST_F(PhysicsDebugTest, TheWorldDrawsSolidShapesAndJointsOnlyWhenAsked)
{
    MakeWorld(0.1f);
    FakeInstance* a = Add(100, 100);
    BindBox(a, 1, 1, 1);
    CallNumbers("physics_world_draw_debug", {16});
    EXPECT_TRUE(Drawn().empty());
    Draw_SetColour(0x123456);
    CallNumbers("physics_world_draw_debug", {1 | 2});
    ASSERT_EQ(Drawn().size(), 2u);  // a box: two filled triangles
    EXPECT_EQ(Drawn()[0], "triangle");
    // The library's colour stays the current draw colour.
    EXPECT_NE(Draw_GetColour() & 0xFFFFFF, 0x123456u);
}

TEST_F(PhysicsDebugTest, ABodyDrawsItsCircleAroundItsPositionAndItsJoints)
{
    MakeWorld(0.1f);
    FakeInstance* a = Add(100, 100);
    CPhysicsFixture* d = PhysicsFixture_Create();
    d->SetCircleShape(1);
    static_cast<b2CircleShape*>(const_cast<b2Shape*>(d->m_def.shape))->m_p.Set(5, 0);  // off the body's origin
    d->m_def.density = 1;
    Host().world->CreateBody(d, AsInstance(a), 0, 0);
    FakeInstance* b = Add(200, 100);
    BindBox(b, 1, 1, 1);
    b2RevoluteJointDef j;
    j.Initialize(a->record->m_body, b->record->m_body, b2Vec2(15, 10));
    PhysicsJoint_Register(Host().world, j, kJointRevolute);
    CallNumbers("physics_draw_debug", {}, AsInstance(a));
    const std::vector<std::string> expected = {"ellipse outline 90,90 110,110", "line 148,98 152,102",
                                               "line 148,102 152,98"};
    EXPECT_EQ(Drawn(), expected);
    // Without a record nothing is drawn.
    Drawn().clear();
    CallNumbers("physics_draw_debug", {}, AsInstance(Add(0, 0)));
    EXPECT_TRUE(Drawn().empty());
}

}  // namespace
