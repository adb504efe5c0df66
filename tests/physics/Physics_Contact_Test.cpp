// Contacts recorded during a step and delivered as Collision events to both
// instances, with the points and normals read during the event.
#include <string>
#include <vector>

#include "Physics_Fake_Host.h"

using namespace physicstest;

namespace {

class PhysicsContactTest : public PhysicsTest {
protected:
    // A static ground 20 m wide at y = 10 m and a box resting on it; objects
    // 1 and 2 have collision events with each other.
    void Scene(int32_t updateSpeed)
    {
        CPhysicsWorld* w = MakeWorld(0.1f, updateSpeed);
        w->SetGravity(0, 10);
        Host().pairs = {{1, 2}};
        m_ground = Add(0, 100, 1);
        BindBox(m_ground, 10, 0.5f, 0);
        m_box = Add(0, 90, 2);
        BindBox(m_box, 0.5f, 0.5f, 1);
    }
    void Step() { Host().world->Update(60, false); }
    FakeInstance* m_ground = nullptr;
    FakeInstance* m_box = nullptr;
};

struct Reading {
    int32_t points = -1;
    float nx = 0, ny = 0;
    bool gotNormal = false, gotBeyond = true, gotNegative = true;
};
Reading g_reading;

void ReadContact(CInstance* self, CInstance*)
{
    CPhysicsWorld* w = Host().world;
    g_reading.points = w->GetCollisionPointCount(self);
    g_reading.gotNormal = w->GetCollisionNormal(self, 0, &g_reading.nx, &g_reading.ny);
    float x, y;
    g_reading.gotBeyond = w->GetCollisionPoint(self, g_reading.points, &x, &y);
    g_reading.gotNegative = w->GetCollisionPoint(self, -1, &x, &y);
}

TEST_F(PhysicsContactTest, ATouchingPairGetsOneEventEachPerStep)
{
    Scene(60);
    for (int i = 0; i < 5; ++i) Step();
    Host().events.clear();
    Host().onCollision = ReadContact;
    Host().world->Update(60, false);
    ASSERT_EQ(Host().events.size(), 2u);
    // Fixture A's instance first, then B's.
    EXPECT_NE(Host().events[0], Host().events[1]);
    EXPECT_EQ(g_reading.points, 2);
    EXPECT_TRUE(g_reading.gotNormal);
    EXPECT_NEAR(std::abs(g_reading.ny), 1.0f, 1e-4f);
    EXPECT_FALSE(g_reading.gotBeyond);
    EXPECT_FALSE(g_reading.gotNegative);
    // Outside the delivery nothing is readable.
    float x, y;
    EXPECT_EQ(Host().world->GetCollisionPointCount(AsInstance(m_box)), 0);
    EXPECT_FALSE(Host().world->GetCollisionNormal(AsInstance(m_box), 0, &x, &y));
    EXPECT_EQ(Host().world->Contacts().Count(), 0);
}

TEST_F(PhysicsContactTest, SubStepsAddManifoldsNotEvents)
{
    Scene(240);
    for (int i = 0; i < 5; ++i) Step();
    Host().events.clear();
    Host().onCollision = ReadContact;
    Host().world->Update(60, false);
    ASSERT_EQ(Host().events.size(), 2u);
    EXPECT_EQ(g_reading.points, 8);  // four manifolds of two points
}

TEST_F(PhysicsContactTest, MoreThanEightManifoldsAreDropped)
{
    Scene(60);
    PhysicsContactStack& stack = Host().world->Contacts();
    for (int i = 0; i < 5; ++i) Step();
    // The contact of the resting pair, recorded twelve times in one step.
    b2Contact* c = Host().world->Box2D()->GetContactList();
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 12; ++i) stack.AddContact(c);
    ASSERT_EQ(stack.Count(), 1);
    EXPECT_EQ(stack.Entry(0)->manifoldCount, 8);
    stack.Pop();
}

TEST_F(PhysicsContactTest, ObjectsWithoutPairsNeverTouch)
{
    Scene(60);
    Host().pairs.clear();
    FakeInstance* loner = Add(50, 50, 3);
    BindBox(loner, 0.5f, 0.5f, 1);
    const float y0 = loner->record->m_body->GetPosition().y;
    for (int i = 0; i < 120; ++i) Step();
    EXPECT_GT(loner->record->m_body->GetPosition().y, y0 + 5);  // fell through the ground
}

TEST_F(PhysicsContactTest, ASensorIsReportedOnceWhenEntered)
{
    CPhysicsWorld* w = MakeWorld();
    w->SetGravity(0, 0);
    Host().pairs = {{1, 2}};
    FakeInstance* zone = Add(0, 0, 1);
    CPhysicsFixture* d = PhysicsFixture_Create();
    d->SetBoxShape(2, 2);
    d->m_def.isSensor = true;
    w->CreateBody(d, AsInstance(zone), 0, 0);
    PhysicsFixture_Delete(d->m_id);
    FakeInstance* mover = Add(-40, 0, 2);
    BindBox(mover, 0.5f, 0.5f, 1);
    mover->record->m_body->SetLinearVelocity(b2Vec2(6, 0));
    int32_t withEvents = 0;
    for (int i = 0; i < 60; ++i) {
        Host().events.clear();
        w->Update(60, false);
        if (!Host().events.empty()) ++withEvents;
    }
    EXPECT_EQ(withEvents, 1);
}

