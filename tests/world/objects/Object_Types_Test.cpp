// Object types from the object chunk: fields, inheritance, Collision events
// widened to descendants, the refusals of a damaged chunk and of a parent
// cycle; event dispatch and the per-event object lists.
#include <gtest/gtest.h>

#include "support/World_Support.h"
#include "runtime/Script_Error.h"
#include "world/Object_Names.h"

using namespace world_test;

namespace {

struct ObjectTypesTest : WorldTest {
    bool Load(const std::vector<ObjectDef>& defs, std::vector<uint32_t>* records = nullptr)
    {
        Image& im = image;
        std::vector<uint32_t> recs;
        for (const ObjectDef& d : defs) recs.push_back(d.name ? WriteObject(im, d) : 0);
        if (records) *records = recs;
        return Object_Load(WriteObjectChunk(im, recs));
    }
    Image image;
};

TEST_F(ObjectTypesTest, RecordFieldsNamesAndEmptyEntries)
{
    ObjectDef a{"obj_wall"};
    a.solid = true;
    a.visible = false;
    a.depth = -20;
    a.sprite = 0x80000003;  // the marker bit is taken out of the index
    a.mask = 7;
    ObjectDef empty{nullptr};
    ObjectDef b{"obj_Player"};
    b.persistent = true;
    ASSERT_TRUE(Load({a, empty, b})) << Loader_FailureText();
    EXPECT_EQ(g_ObjectCount, 3);
    CObject* wall = Object_FindByIndex(0);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->m_flags, OBJECT_TYPE_SOLID | OBJECT_TYPE_COLLISIONS | OBJECT_TYPE_COLLISIONS_RESOLVED);
    EXPECT_EQ(wall->m_depth, -20);
    EXPECT_EQ(wall->m_spriteIndex, 3);
    EXPECT_EQ(g_ObjectSpriteMarker, 0x80000000u);
    EXPECT_EQ(wall->m_maskIndex, 7);
    EXPECT_FLOAT_EQ(wall->m_friction, 0.2f);
    EXPECT_FALSE(Object_Exists(1));
    EXPECT_STREQ(Object_GetName(1), "<undefined>");
    EXPECT_TRUE(Object_FindByIndex(2)->m_flags & OBJECT_TYPE_PERSISTENT);
    EXPECT_EQ(Object_Find("obj_Player"), 2);
    EXPECT_EQ(Object_Find("obj_player"), -1);  // case matters
    EXPECT_EQ(Object_Find("nothing"), -1);
    // object_add after the chunk's entries.
    EXPECT_EQ(Object_Add(), 3);
    EXPECT_EQ(Object_Add(), 4);
    EXPECT_STREQ(Object_GetName(4), "__newobject4");
    EXPECT_EQ(Object_FindByIndex(4)->m_flags, OBJECT_TYPE_RESET_FLAGS);
    EXPECT_TRUE(Object_Delete(3));
    EXPECT_FALSE(Object_Exists(3));
    EXPECT_EQ(g_ObjectCount, 5);
}

TEST_F(ObjectTypesTest, OlderFormatsReadThePhysicsBlockWhereItIs)
{
    // Version 8: the points follow at offset 68, friction and awake are defaults.
    g_GameHeader.formatVersion = 8;
    Image& im = image;
    const uint32_t action = im.Here();
    for (int i = 0; i < 8; ++i) im.Put(0);
    im.Put(0);
    const uint32_t ev = im.Words({2, 1, action});
    const uint32_t list = im.List({ev});
    const uint32_t rec = im.Words({0, 0xFFFFFFFF, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 1, 0, 2});
    im.PutF(0.5f);
    im.PutF(0.1f);
    im.Words({0});
    im.PutF(0);
    im.PutF(0);
    im.Put(1);  // one point
    im.PutF(3);
    im.PutF(4);
    im.Words({1, list});  // one event type... 
    // ...of which only type 0 exists: the list holds sub-type 2.
    ASSERT_TRUE(Object_Load(WriteObjectChunk(im, {rec}))) << Loader_FailureText();
    CObject* o = Object_FindByIndex(0);
    EXPECT_TRUE(o->m_usesPhysics);
    EXPECT_EQ(o->m_physicsShape, 2);
    EXPECT_FLOAT_EQ(o->m_density, 0.5f);
    ASSERT_EQ(o->m_physicsPointCount, 1);
    EXPECT_FLOAT_EQ(o->m_physicsPoints[0].x, 3);
    EXPECT_FLOAT_EQ(o->m_physicsPoints[0].y, 4);
    EXPECT_FLOAT_EQ(o->m_friction, 0.2f);
    EXPECT_TRUE(o->m_awake);
    EXPECT_NE(o->FindEvent(0, 2), nullptr);
}

