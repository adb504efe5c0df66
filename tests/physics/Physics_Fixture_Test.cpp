// Fixture definitions and their shapes, the guards that keep Box2D's aborting
// checks from firing, and bodies made from definitions.
#include "Physics_Fake_Host.h"

using namespace physicstest;

namespace {

class PhysicsFixtureTest : public PhysicsTest {};

TEST_F(PhysicsFixtureTest, IdsStartAboveTheLastAndAreNeverReused)
{
    CPhysicsFixture* a = PhysicsFixture_Create();
    CPhysicsFixture* b = PhysicsFixture_Create();
    EXPECT_EQ(b->m_id, a->m_id + 1);
    EXPECT_EQ(PhysicsFixture_Find(a->m_id), a);
    const int32_t deleted = b->m_id;
    EXPECT_TRUE(PhysicsFixture_Delete(deleted));
    EXPECT_FALSE(PhysicsFixture_Delete(deleted));
    EXPECT_EQ(PhysicsFixture_Find(deleted), nullptr);
    EXPECT_EQ(PhysicsFixture_Create()->m_id, deleted + 1);
    // Defaults of a new definition.
    EXPECT_FLOAT_EQ(a->m_def.friction, 0.2f);
    EXPECT_TRUE(a->m_awake);
    EXPECT_EQ(a->m_def.shape, nullptr);
}

TEST_F(PhysicsFixtureTest, ABoxIsAPolygonOfItsHalfExtents)
{
    CPhysicsFixture* f = PhysicsFixture_Create();
    f->SetBoxShape(1.6f, 0.8f);
    ASSERT_EQ(f->m_def.shape->GetType(), b2Shape::e_polygon);
    b2AABB box;
    f->m_def.shape->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
    // Box2D's box includes the polygon's skin of 0.01 m on each side.
    EXPECT_NEAR(b2_polygonRadius, 0.01f, 1e-6f);
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 3.2f + 0.02f, 1e-5f);
    EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 1.6f + 0.02f, 1e-5f);
    // A box without extent would abort Box2D: its 1 x 1 m box comes instead.
    f->SetBoxShape(0, 0.5f);
    f->m_def.shape->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 1.0f + 0.02f, 1e-5f);
}

TEST_F(PhysicsFixtureTest, PolygonPointsMustStayConvexAndClockwise)
{
    struct Case {
        std::vector<PhysicsPoint2> points;
        int32_t firstRefused;  // -1: all taken
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, -1},
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 2},
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}}, 8},  // a ninth point
    };
    for (const Case& c : cases) {
        CPhysicsFixture* f = PhysicsFixture_Create();
        f->SetPolygonShape();
        int32_t refused = -1;
        for (size_t i = 0; i < c.points.size() && refused < 0; ++i)
            if (!f->AddPoint(c.points[i].x, c.points[i].y)) refused = int32_t(i);
        EXPECT_EQ(refused, c.firstRefused);
    }
    EXPECT_FALSE(ScriptErrors().empty());
    EXPECT_NE(ScriptErrors().front().find("is concave or ordered anti-clockwise"), std::string::npos);
}

TEST_F(PhysicsFixtureTest, ChainStorageGrowsByHalf)
{
    CPhysicsFixture* f = PhysicsFixture_Create();
    f->SetChainShape(false);
    EXPECT_EQ(f->m_pointCapacity, 8);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(f->AddPoint(float(i), 0));
    EXPECT_EQ(f->m_pointCapacity, 12);
    for (int i = 9; i < 13; ++i) f->AddPoint(float(i), 0);
    EXPECT_EQ(f->m_pointCapacity, 18);
    // A new shape starts from an empty list.
    f->SetPolygonShape();
    EXPECT_EQ(f->m_pointCount, 0);
    EXPECT_FALSE(PhysicsFixture_Create()->AddPoint(0, 0));  // no shape takes no point
}

