// Rooms from the room chunk, the room list and order, room records made at
// run time, and the step's own event handlers over a live room.
#include <gtest/gtest.h>

#include <initializer_list>

#include "support/World_Support.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "world/Event_Perform.h"
#include "world/Instance_Commands.h"
#include "world/Path_Main.h"
#include "world/Room_Names.h"
#include "world/Step_Events.h"
#include "shell/Runner_CommandLine.h"

using namespace world_test;

namespace {

struct RoomTest : WorldTest {
    Image image;
    bool LoadObjects(const std::vector<ObjectDef>& defs)
    {
        std::vector<uint32_t> recs;
        for (const ObjectDef& d : defs) recs.push_back(WriteObject(image, d));
        return Object_Load(WriteObjectChunk(image, recs));
    }
    bool LoadRooms(const std::vector<RoomDef>& defs)
    {
        std::vector<uint32_t> recs;
        for (const RoomDef& d : defs) recs.push_back(d.name ? WriteRoom(image, d) : 0);
        return Room_Load(WriteRoomChunk(image, recs));
    }
    // Makes the live room of a template current.
    CRoom* Enter(int32_t index)
    {
        live = new CRoom;
        live->CreateFromData(Room_Get(index), false, true);
        g_RunRoom = live;
        return live;
    }
    void TearDown() override
    {
        g_RunRoom = nullptr;
        delete live;
        WorldTest::TearDown();
    }
    CRoom* live = nullptr;
};

TEST_F(RoomTest, RecordSettingsInstancesAndEmptyEntries)
{
    ASSERT_TRUE(LoadObjects({ObjectDef("obj_a")}));
    RoomDef r("rm_one");
    r.flags = 0x00020005;
    r.width = 320;
    r.gravityX = 9.8f;
    r.instances = {InstanceDef(10, 20, 0, 100001), InstanceDef(0, 0, -1, 100002), InstanceDef(30, 40, 0, 100003)};
    r.instances[0].colour = 0xFFFFFFFF;
    r.instances[2].colour = 0x80FFFFFF;
    ASSERT_TRUE(LoadRooms({r, RoomDef("rm_two"), RoomDef(), RoomDef("rm_four")})) << Loader_FailureText();
    EXPECT_EQ(Room_Count(), 4);
    EXPECT_EQ(Room_CountExisting(), 3);
    EXPECT_FALSE(Room_Exists(2));
    EXPECT_STREQ(Room_GetName(2), "<undefined>");
    EXPECT_STREQ(Room_GetName(3), "rm_four");
    EXPECT_EQ(Room_Find("rm_two"), 1);
    EXPECT_EQ(Room_Find("RM_TWO"), -1);
    CRoom* t = Room_Get(0);
    EXPECT_TRUE(t->m_viewsEnabled);
    EXPECT_FALSE(t->m_clearWindow);
    EXPECT_FALSE(t->m_clearDisplay);
    EXPECT_EQ(t->m_format, 2);
    EXPECT_EQ(t->m_width, 320);
    EXPECT_EQ(t->m_gravityX, 9);
    EXPECT_EQ(t->m_Active.count, 0);  // a template has records, not instances

    CRoom* room = Enter(0);
    ASSERT_EQ(room->m_createdCount, 2);
    EXPECT_EQ(room->m_createdIds[0], 100001);
    EXPECT_EQ(room->m_createdIds[1], 100003);
    CInstance* a = Instance_FindById(100001);
    CInstance* c = Instance_FindById(100003);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_x, 10);
    EXPECT_TRUE(a->m_instFlags & INSTANCE_FLAG_SIMPLE_DRAW);
    EXPECT_FLOAT_EQ(c->m_imageAlpha, 128.0f / 255.0f);
    EXPECT_FALSE(c->m_instFlags & INSTANCE_FLAG_SIMPLE_DRAW);
    EXPECT_EQ(Object_FindByIndex(0)->m_instances.count, 2);
}