void RemoveOwnFixture(CInstance* self, CInstance*)
{
    CPhysicsObject* r = AsFake(self)->record;
    b2Fixture* f = r->FindFixture(0);
    if (!f) return;
    Host().world->RemoveFixtureFromContacts(f);
    Physics_DestroyFixture(r->m_body, f);
    r->RemoveFixture(0);
    g_reading.points = Host().world->GetCollisionPointCount(self);
}

TEST_F(PhysicsContactTest, AFixtureRemovedDuringItsEventIsNotReadAgain)
{
    Scene(60);
    for (int i = 0; i < 5; ++i) Step();
    Host().events.clear();
    Host().onCollision = RemoveOwnFixture;
    g_reading = Reading();
    Host().world->Update(60, false);
    EXPECT_EQ(g_reading.points, 0);
    // Both events still ran.
    EXPECT_EQ(Host().events.size(), 2u);
}

void MarkGround(CInstance*, CInstance*)
{
    for (auto& f : Host().instances)
        if (f->object == 1) f->flags = kPhysicsInstanceMarked;
}

TEST_F(PhysicsContactTest, InstancesMarkedDuringDeliveryGetNoLaterEvents)
{
    Scene(60);
    FakeInstance* second = Add(50, 90, 2);
    BindBox(second, 0.5f, 0.5f, 1);
    for (int i = 0; i < 5; ++i) Step();
    Host().events.clear();
    Host().onCollision = MarkGround;
    Step();
    // The first pair's two events both run; the second pair then has a
    // marked instance and is skipped.
    EXPECT_EQ(Host().events.size(), 2u);
}

TEST(PhysicsContactStackTest, GrowsByTenAndMergesEitherOrder)
{
    b2World world(b2Vec2(0, 0));
    PhysicsContactStack stack;
    EXPECT_EQ(stack.Capacity(), 10);
    // 25 overlapping pairs of circles make 25 entries.
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    b2CircleShape circle;
    circle.m_radius = 1;
    for (int i = 0; i < 25; ++i) {
        bd.position.Set(float(i) * 10, 0);
        world.CreateBody(&bd)->CreateFixture(&circle, 1);
        bd.position.Set(float(i) * 10 + 0.5f, 0);
        world.CreateBody(&bd)->CreateFixture(&circle, 1);
    }
    world.Step(1.0f / 60, 1, 1);
    int32_t contacts = 0;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        stack.AddContact(c);
        stack.AddContact(c);
        ++contacts;
    }
    EXPECT_EQ(contacts, 25);
    EXPECT_EQ(stack.Count(), 25);
    EXPECT_EQ(stack.Capacity(), 30);
    // Last pushed comes out first; each holds its two records.
    b2Contact* last = world.GetContactList();
    while (last->GetNext()) last = last->GetNext();
    PhysicsContactEntry* top = stack.Pop();
    EXPECT_EQ(top->fixtureA, last->GetFixtureA());
    EXPECT_EQ(top->manifoldCount, 2);
    while (stack.Pop()) {
    }
    EXPECT_EQ(stack.Pop(), nullptr);
}

// A record keeps what its world manifold is made of as it was when the
// contact was recorded: points and normals read later (after the bodies
// moved on, in a later sub-step or at delivery) are those of that sub-step,
// record by record, also once the stack has emptied and its blocks of later
// records are handed out again.
TEST(PhysicsContactStackTest, RecordsGiveTheWorldManifoldsOfTheirTime)
{
    b2World world(b2Vec2(0, 0));
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    b2CircleShape circle;
    circle.m_radius = 1;
    std::vector<b2Body*> movers;
    for (int i = 0; i < 2; ++i) {
        bd.position.Set(float(i) * 10, 0);
        world.CreateBody(&bd)->CreateFixture(&circle, 1);
        bd.position.Set(float(i) * 10 + 0.5f, 0.25f);
        movers.push_back(world.CreateBody(&bd));
        movers.back()->CreateFixture(&circle, 1);
    }
    world.Step(1.0f / 60, 1, 1);
    PhysicsContactStack stack;
    auto same = [](const b2WorldManifold& x, const b2WorldManifold& y, int32_t points) {
        bool eq = x.normal == y.normal;
        for (int32_t j = 0; j < points; ++j)
            eq = eq && x.points[j] == y.points[j] && x.separations[j] == y.separations[j];
        return eq;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Three records of each pair, the movers shifted between them.
        std::vector<std::vector<b2WorldManifold>> expected(2);
        for (int r = 0; r < 3; ++r) {
            int pair = 0;
            for (b2Contact* c = world.GetContactList(); c; c = c->GetNext(), ++pair) {
                stack.AddContact(c);
                b2WorldManifold now;
                c->GetWorldManifold(&now);
                expected[size_t(pair)].push_back(now);
            }
            for (b2Body* m : movers)
                m->SetTransform(m->GetPosition() + b2Vec2(0.1f, 0.05f * float(r + 1)), 0.3f * float(r + round));
        }
        ASSERT_EQ(stack.Count(), 2);
        // The bodies have moved since: a manifold made now differs.
        b2WorldManifold late;
        world.GetContactList()->GetWorldManifold(&late);
        const int32_t points = world.GetContactList()->GetManifold()->pointCount;
        ASSERT_FALSE(same(late, expected[0][2], points));
        for (int pair = 1; pair >= 0; --pair) {
            PhysicsContactEntry* e = stack.Pop();
            ASSERT_EQ(e->manifoldCount, 3);
            for (int32_t k = 0; k < 3; ++k)
                EXPECT_TRUE(same(stack.Record(e, k).World(), expected[size_t(pair)][size_t(k)],
                                 stack.Record(e, k).manifold.pointCount))
                    << "pair " << pair << " record " << k;
        }
    }
}

}  // namespace