TEST_F(PhysicsFixtureTest, DegeneratePolygonsAndChainsNeverReachBox2D)
{
    MakeWorld();
    // Three points on a line: Box2D's 1 x 1 m box instead of its abort.
    CPhysicsFixture* line = PhysicsFixture_Create();
    line->SetPolygonShape();
    line->AddPoint(0, 0);
    line->AddPoint(1, 0);
    line->AddPoint(2, 0);
    FakeInstance* a = Add(0, 0);
    EXPECT_EQ(Host().world->CreateBody(line, AsInstance(a), 0, 0), 0);
    const auto* poly = static_cast<const b2PolygonShape*>(a->record->m_body->GetFixtureList()->GetShape());
    EXPECT_EQ(poly->m_count, 4);
    // A chain whose points all fall together makes nothing.
    CPhysicsFixture* chain = PhysicsFixture_Create();
    chain->SetChainShape(false);
    chain->AddPoint(1, 1);
    chain->AddPoint(1, 1.001f);
    FakeInstance* b = Add(0, 0);
    EXPECT_EQ(Host().world->CreateBody(chain, AsInstance(b), 0, 0), -1);
    EXPECT_EQ(b->record, nullptr);
}

TEST_F(PhysicsFixtureTest, AChainIsTwoSidedAsTwinChains)
{
    CPhysicsWorld* w = MakeWorld();
    Host().pairs = {{0, 0}};
    CPhysicsFixture* chain = PhysicsFixture_Create();
    chain->SetChainShape(false);
    chain->AddPoint(-10, 0);
    chain->AddPoint(0, 0);
    chain->AddPoint(10, 0);
    FakeInstance* ground = Add(0, 0);
    EXPECT_EQ(w->CreateBody(chain, AsInstance(ground), 0, 0), 0);
    b2Fixture* first = ground->record->FindFixture(0);
    ASSERT_NE(Physics_FixtureData(first)->twin, nullptr);
    EXPECT_EQ(ground->record->m_body->GetFixtureList()->GetNext() != nullptr, true);
    // Balls falling onto either side are stopped.
    FakeInstance* above = Add(5, -20);
    FakeInstance* below = Add(5, 20);
    BindCircle(above, 0.5f, 1);
    BindCircle(below, 0.5f, 1);
    below->record->m_body->SetLinearVelocity(b2Vec2(0, -20));
    w->SetGravity(0, 0);
    above->record->m_body->SetLinearVelocity(b2Vec2(0, 20));
    for (int i = 0; i < 60; ++i) w->Update(60, false);
    EXPECT_LT(above->record->m_body->GetPosition().y, 0);
    EXPECT_GT(below->record->m_body->GetPosition().y, 0);
}

TEST_F(PhysicsFixtureTest, BodyTypeComesFromTheFirstFixture)
{
    MakeWorld();
    FakeInstance* f = Add(0, 0);
    EXPECT_EQ(BindBox(f, 1, 1, 0), 0);
    EXPECT_EQ(f->record->m_body->GetType(), b2_staticBody);
    EXPECT_EQ(BindBox(f, 1, 1, 1), 1);
    EXPECT_EQ(f->record->m_body->GetType(), b2_staticBody);
    // Velocity on a static body makes it kinematic and moving.
    f->record->SetLinearVelocity(5, 0);
    EXPECT_EQ(f->record->m_body->GetType(), b2_kinematicBody);
    EXPECT_FLOAT_EQ(f->record->m_body->GetLinearVelocity().x, 5);
}

TEST_F(PhysicsFixtureTest, BindingWithoutAShapeIsRefused)
{
    MakeWorld();
    Error_SetHeadless(true);
    CPhysicsFixture* d = PhysicsFixture_Create();
    FakeInstance* f = Add(0, 0, 7);
    EXPECT_EQ(Host().world->CreateBody(d, AsInstance(f), 0, 0), -1);
    EXPECT_NE(LastError().find("No fixture shape data present for obj7"), std::string::npos);
    EXPECT_EQ(f->record, nullptr);
}

}  // namespace