TEST_F(ObjectTypesTest, InheritanceNearestAncestorWinsAndOwnEventsStay)
{
    // A (0) defines Create, Step and Destroy; B (1) child of A defines Destroy;
    // C (2) child of B defines Step.
    ObjectDef a{"A"};
    a.events = {{0, 0, 0}, {3, 0, 0}, {1, 0, 0}};
    ObjectDef b{"B", 0};
    b.events = {{1, 0, 0}};
    ObjectDef c{"C", 1};
    c.events = {{3, 0, 0}};
    ASSERT_TRUE(Load({a, b, c})) << Loader_FailureText();
    CObject* C = Object_FindByIndex(2);
    EXPECT_EQ(C->FindEvent(3, 0)->m_owner, 2);
    EXPECT_EQ(C->FindEvent(1, 0)->m_owner, 1);
    EXPECT_EQ(C->FindEvent(0, 0)->m_owner, 0);
    EXPECT_EQ(C->FindOwnEvent(0, 0), nullptr);
    EXPECT_TRUE(C->IsDescendantOf(0));
    EXPECT_FALSE(C->IsDescendantOf(2));
    EXPECT_FALSE(Object_FindByIndex(0)->IsDescendantOf(2));
    // The event object while an inherited event runs is the owner.
    CInstance* inst = new CInstance(0, 0, 100001, 2, true);
    PerformEventInstance(inst, inst, 0, 0);
    PerformEventInstance(inst, inst, 3, 0);
    PerformEventInstance(inst, inst, 1, 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:0/0@0", "100001:3/0@2", "100001:1/0@1"}));
    // Instance lists: own list and every ancestor's descendants list.
    EXPECT_EQ(C->m_instances.count, 1);
    EXPECT_EQ(Object_FindByIndex(0)->m_instancesRecursive.count, 1);
    EXPECT_EQ(Object_FindByIndex(0)->m_instances.count, 0);
    delete inst;
    EXPECT_EQ(Object_FindByIndex(0)->m_instancesRecursive.count, 0);
    // Inherited events can be taken out again (before a parent change).
    C->RemoveInheritedEvents();
    EXPECT_EQ(C->m_events.m_count, 1);
    EXPECT_NE(C->FindEvent(3, 0), nullptr);
}

TEST_F(ObjectTypesTest, CollisionEventsAnswerDescendantsOfTheOtherObject)
{
    // X (0) collides with P (1); P's children Q (2) and R (3); R's child S (4).
    ObjectDef x{"X"};
    x.events = {{4, 1, 0}};
    ObjectDef p{"P"}, q{"Q", 1}, r{"R", 1}, s{"S", 3};
    ASSERT_TRUE(Load({x, p, q, r, s})) << Loader_FailureText();
    CObject* X = Object_FindByIndex(0);
    CEvent* withP = X->FindEvent(4, 1);
    for (int other : {2, 3, 4}) EXPECT_EQ(X->FindEvent(4, other), withP) << other;

    // With an own Collision event on R, R and S keep X's own event for R.
    EndAll();
    image = Image();
    x.events = {{4, 1, 0}, {4, 3, 0}};
    ASSERT_TRUE(Load({x, p, q, r, s})) << Loader_FailureText();
    X = Object_FindByIndex(0);
    EXPECT_EQ(X->FindEvent(4, 2), X->FindEvent(4, 1));
    EXPECT_NE(X->FindEvent(4, 3), X->FindEvent(4, 1));
    EXPECT_EQ(X->FindEvent(4, 4), X->FindEvent(4, 3));
    // A child of X inherits X's Collision events.
    EXPECT_EQ(X->m_flags & OBJECT_TYPE_COLLISIONS_RESOLVED, OBJECT_TYPE_COLLISIONS_RESOLVED);
}

TEST_F(ObjectTypesTest, AParentCycleIsRefusedNamingTheObject)
{
    ObjectDef a{"obj_a", 2}, b{"obj_b", 0}, c{"obj_c", 1};
    a.events = {{3, 0, 0}};
    std::vector<uint32_t> recs;
    EXPECT_FALSE(Load({a, b, c}, &recs));
    ASSERT_TRUE(Loader_Failed());
    const std::string text = Loader_FailureText();
    EXPECT_NE(text.find("chunk OBJT"), std::string::npos) << text;
    EXPECT_NE(text.find("object record 0 (obj_a)"), std::string::npos) << text;
    EXPECT_NE(text.find("parent chain"), std::string::npos) << text;
    EXPECT_NE(text.find("offset " + std::to_string(recs[0])), std::string::npos) << text;
    // Every walk up the chains ends.
    EXPECT_FALSE(Object_FindByIndex(1)->IsDescendantOf(99));
    EXPECT_FALSE(Object_IsA(1, 99));
    // An object that is its own parent.
    EndAll();
    image = Image();
    Loader_ClearFailure();
    ObjectDef self{"obj_self", 0};
    EXPECT_FALSE(Load({self}));
    EXPECT_NE(std::string(Loader_FailureText()).find("obj_self"), std::string::npos);
}

TEST_F(ObjectTypesTest, DamagedChunksStopTheLoadNamingChunkRecordAndOffset)
{
    struct Case {
        const char* what;
        void (*damage)(Image& im, uint32_t rec, uint32_t chunk);
        const char* expect;
    };
    const Case cases[] = {
        {"entry count larger than the chunk", [](Image& im, uint32_t, uint32_t chunk) { im.Patch(chunk, 1000); },
         "count 1000 is larger than the chunk can hold"},
        {"record outside the file",
         [](Image& im, uint32_t, uint32_t chunk) { im.Patch(chunk + 4, 0x7FFFFFF0); },
         "object record 0: the record runs past the end of the file"},
        {"event type count past the file",
         [](Image& im, uint32_t rec, uint32_t) { im.Patch(rec + 80, 0x10000000); },
         "object record 0: the event type count runs past the file"},
        {"name outside the file", [](Image& im, uint32_t rec, uint32_t) { im.Patch(rec, 0x7FFFFFF0); },
         "object record 0: the name lies outside the file"},
        {"physics points past the file", [](Image& im, uint32_t rec, uint32_t) { im.Patch(rec + 64, 0x1000000); },
         "object record 0: the physics point count runs past the end of the file"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EndAll();
        Loader_ClearFailure();
        Image im;
        ObjectDef d{"obj"};
        d.events = {{3, 0, 0}};
        const uint32_t rec = WriteObject(im, d);
        const uint32_t chunk = im.Here();
        im.List({rec});
        k.damage(im, rec, chunk);
        EXPECT_FALSE(Object_Load(im.Chunk("OBJT", chunk)));
        const std::string text = Loader_FailureText();
        EXPECT_NE(text.find("chunk OBJT at offset"), std::string::npos) << text;
        EXPECT_NE(text.find(k.expect), std::string::npos) << text;
    }
}

// ---------------------------------------------------------------- dispatch

int g_depthSeen = 0;
std::vector<int> g_typesAfter;
void Recurse(CInstance* self, CInstance*)
{
    ++g_depthSeen;
    const int type = g_CurrentEventState.eventType;
    PerformEventInstance(self, self, 7, 10);  // user event 0: itself
    g_typesAfter.push_back(g_CurrentEventState.eventType * 100 + g_CurrentEventState.eventNumber);
    (void)type;
}

TEST_F(ObjectTypesTest, NestingStopsAtThirtyTwoWithAFatalReport)
{
    const int32_t recurse = code.Add("lxs_recurse", Recurse);
    code.Install();
    ObjectDef a{"obj_deep"};
    a.events = {{7, 10, recurse}};
    ASSERT_TRUE(Load({a}));
    Error_SetHeadless(true);
    CInstance* inst = new CInstance(0, 0, 100001, 0, true);
    g_depthSeen = 0;
    g_typesAfter.clear();
    g_CurrentEventState.eventType = 3;
    g_CurrentEventState.eventNumber = 1;
    PerformEventInstance(inst, inst, 7, 10);
    EXPECT_EQ(g_depthSeen, 32);
    EXPECT_EQ(g_EventDepth, 0);
    EXPECT_TRUE(Error_IsAborting());
    EXPECT_NE(std::string(Error_GetLast()).find("PerformEvent recursion depth failure"), std::string::npos);
    EXPECT_NE(std::string(Error_GetLast()).find("FATAL"), std::string::npos);
    // After each level returns the event words are those of the level.
    ASSERT_EQ(g_typesAfter.size(), 32u);
    for (int v : g_typesAfter) EXPECT_EQ(v, 710);
    EXPECT_EQ(g_CurrentEventState.eventType, 3);
    EXPECT_EQ(g_CurrentEventState.eventNumber, 1);
    delete inst;
    Error_SetHeadless(false);
    g_NewRoom = -1;
}

TEST_F(ObjectTypesTest, RestrictedEventsWhileARoomChangeIsPending)
{
    ObjectDef a{"obj_a"};
    a.events = {{0, 0, 0}, {1, 0, 0}, {2, 3, 0}, {3, 0, 0}, {7, 10, 0}, {8, 0, 0}, {12, 0, 0}, {14, 0, 0}};
    ASSERT_TRUE(Load({a}));
    CRoom room;
    g_RunRoom = &room;
    CInstance* plain = new CInstance(0, 0, 100001, 0, true);
    CInstance* kept = new CInstance(0, 0, 100002, 0, true);
    kept->m_instFlags |= INSTANCE_FLAG_PERSISTENT;
    CInstanceList::AddByDepth(&room.m_Active, plain);
    CInstanceList::AddByDepth(&room.m_Active, kept);
    const std::pair<int, int> events[] = {{0, 0}, {1, 0}, {2, 3}, {3, 0}, {7, 10}, {8, 0}, {12, 0}, {14, 0}};
    g_NewRoom = 4;
    for (auto [t, s] : events) {
        PerformEventInstance(plain, plain, t, s);
        PerformEventInstance(kept, kept, t, s);
    }
    EXPECT_EQ(Log(), (std::vector<std::string>{"100002:0/0@0", "100002:1/0@0", "100002:2/3@0", "100002:7/10@0",
                                               "100001:12/0@0", "100002:12/0@0", "100002:14/0@0"}));
    // A persistent room lets every instance have them.
    Log().clear();
    room.m_persistent = true;
    PerformEventInstance(plain, plain, 7, 10);
    PerformEventInstance(plain, plain, 3, 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:7/10@0"}));
    // The broadcast sends nothing while a change is pending.
    Log().clear();
    PerformEventAll(7, 10);
    EXPECT_TRUE(Log().empty());
    // Clean Up is skipped while a script error is being reported.
    g_ScriptErrorReporting = true;
    PerformEventInstance(plain, plain, 12, 0);
    g_ScriptErrorReporting = false;
    EXPECT_TRUE(Log().empty());
    g_NewRoom = -1;
    PerformEventAll(7, 10);
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:7/10@0", "100002:7/10@0"}));
    CInstanceList::Remove(&room.m_Active, plain);
    CInstanceList::Remove(&room.m_Active, kept);
    delete plain;
    delete kept;
    g_RunRoom = nullptr;
}

TEST_F(ObjectTypesTest, PerEventObjectListsHoldOwnAndInheritedEventsInIndexOrder)
{
    ObjectDef parent{"obj_parent"};
    parent.events = {{3, 0, 0}, {4, 2, 0}};
    ObjectDef other{"obj_other"};
    ObjectDef child{"obj_child", 0};
    child.events = {{5, 200, 0}, {8, 77, 0}, {8, 78, 0}, {2, 11, 0}};
    ASSERT_TRUE(Load({parent, other, child}));
    ObjectLists_Build();
    auto items = [](int t, int s) {
        const ObjectEventList& l = ObjectLists_Get(t, s);
        return std::vector<int32_t>(l.items, l.items + l.count);
    };
    EXPECT_EQ(items(3, 0), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(items(2, 11), (std::vector<int32_t>{2}));
    EXPECT_EQ(items(8, 77), (std::vector<int32_t>{2}));
    EXPECT_TRUE(items(8, 78).empty());   // above the built range
    EXPECT_TRUE(items(5, 200).empty());
    EXPECT_TRUE(items(4, 2).empty());    // collisions use the pair list
    EXPECT_TRUE(items(300, 0).empty());
    // Pairs: the parent's Collision with the child, and the child's
    // inherited Collision with itself.
    ASSERT_EQ(g_CollisionPairs.count, 2);
    EXPECT_EQ(g_CollisionPairs.items[0].first, 0);
    EXPECT_EQ(g_CollisionPairs.items[0].second, 2);
    EXPECT_EQ(g_CollisionPairs.items[1].first, 2);
    EXPECT_EQ(g_CollisionPairs.items[1].second, 2);
    EXPECT_TRUE(Object_FindByIndex(0)->m_flags & OBJECT_TYPE_COLLISION_PAIR);
    EXPECT_TRUE(Object_FindByIndex(2)->m_flags & OBJECT_TYPE_COLLISION_PAIR);
    EXPECT_FALSE(Object_FindByIndex(1)->m_flags & OBJECT_TYPE_COLLISION_PAIR);
}

}  // namespace