TEST_F(RoomTest, DamagedRoomRecordsStopTheLoad)
{
    struct Case {
        const char* what;
        uint32_t field;  // record field to damage
        uint32_t value;
        const char* expect;
    } cases[] = {
        {"instance list outside the file", 48, 0x7FFFFFF0, "room record 0: a list offset lies outside the file"},
        {"name outside the file", 0, 0x7FFFFFF0, "room record 0: a text lies outside the file"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EndAll();
        Loader_ClearFailure();
        Image im;
        const uint32_t rec = WriteRoom(im, RoomDef("rm"));
        im.Patch(rec + k.field, k.value);
        const uint32_t chunk = im.Here();
        im.List({rec});
        EXPECT_FALSE(Room_Load(im.Chunk("ROOM", chunk)));
        const std::string text = Loader_FailureText();
        EXPECT_NE(text.find("chunk ROOM at offset " + std::to_string(rec + k.field)), std::string::npos) << text;
        EXPECT_NE(text.find(k.expect), std::string::npos) << text;
    }
    // An instance count larger than the file.
    EndAll();
    Loader_ClearFailure();
    Image im;
    RoomDef r("rm");
    r.instances = {InstanceDef(0, 0, 0, 100001)};
    const uint32_t rec = WriteRoom(im, r);
    const uint32_t list = im.bytes[rec - im.base + 48] | im.bytes[rec - im.base + 49] << 8 |
                          im.bytes[rec - im.base + 50] << 16 | im.bytes[rec - im.base + 51] << 24;
    im.Patch(list, 5000);
    const uint32_t chunk = im.Here();
    im.List({rec});
    EXPECT_FALSE(Room_Load(im.Chunk("ROOM", chunk)));
    EXPECT_NE(std::string(Loader_FailureText()).find("a list count runs past the end of the file"), std::string::npos);
}

TEST_F(RoomTest, RoomOrderNeighboursAndRoomsMadeAtRunTime)
{
    ASSERT_TRUE(LoadRooms({RoomDef("a"), RoomDef("b"), RoomDef("c"), RoomDef("d"), RoomDef("e"), RoomDef("f"),
                           RoomDef("g"), RoomDef("h")}));
    const uint32_t order[] = {5, 2, 7};
    Room_ReadOrder(reinterpret_cast<const uint8_t*>(order), 3);
    EXPECT_EQ(Room_First(), 5);
    EXPECT_EQ(Room_Last(), 7);
    EXPECT_EQ(Room_Next(5), 2);
    EXPECT_EQ(Room_Previous(7), 2);
    EXPECT_EQ(Room_Next(7), -1);
    EXPECT_EQ(Room_Previous(5), -1);
    // A room that is not in the order has no neighbours.
    EXPECT_EQ(Room_Next(3), -1);
    EXPECT_EQ(Room_Previous(3), -1);
    const uint32_t one[] = {4};
    Room_ReadOrder(reinterpret_cast<const uint8_t*>(one), 1);
    EXPECT_EQ(Room_Next(4), -1);
    EXPECT_EQ(Room_Previous(4), -1);

    EXPECT_EQ(Room_Add(), 8);
    EXPECT_STREQ(Room_GetName(8), "__newroom8");
    EXPECT_EQ(Room_Duplicate(3), 9);
    EXPECT_STREQ(Room_GetName(9), "__newroom9");
    EXPECT_EQ(Room_Duplicate(42), -1);
    EXPECT_FALSE(Room_Assign(42, 1));
    EXPECT_TRUE(Room_Assign(1, 3));
    EXPECT_STREQ(Room_GetName(1), "b");
}

TEST_F(RoomTest, AnInstanceAddedToARoomAtRunTimeRunsNoCreationCode)
{
    ObjectDef a("obj_a");
    a.events = {{0, 0, 0}};
    ASSERT_TRUE(LoadObjects({a}));
    RoomDef r("rm");
    r.instances = {InstanceDef(0, 0, 0, 100001)};
    r.instances[0].creationCode = 0;  // code-table slot 0 now records
    ASSERT_TRUE(LoadRooms({r}));
    g_RoomIndex = -1;
    g_RoomInstanceIdCounter = 100500;
    const int32_t id = Room_Get(0)->AddInstanceToData(7.9f, 3, 0);
    EXPECT_EQ(id, 100501);
    ObjectLists_Build();
    StartRoom(0, false);
    // The record's creation code runs outside any event; the added one has none.
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:0/0@0", "100001:-1/-1@0", "100501:0/0@0"}));
    EXPECT_EQ(Instance_FindById(100501)->m_x, 7);
}

// ---------------------------------------------------------------- step events

CInstance* s_made = nullptr;
void MakeOne(CInstance* self, CInstance* other)
{
    Record(self, other);
    if (!s_made) s_made = g_RunRoom->CreateInstance(1, 1, 0);
}

TEST_F(RoomTest, StepHandlersSkipInstancesMadeWhileTheyRun)
{
    const int32_t make = code.Add("lxs_make", MakeOne);
    code.Install();
    ObjectDef a("obj_a");
    a.events = {{3, 0, make}, {3, 2, 0}, {3, 1, 0}};
    ASSERT_TRUE(LoadObjects({a}));
    RoomDef r("rm");
    r.instances = {InstanceDef(0, 0, 0, 100001)};
    ASSERT_TRUE(LoadRooms({r}));
    Enter(0);
    ObjectLists_Build();
    g_RoomInstanceIdCounter = 100010;
    s_made = nullptr;
    HandleStep(1);
    HandleStep(0);
    HandleStep(2);
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:3/1@0", "100001:3/0@0", "100001:3/2@0", "100011:3/2@0"}));
    Log().clear();
    HandleStep(0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:3/0@0", "100011:3/0@0"}));
}

// The step's walk of an object's list reads nodes ahead of the instance
// whose event runs; an event that changes the list (instances made, one
// ahead destroyed and let go at once) leaves the walk running every other
// listed instance once, in order.
void ChangeTheListAhead(CInstance* self, CInstance* other)
{
    Record(self, other);
    if (self->m_id != 100002) return;
    for (int i = 0; i < 3; ++i) g_RunRoom->CreateInstance(1, 1, 0);
    Command_DestroyInstance(Instance_FindById(100007));
    g_RunRoom->RemoveDeadInstances();
}

TEST_F(RoomTest, AStepEventChangingTheListAheadOfTheWalk)
{
    const int32_t change = code.Add("lxs_change", ChangeTheListAhead);
    code.Install();
    ObjectDef a("obj_a");
    a.events = {{3, 0, change}};
    ASSERT_TRUE(LoadObjects({a}));
    RoomDef r("rm");
    for (int32_t id = 100001; id <= 100010; ++id) r.instances.push_back(InstanceDef(0, 0, 0, id));
    ASSERT_TRUE(LoadRooms({r}));
    Enter(0);
    ObjectLists_Build();
    g_RoomInstanceIdCounter = 100020;
    HandleStep(0);
    std::vector<std::string> expected;
    for (int32_t id = 100001; id <= 100010; ++id)
        if (id != 100007) expected.push_back(std::to_string(id) + ":3/0@0");
    EXPECT_EQ(Log(), expected);
}

// What a walk of the Step stage's object lists as they stand visits: each
// listed instance's event, object after object, in list order.
std::vector<std::string> ListWalk(std::initializer_list<int32_t> objects)
{
    std::vector<std::string> seen;
    for (int32_t index : objects)
        for (CInstanceNode* n = Object_FindByIndex(index)->m_instances.first; n; n = n->next)
            seen.push_back(std::to_string(n->instance->m_id) + ":3/0@" + std::to_string(index));
    return seen;
}

// The step keeps each object's list order from one stage to the next; any
// change of the lists in between (an instance made, one destroyed, one
// moved to another object, a list emptied and filled again) and the next
// stage visits the lists as they now stand.
TEST_F(RoomTest, TheStepStageVisitsTheListsAsTheyStandAfterAChange)
{
    struct Case {
        const char* name;
        void (*change)(CRoom* room);
    };
    const Case cases[] = {
        {"nothing", [](CRoom*) {}},
        {"made", [](CRoom* room) { room->CreateInstance(0, 0, 0); }},
        {"made in the other object", [](CRoom* room) { room->CreateInstance(0, 0, 1); }},
        {"destroyed",
         [](CRoom* room) {
             Command_DestroyInstance(Instance_FindById(100003));
             room->RemoveDeadInstances();
         }},
        {"changed object",
         [](CRoom*) {
             CInstance* inst = Instance_FindById(100002);
             inst->ChangeObject(1);
             inst->RelinkObject();
         }},
        {"emptied and filled",
         [](CRoom* room) {
             for (int32_t id = 100001; id <= 100005; ++id) Command_DestroyInstance(Instance_FindById(id));
             room->RemoveDeadInstances();
             room->CreateInstance(0, 0, 0);
             room->CreateInstance(0, 0, 0);
         }},
    };
    ObjectDef a("obj_a"), b("obj_b");
    a.events = {{3, 0, 0}};
    b.events = {{3, 0, 0}};
    ASSERT_TRUE(LoadObjects({a, b}));
    RoomDef r("rm");
    for (int32_t id = 100001; id <= 100005; ++id) r.instances.push_back(InstanceDef(0, 0, 0, id));
    r.instances.push_back(InstanceDef(0, 0, 1, 100006));
    ASSERT_TRUE(LoadRooms({r}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(0);
        ObjectLists_Build();
        g_RoomInstanceIdCounter = 100020;
        HandleStep(0);
        EXPECT_EQ(Log(), ListWalk({0, 1}));
        c.change(live);
        Log().clear();
        HandleStep(0);
        EXPECT_EQ(Log(), ListWalk({0, 1}));
        Log().clear();
        g_RunRoom = nullptr;
        delete live;
        live = nullptr;
    }
}

// An event that changes the lists during a stage whose order was kept from
// the stage before: every other listed instance still runs once, in order
// (an instance destroyed ahead of the walk not at all, one moved to another
// object ahead of it in that object's turn), wherever in the walk the change
// comes.
int32_t s_changer = 0, s_destroyed = 0, s_moved = 0;
void ChangeTheListAt(CInstance* self, CInstance* other)
{
    Record(self, other);
    if (self->m_id != s_changer) return;
    for (int i = 0; i < 2; ++i) g_RunRoom->CreateInstance(1, 1, 0);
    if (s_destroyed) {
        Command_DestroyInstance(Instance_FindById(s_destroyed));
        g_RunRoom->RemoveDeadInstances();
    }
    if (s_moved) {
        CInstance* inst = Instance_FindById(s_moved);
        inst->ChangeObject(1);
        inst->RelinkObject();
    }
}

TEST_F(RoomTest, AStepEventChangingTheListsOfAKeptWalk)
{
    const int32_t change = code.Add("lxs_change", ChangeTheListAt);
    code.Install();
    ObjectDef a("obj_a"), b("obj_b");
    a.events = {{3, 0, change}};
    b.events = {{3, 0, 0}};
    ASSERT_TRUE(LoadObjects({a, b}));
    RoomDef r("rm");
    for (int32_t id = 100001; id <= 100010; ++id) r.instances.push_back(InstanceDef(0, 0, 0, id));
    r.instances.push_back(InstanceDef(0, 0, 1, 100011));
    ASSERT_TRUE(LoadRooms({r}));
    const struct {
        int32_t changer, destroyed, moved;
    } cases[] = {{100001, 100004, 0}, {100003, 100009, 0}, {100005, 100002, 0}, {100010, 100003, 0},
                 {100002, 0, 100008}, {100006, 0, 100001}, {100004, 100007, 100009}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.changer) + " " + std::to_string(c.destroyed) + " " + std::to_string(c.moved));
        Enter(0);
        ObjectLists_Build();
        g_RoomInstanceIdCounter = 100020;
        s_changer = 0;
        HandleStep(0);
        Log().clear();
        s_changer = c.changer;
        s_destroyed = c.destroyed;
        s_moved = c.moved;
        HandleStep(0);
        std::vector<std::string> expected;
        for (int32_t id = 100001; id <= 100010; ++id)
            if ((id != c.destroyed && id != c.moved) || id < c.changer) expected.push_back(std::to_string(id) + ":3/0@0");
        expected.push_back("100011:3/0@1");
        if (c.moved) expected.push_back(std::to_string(c.moved) + ":3/0@1");
        EXPECT_EQ(Log(), expected);
        Log().clear();
        g_RunRoom = nullptr;
        delete live;
        live = nullptr;
    }
}

// What each Step event found when it started, as "<id>:<type>/<number>@<object>
// relative error depth"; each then leaves the state as code that does not
// put it back would.
std::vector<std::string>& StartsSeen()
{
    static std::vector<std::string> seen;
    return seen;
}
void SeeThenMeddle(CInstance* self, CInstance*)
{
    const CurrentEventState& st = g_CurrentEventState;
    StartsSeen().push_back(std::to_string(self->m_id) + ":" + std::to_string(st.eventType) + "/" +
                           std::to_string(st.eventNumber) + "@" + std::to_string(st.objectIndex) + " " +
                           std::to_string(g_ArgumentRelative) + " " + std::to_string(Error_Occurred()) + " " +
                           std::to_string(g_EventDepth));
    g_ArgumentRelative = true;
    Error_SetOccurred(true);
    g_CurrentEventState.eventType = 99;
    g_CurrentEventState.eventNumber = 98;
    g_CurrentEventState.objectIndex = 97;
    if (self->m_id == 100004) g_NewRoom = 0;
}

// The Step stage runs an object's event on its instances one after another:
// each starts with the event state of its own Step, the relative switch off,
// the error flag clear and one level of nesting, whatever the one before
// left; an instance waiting in its old object's list runs its new object's
// event; once a room change is pending, no Step event runs. The caller's
// state is back when the stage ends.
TEST_F(RoomTest, EachStepEventStartsAfreshAndTheCallersStateComesBack)
{
    const int32_t see = code.Add("lxs_see", SeeThenMeddle);
    code.Install();
    ObjectDef parent("obj_parent"), child("obj_child", 0), other("obj_other");
    parent.events = {{3, 0, see}};
    other.events = {{3, 0, see}, {3, 1, see}};
    ASSERT_TRUE(LoadObjects({parent, child, other}));
    RoomDef r("rm");
    r.instances = {InstanceDef(0, 0, 0, 100001), InstanceDef(0, 0, 1, 100002), InstanceDef(0, 0, 0, 100003),
                   InstanceDef(0, 0, 1, 100004), InstanceDef(0, 0, 0, 100005), InstanceDef(0, 0, 1, 100006)};
    ASSERT_TRUE(LoadRooms({r}));
    Enter(0);
    ObjectLists_Build();
    // Its object changed, the instance still waits in the parent's list.
    Instance_FindById(100003)->m_objectIndex = 2;
    StartsSeen().clear();
    g_CurrentEventState.eventType = 5;
    g_CurrentEventState.eventNumber = 6;
    g_CurrentEventState.objectIndex = 7;
    g_ArgumentRelative = true;
    Error_SetOccurred(true);
    HandleStep(0);
    EXPECT_EQ(StartsSeen(), (std::vector<std::string>{"100001:3/0@0 0 0 1", "100003:3/0@2 0 0 1",
                                                      "100005:3/0@0 0 0 1", "100002:3/0@0 0 0 1",
                                                      "100004:3/0@0 0 0 1"}));
    EXPECT_EQ(g_CurrentEventState.eventType, 5);
    EXPECT_EQ(g_CurrentEventState.eventNumber, 6);
    EXPECT_EQ(g_CurrentEventState.objectIndex, 7);
    EXPECT_TRUE(g_ArgumentRelative);
    EXPECT_EQ(g_EventDepth, 0);
    g_NewRoom = -1;
    g_ArgumentRelative = false;
    g_CurrentEventState = {kEventTypeNone, -1, -1, 0, -1};
}

TEST_F(RoomTest, AlarmsCountDownAndFireAtZero)
{
    ObjectDef a("obj_a");
    a.events = {{2, 0, 0}, {2, 11, 0}};
    ASSERT_TRUE(LoadObjects({a}));
    RoomDef r("rm");
    r.instances = {InstanceDef(0, 0, 0, 100001), InstanceDef(0, 0, 0, 100002)};
    ASSERT_TRUE(LoadRooms({r}));
    Enter(0);
    ObjectLists_Build();
    CInstance* x = Instance_FindById(100001);
    CInstance* y = Instance_FindById(100002);
    x->SetAlarm(0, 3);
    y->SetAlarm(0, 0);   // becomes -1 without firing
    y->SetAlarm(11, 1);
    std::vector<size_t> fired;
    for (int stage = 1; stage <= 5; ++stage) {
        HandleAlarm();
        fired.push_back(Log().size());
    }
    EXPECT_EQ(Log(), (std::vector<std::string>{"100002:2/11@0", "100001:2/0@0"}));
    EXPECT_EQ(fired, (std::vector<size_t>{1, 1, 2, 2, 2}));
    EXPECT_EQ(x->GetAlarm(0), -1);
    EXPECT_EQ(y->GetAlarm(0), -1);
}

TEST_F(RoomTest, OutsideRoomOnceAndBoundaryEveryStep)
{
    ObjectDef a("obj_a");
    a.events = {{7, 0, 0}, {7, 1, 0}};
    ASSERT_TRUE(LoadObjects({a}));
    RoomDef r("rm");
    r.width = 100;
    r.height = 50;
    r.instances = {InstanceDef(100, 10, 0, 100001)};
    ASSERT_TRUE(LoadRooms({r}));
    Enter(0);
    ObjectLists_Build();
    CInstance* x = Instance_FindById(100001);
    HandleOther();  // at the room's width: inside, no boundary event
    EXPECT_TRUE(Log().empty());
    x->m_x = 100.5f;
    HandleOther();
    HandleOther();
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:7/0@0", "100001:7/1@0", "100001:7/1@0"}));
    Log().clear();
    x->m_x = 50;
    HandleOther();
    x->m_x = 120;
    HandleOther();
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:7/0@0", "100001:7/1@0"}));
}

TEST_F(RoomTest, InstancesWithASpriteAreTestedByTheirBox)
{
    ASSERT_TRUE(Sprite_ResizeList(1));
    CSprite* spr = new CSprite;
    spr->m_bbox = {0, 0, 15, 15};
    spr->m_width = spr->m_height = 16;
    spr->m_frameCount = 1;
    Sprite_SetSlot(0, spr, "spr_box");
    ObjectDef a("obj_a");
    a.events = {{7, 0, 0}, {7, 1, 0}};
    ASSERT_TRUE(LoadObjects({a}));
    RoomDef r("rm");
    r.width = 100;
    r.height = 50;
    r.instances = {InstanceDef(90, 10, 0, 100001)};
    ASSERT_TRUE(LoadRooms({r}));
    Enter(0);
    ObjectLists_Build();
    CInstance* x = Instance_FindById(100001);
    x->SetSpriteIndex(0);
    HandleOther();  // box 90..105: crosses the right edge but is still inside
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:7/1@0"}));
    Log().clear();
    x->SetPosition(-15, 10);  // box -15..0: the right edge touches 0, still inside
    HandleOther();
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:7/1@0"}));
    Log().clear();
    x->SetPosition(-17, 10);  // box -17..-2: outside, and across the boundary
    HandleOther();
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:7/0@0", "100001:7/1@0"}));
    Sprite_FreeAll();
}

// An open straight path from (0, 0) to (length, 0) at full speed.
CPath* LinePath(float length)
{
    auto* p = new CPath;
    p->SetClosed(false);
    p->AddPoint(0, 0, 100);
    p->AddPoint(length, 0, 100);
    return p;
}

TEST_F(RoomTest, MovementAppliesGravityThenMovesAndTellsWhenAPathEnds)
{
    ASSERT_TRUE(Path_SetSlot(0, LinePath(10)));
    ObjectDef a("obj_a");
    a.events = {{7, 8, 0}};
    ASSERT_TRUE(LoadObjects({a}));
    RoomDef r("rm");
    r.instances = {InstanceDef(0, 0, 0, 100001), InstanceDef(50, 50, 0, 100002)};
    ASSERT_TRUE(LoadRooms({r}));
    Enter(0);
    ObjectLists_Build();
    CInstance* walker = Instance_FindById(100001);
    CInstance* faller = Instance_FindById(100002);
    walker->StartPath(0, 6, 1, 0, false, 0);  // 10 pixels at 6 a step: ends in the second step
    faller->SetHspeed(2);
    faller->m_gravity = 0.5f;
    faller->m_gravityDirection = 270;

    EXPECT_FALSE(HandleInstanceMovement(false));
    EXPECT_TRUE(Log().empty());
    EXPECT_FLOAT_EQ(faller->m_x, 52);
    EXPECT_FLOAT_EQ(faller->m_y, 50.5f);  // gravity reaches vspeed before the move
    EXPECT_FALSE(HandleInstanceMovement(false));
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:7/8@0"}));
    EXPECT_FLOAT_EQ(walker->m_x, 10);
    EXPECT_FLOAT_EQ(faller->m_x, 54);
    EXPECT_FLOAT_EQ(faller->m_y, 51.5f);
    Path_FreeAll();
}

TEST_F(RoomTest, OutsideViewForTurnedUnturnedAndCameraViews)
{
    ObjectDef a("obj_a");
    a.events = {{7, 40, 0}};
    ASSERT_TRUE(LoadObjects({a}));
    RoomDef r("rm");
    r.instances = {InstanceDef(50, 50, 0, 100001), InstanceDef(-15, -15, 0, 100002), InstanceDef(110, 50, 0, 100003),
                   InstanceDef(0, 0, 0, 100004)};
    ASSERT_TRUE(LoadRooms({r}));
    CRoom* room = Enter(0);
    ObjectLists_Build();
    room->m_viewsEnabled = true;
    RoomView& v = room->m_views[0];
    v.visible = true;
    v.x = 0;
    v.y = 0;
    v.width = 100;
    v.height = 100;
    struct Case {
        float angle;
        bool version2;
        std::vector<std::string> outside;
    } cases[] = {
        // Turned by 45 the view is a diamond: (-15, -15) and (0, 0) lie in
        // its box's corner but outside it; (110, 50) is inside it.
        {45, false, {"100002:7/40@0", "100004:7/40@0"}},
        // A negative angle is tested as an unturned rectangle.
        {-30, false, {"100002:7/40@0", "100003:7/40@0"}},
        {0, false, {"100002:7/40@0", "100003:7/40@0"}},
        // A version-2 view without a camera is the box (0, 0, 0, 0).
        {0, true, {"100001:7/40@0", "100002:7/40@0", "100003:7/40@0"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        Log().clear();
        v.angle = k.angle;
        g_GameHeader.version2 = k.version2;
        HandleOther();
        EXPECT_EQ(Log(), k.outside);
    }
    g_GameHeader.version2 = false;
    // (125, 50) is outside a 45-degree view, (50, 98) inside it.
    Log().clear();
    v.angle = 45;
    Instance_FindById(100003)->m_x = 125;
    Instance_FindById(100002)->m_x = 50;
    Instance_FindById(100002)->m_y = 98;
    Instance_FindById(100004)->m_x = 50;
    Instance_FindById(100004)->m_y = 50;
    HandleOther();
    EXPECT_EQ(Log(), (std::vector<std::string>{"100003:7/40@0"}));
}

TEST_F(RoomTest, LegacyBackgroundsScrollByTheirSpeeds)
{
    CRoom room;
    room.m_backgrounds[0].hspeed = 2;
    room.m_backgrounds[7].vspeed = -1.5f;
    g_RunRoom = &room;
    Step_ScrollBackgrounds();
    Step_ScrollBackgrounds();
    EXPECT_EQ(room.m_backgrounds[0].x, 4);
    EXPECT_EQ(room.m_backgrounds[7].y, -3);
    g_RunRoom = nullptr;
}

}  // namespace

namespace {
std::vector<int> s_headlessExits;

TEST_F(RoomTest, HeadlessRunsEndRightAfterTheFirstRoomCreationCode)
{
    ObjectDef a("obj_a");
    a.events = {{7, 4, 0}};
    ASSERT_TRUE(LoadObjects({a}));
    RoomDef plain("rm_plain");
    plain.instances = {InstanceDef(0, 0, 0, 100001)};
    RoomDef coded("rm_coded");
    coded.creationCode = 0;
    coded.instances = {InstanceDef(0, 0, 0, 100002)};
    ASSERT_TRUE(LoadRooms({plain, coded}));
    ObjectLists_Build();
    s_headlessExits.clear();
    Room_SetHeadlessExitHandler([](int code) {
        s_headlessExits.push_back(code);
        Log().push_back("exit");
    });
    g_CommandLine.headless = true;
    g_ExitCode = 0;
    StartRoom(0, true);  // no creation code: the run goes on
    EXPECT_TRUE(s_headlessExits.empty());
    SwitchRoom(1);
    EXPECT_EQ(s_headlessExits, (std::vector<int>{0}));
    // The exit comes after the room creation code, before the room start event.
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:7/4@0", "0:roomcc", "exit", "100002:7/4@0"}));
    g_CommandLine.headless = false;
    Room_SetHeadlessExitHandler(nullptr);
}
}  // namespace
