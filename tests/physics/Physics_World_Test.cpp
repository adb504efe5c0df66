// The physics world: collision categories and our 32-bit filter rule, the
// sub-stepped step with its write-back, pausing, destruction before a step,
// and the teardown that takes its records and joints with it.
#include <cmath>

#include "Physics_Fake_Host.h"

using namespace physicstest;

namespace {

TEST(PhysicsFilterTest, GroupsDecideThenBothMasks)
{
    struct Case {
        PhysicsFixtureData a, b;
        bool touch;
    };
    const Case cases[] = {
        {{1, 2, 0}, {2, 1, 0}, true},    // each mask holds the other's bit
        {{1, 2, 0}, {2, 0, 0}, false},   // one-sided masks never touch
        {{1, 0, 3}, {2, 0, 3}, true},    // a shared positive group overrides the masks
        {{1, 2, -3}, {2, 1, -3}, false}, // a shared negative group never touches
        {{1, 2, -3}, {2, 1, -4}, true},  // different groups fall back to the masks
        {{1u << 31, 1u << 20, 0}, {1u << 20, 1u << 31, 0}, true},  // bits above 16 count
        {{0, 0, 0}, {1, 0xFFFFFFFF, 0}, false},                     // no category touches nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Physics_ShouldCollide(c.a, c.b), c.touch);
        EXPECT_EQ(Physics_ShouldCollide(c.b, c.a), c.touch);
    }
}

class PhysicsWorldTest : public PhysicsTest {
protected:
    // Two dynamic boxes 10 m apart joined by a revolute joint; its id.
    int32_t JoinedPair(FakeInstance** a, FakeInstance** b)
    {
        *a = Add(0, 0);
        *b = Add(100, 0);
        BindBox(*a, 1, 1, 1);
        BindBox(*b, 1, 1, 1);
        b2RevoluteJointDef d;
        d.Initialize((*a)->record->m_body, (*b)->record->m_body, b2Vec2(5, 0));
        return PhysicsJoint_Register(Host().world, d, kJointRevolute)->m_id;
    }
};

TEST_F(PhysicsWorldTest, CategoriesFollowTheCollisionPairs)
{
    CPhysicsWorld* w = MakeWorld();
    Host().pairs = {{1, 2}, {3, 3}};
    const int32_t c1 = w->CategoryForObject(1);
    const int32_t c2 = w->CategoryForObject(2);
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(c2, 1);
    EXPECT_EQ(w->Category(c1).mask, 2u);
    EXPECT_EQ(w->Category(c2).mask, 1u);
    // An object paired with itself is its own partner.
    const int32_t c3 = w->CategoryForObject(3);
    EXPECT_EQ(w->Category(c3).mask, w->Category(c3).bit);
    // No pair, no category.
    EXPECT_EQ(w->CategoryForObject(4), -1);
    // Asking again finds the same entry.
    EXPECT_EQ(w->CategoryForObject(1), c1);
}

TEST_F(PhysicsWorldTest, ChildrenWithTheParentsPairsShareItsCategory)
{
    CPhysicsWorld* w = MakeWorld();
    // Parent 10 collides with 20; children 11 and 12 inherit the event.
    Host().parents = {{11, 10}, {12, 10}};
    Host().pairs = {{10, 20}, {11, 20}, {12, 20}};
    const int32_t a = w->CategoryForObject(11);
    EXPECT_EQ(a, w->CategoryForObject(12));
    EXPECT_EQ(w->Category(a).object, 10);
    // A child with a pair of its own keeps a category of its own.
    Host().pairs.push_back({13, 21});
    Host().parents[13] = 10;
    Host().pairs.push_back({13, 20});
    EXPECT_EQ(w->Category(w->CategoryForObject(13)).object, 13);
}

TEST_F(PhysicsWorldTest, TheThirtyThirdCategoryIsReportedAndTouchesNothing)
{
    CPhysicsWorld* w = MakeWorld();
    for (int32_t o = 0; o < 33; ++o) Host().pairs.push_back({o, 40});
    for (int32_t o = 0; o < 32; ++o) EXPECT_EQ(w->CategoryForObject(o), o);
    EXPECT_EQ(w->CategoryForObject(32), -1);
    EXPECT_NE(LastError().find("Unable to assign a collision category for object obj32."), std::string::npos);
    FakeInstance* f = Add(0, 0, 32);
    BindBox(f, 1, 1, 1);
    const PhysicsFixtureData* d = Physics_FixtureData(f->record->m_body->GetFixtureList());
    EXPECT_EQ(d->category, 0u);
    EXPECT_EQ(d->mask, 0u);
}

TEST_F(PhysicsWorldTest, FiltersAreRefreshedAsMasksGrow)
{
    CPhysicsWorld* w = MakeWorld();
    Host().pairs = {{1, 2}};
    FakeInstance* a = Add(0, 0, 1);
    BindBox(a, 1, 1, 1);
    // Object 2 has no category yet: a's mask is still empty.
    EXPECT_EQ(Physics_FixtureData(a->record->m_body->GetFixtureList())->mask, 0u);
    FakeInstance* b = Add(0, 0, 2);
    BindBox(b, 1, 1, 1);
    EXPECT_EQ(Physics_FixtureData(a->record->m_body->GetFixtureList())->mask, 2u);
    EXPECT_EQ(Physics_FixtureData(b->record->m_body->GetFixtureList())->mask, 1u);
    (void)w;
}

TEST_F(PhysicsWorldTest, EachStepAdvancesOneFrameInSubSteps)
{
    struct Case {
        int32_t updateSpeed, fps;
    };
    // The simulated time is 1 / fps whatever the update speed.
    for (const Case c : {Case{60, 60}, Case{60, 30}, Case{100, 60}, Case{30, 60}, Case{240, 60}}) {
        CPhysicsWorld* w = MakeWorld(0.1f, c.updateSpeed);
        w->SetGravity(0, 10);
        FakeInstance* f = Add(0, 0);
        BindBox(f, 1, 1, 1);
        w->Update(c.fps, false);
        EXPECT_NEAR(f->record->m_body->GetLinearVelocity().y, 10.0f / float(c.fps), 1e-4f) << c.updateSpeed;
        Physics_DestroyRecord(AsInstance(f));
    }
}

TEST_F(PhysicsWorldTest, NoFramesOrAPauseLeaveEverythingStill)
{
    CPhysicsWorld* w = MakeWorld();
    FakeInstance* f = Add(50, 50);
    BindBox(f, 1, 1, 1);
    w->Update(0, false);
    EXPECT_FLOAT_EQ(f->record->m_body->GetLinearVelocity().y, 0);
    w->m_paused = true;
    f->hasPath = true;
    w->Update(60, true);
    EXPECT_FLOAT_EQ(f->record->m_body->GetLinearVelocity().y, 0);
    // The path update still runs while paused.
    EXPECT_EQ(f->pathSteps, 1);
    w->m_paused = false;
    w->Update(60, false);
    EXPECT_GT(f->record->m_body->GetLinearVelocity().y, 0);
}

TEST_F(PhysicsWorldTest, WriteBackAddsTheTurnedOffset)
{
    CPhysicsWorld* w = MakeWorld();
    w->SetGravity(0, 0);
    FakeInstance* f = Add(100, 200);
    f->angle = 90;
    BindBox(f, 1, 1, 1, 10, 0);
    // The body's origin lies the turned offset away from the instance.
    const b2Vec2 p = f->record->m_body->GetPosition();
    EXPECT_NEAR(p.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.y, 21.0f, 1e-4f);
    EXPECT_NEAR(f->record->m_body->GetAngle(), -kPhysicsPi / 2, 1e-6f);
    w->Update(60, false);
    EXPECT_NEAR(f->x, 100, 1e-3f);
    EXPECT_NEAR(f->y, 200, 1e-3f);
    EXPECT_NEAR(f->angle, 90, 1e-3f);
}

TEST_F(PhysicsWorldTest, GravityWakesSleepingBodiesOnlyWhenNotZero)
{
    CPhysicsWorld* w = MakeWorld();
    FakeInstance* f = Add(0, 0);
    BindBox(f, 1, 1, 1);
    b2Body* b = f->record->m_body;
    b->SetAwake(false);
    w->SetGravity(0, 0);
    EXPECT_FALSE(b->IsAwake());
    w->SetGravity(1, 0);
    EXPECT_TRUE(b->IsAwake());
}

TEST_F(PhysicsWorldTest, MarkedInstancesLoseTheirBodiesBeforeTheStep)
{
    CPhysicsWorld* w = MakeWorld();
    FakeInstance *a, *b;
    const int32_t joint = JoinedPair(&a, &b);
    a->flags = kPhysicsInstanceMarked;
    w->Update(60, false);
    EXPECT_EQ(a->record, nullptr);
    EXPECT_EQ(PhysicsJoint_Find(joint), nullptr);
    EXPECT_EQ(w->Box2D()->GetBodyCount(), 1);
    EXPECT_EQ(w->Box2D()->GetJointCount(), 0);
}

TEST_F(PhysicsWorldTest, TeardownUnlinksRecordsAndDeletesItsJoints)
{
    CPhysicsWorld* w = MakeWorld();
    FakeInstance *a, *b;
    const int32_t joint = JoinedPair(&a, &b);
    // A world that is not the current room's is torn down just the same.
    Host().world = nullptr;
    delete w;
    EXPECT_EQ(a->record, nullptr);
    EXPECT_EQ(b->record, nullptr);
    EXPECT_EQ(PhysicsJoint_Find(joint), nullptr);
    // Ids go on after the world has gone.
    CPhysicsWorld* next = MakeWorld();
    FakeInstance* c = Add(0, 0);
    FakeInstance* e = Add(10, 0);
    BindBox(c, 1, 1, 1);
    BindBox(e, 1, 1, 1);
    b2WeldJointDef weld;
    weld.Initialize(c->record->m_body, e->record->m_body, b2Vec2(0, 0));
    EXPECT_EQ(PhysicsJoint_Register(next, weld, kJointWeld)->m_id, joint + 1);
}

TEST_F(PhysicsWorldTest, ACopyKeepsSettingsAndGravityOnly)
{
    CPhysicsWorld* w = MakeWorld(0.05f, 90);
    w->m_iterations = 4;
    w->SetGravity(1, 2);
    FakeInstance* f = Add(0, 0);
    BindBox(f, 1, 1, 1);
    CPhysicsWorld copy(*w);
    EXPECT_FLOAT_EQ(copy.m_scale, 0.05f);
    EXPECT_EQ(copy.m_updateSpeed, 90);
    EXPECT_EQ(copy.m_iterations, 4);
    EXPECT_EQ(copy.Box2D()->GetGravity(), b2Vec2(1, 2));
    EXPECT_EQ(copy.Box2D()->GetBodyCount(), 0);
    EXPECT_FALSE(copy.m_paused);
}

TEST_F(PhysicsWorldTest, KinematicBodiesOnPathsFollowTheirInstances)
{
    CPhysicsWorld* w = MakeWorld();
    FakeInstance* k = Add(10, 10);
    CPhysicsFixture* d = PhysicsFixture_Create();
    d->SetBoxShape(1, 1);
    d->m_kinematic = true;
    w->CreateBody(d, AsInstance(k), 0, 0);
    PhysicsFixture_Delete(d->m_id);
    k->hasPath = true;
    w->Update(60, true);
    EXPECT_NEAR(k->record->m_body->GetPosition().x, 1.1f, 1e-5f);
    EXPECT_NEAR(k->x, 11, 1e-3f);
}

}  // namespace
