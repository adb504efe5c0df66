// The step's bookkeeping of busy instances and armed alarms: the alarm and
// movement stages and the removal of the dead visit only instances that may
// change, yet arm, move and remove exactly as a walk of every instance would,
// when events arm, move, create, destroy, change or deactivate instances
// while the stage runs.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "support/World_Support.h"
#include "world/Instance_Commands.h"
#include "world/Instance_Pending.h"
#include "world/Instance_Variable.h"
#include "world/Path_Main.h"
#include "world/Room_Names.h"
#include "world/Step_Events.h"
#include "world/Step_List.h"
#include "world/Variable_Builtin.h"

using namespace world_test;

namespace {

constexpr int32_t kFirst = 100001, kSecond = 100002, kThird = 100003, kFourth = 100004;

struct StepListTest : WorldTest {
    Image image;
    CRoom* live = nullptr;

    // Objects from their definitions, and one room of `instances` made current.
    void Build(const std::vector<ObjectDef>& objects, const std::vector<InstanceDef>& instances)
    {
        std::vector<uint32_t> recs;
        for (const ObjectDef& d : objects) recs.push_back(WriteObject(image, d));
        ASSERT_TRUE(Object_Load(WriteObjectChunk(image, recs)));
        RoomDef r("rm");
        r.instances = instances;
        ASSERT_TRUE(Room_Load(WriteRoomChunk(image, {WriteRoom(image, r)})));
        live = new CRoom;
        live->CreateFromData(Room_Get(0), false, true);
        g_RunRoom = live;
        ObjectLists_Build();
    }
    void TearDown() override
    {
        g_RunRoom = nullptr;
        delete live;
        Path_FreeAll();
        WorldTest::TearDown();
    }
};

CInstance* ById(int32_t id) { return Instance_FindById(id); }

// The second instance's alarm event arms alarm 0 of the first, third and
// fourth instances.
void ArmOthers(CInstance* self, CInstance* other)
{
    Record(self, other);
    if (self->m_id != kSecond) return;
    for (int32_t id : {kFirst, kThird, kFourth}) ById(id)->SetAlarm(0, 3);
}

// An End of Path event: the instance before the walker and the one behind
// it start moving, and a new mover is made at the end of the list.
void StartOthers(CInstance* self, CInstance* other)
{
    Record(self, other);
    ById(kFirst)->SetHspeed(4);
    ById(kThird)->SetHspeed(4);
    CInstance* made = g_RunRoom->CreateInstance(0, 0, 1);
    made->SetVspeed(7);
}

void DestroyThird(CInstance* self, CInstance* other)
{
    Record(self, other);
    Instance_MarkDead(ById(kThird));
}

// An open straight path from (0, 0) to (10, 0).
CPath* ShortPath()
{
    auto* p = new CPath;
    p->SetClosed(false);
    p->AddPoint(0, 0, 100);
    p->AddPoint(10, 0, 100);
    return p;
}

}  // namespace

TEST_F(StepListTest, AlarmArmedInsideTheStageCountsDownOnlyBehindTheRunningInstance)
{
    const int32_t arm = code.Add("lxs_arm", ArmOthers);
    code.Install();
    ObjectDef a("obj_a");
    a.events = {{2, 0, 0}};
    ObjectDef b("obj_b");
    b.events = {{2, 0, arm}};
    // The stage takes obj_a's list (first, third), then obj_b's (second, fourth).
    Build({a, b}, {InstanceDef(0, 0, 0, kFirst), InstanceDef(0, 0, 1, kSecond), InstanceDef(0, 0, 0, kThird),
                   InstanceDef(0, 0, 1, kFourth)});
    ById(kSecond)->SetAlarm(0, 1);
    HandleAlarm();
    EXPECT_EQ(Log(), (std::vector<std::string>{"100002:2/0@1"}));
    // obj_a had had its turn; the fourth came after the event.
    EXPECT_EQ(ById(kFirst)->GetAlarm(0), 3);
    EXPECT_EQ(ById(kThird)->GetAlarm(0), 3);
    EXPECT_EQ(ById(kFourth)->GetAlarm(0), 2);
    Log().clear();
    for (int i = 0; i < 3; ++i) HandleAlarm();
    EXPECT_EQ(Log(), (std::vector<std::string>{"100004:2/0@1", "100001:2/0@0", "100003:2/0@0"}));
    EXPECT_EQ(ById(kSecond)->GetAlarm(0), -1);
}

TEST_F(StepListTest, AlarmsOfAQuietObjectWakeWhenArmedChangedOrReactivated)
{
    ObjectDef a("obj_a");
    a.events = {{2, 0, 0}};
    ObjectDef b("obj_b");
    b.events = {{2, 0, 0}};
    Build({a, b}, {InstanceDef(0, 0, 0, kFirst), InstanceDef(0, 0, 0, kSecond)});
    CObject* objectA = Object_FindByIndex(0);
    HandleAlarm();  // nothing armed: the object is passed over from now on
    EXPECT_EQ(objectA->m_alarmsArmed, 0);

    const struct {
        const char* what;
        void (*arm)(CRoom*);
        int32_t steps;           // stages until the event
        const char* expected;
    } rows[] = {
        {"armed", [](CRoom*) { ById(kFirst)->SetAlarm(0, 2); }, 2, "100001:2/0@0"},
        // Changed to obj_b and armed before the lists move: still in obj_a's list.
        {"changed", [](CRoom*) {
             ById(kSecond)->ChangeObject(1);
             ById(kSecond)->SetAlarm(0, 1);
         }, 1, "100002:2/0@1"},
        // Armed while deactivated, then back in the lists.
        {"reactivated", [](CRoom* room) {
             CInstance* i = ById(kFirst);
             i->SetDeactivated(true);
             room->UpdateActivation();
             i->SetAlarm(0, 1);
             i->SetDeactivated(false);
             room->UpdateActivation();
         }, 1, "100001:2/0@0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Log().clear();
        row.arm(live);
        for (int i = 1; i < row.steps; ++i) HandleAlarm();
        EXPECT_TRUE(Log().empty());
        HandleAlarm();
        EXPECT_EQ(Log(), (std::vector<std::string>{row.expected}));
        HandleAlarm();  // from 0 to -1
        if (ById(kSecond)->m_pPrevObject) ById(kSecond)->RelinkObject();
        InstanceArray_Clear(&g_PendingObjectChange);
    }
    // A deactivated instance counts nothing down.
    Log().clear();
    CInstance* i = ById(kFirst);
    i->SetDeactivated(true);
    live->UpdateActivation();
    i->SetAlarm(0, 1);
    HandleAlarm();
    HandleAlarm();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(i->GetAlarm(0), 1);
}

TEST_F(StepListTest, AlarmOfAnInstanceDestroyedEarlierInTheStageDoesNotRun)
{
    const int32_t destroy = code.Add("lxs_destroy", DestroyThird);
    code.Install();
    ObjectDef a("obj_a");
    a.events = {{2, 0, destroy}};
    Build({a}, {InstanceDef(0, 0, 0, kFirst), InstanceDef(0, 0, 0, kSecond), InstanceDef(0, 0, 0, kThird)});
    for (int32_t id : {kFirst, kThird}) ById(id)->SetAlarm(0, 1);
    HandleAlarm();
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:2/0@0"}));
    EXPECT_EQ(ById(kThird)->GetAlarm(0), 1);
}

TEST_F(StepListTest, MovementStartedByAnEventMovesOnlyInstancesBehindIt)
{
    const int32_t start = code.Add("lxs_start", StartOthers);
    code.Install();
    ASSERT_TRUE(Path_SetSlot(0, ShortPath()));
    ObjectDef a("obj_a");
    a.events = {{7, 8, start}};
    ObjectDef b("obj_b");
    b.depth = 5;  // made by the event: at the end of the list
    Build({a, b}, {InstanceDef(100, 0, 0, kFirst), InstanceDef(0, 0, 0, kSecond), InstanceDef(200, 0, 0, kThird)});
    CInstance* walker = ById(kSecond);
    walker->StartPath(0, 10, 1, 0, false, 0);  // ends in its first step
    EXPECT_FALSE(HandleInstanceMovement(false));
    EXPECT_EQ(Log(), (std::vector<std::string>{"100002:7/8@0"}));
    EXPECT_FLOAT_EQ(ById(kFirst)->m_x, 100);   // its turn had passed
    EXPECT_FLOAT_EQ(ById(kThird)->m_x, 204);   // moved in the same stage
    CInstance* made = live->m_Active.last;
    ASSERT_NE(made->m_id, kThird);
    EXPECT_FLOAT_EQ(made->m_y, 7);
    EXPECT_FALSE(HandleInstanceMovement(false));
    EXPECT_FLOAT_EQ(ById(kFirst)->m_x, 104);
    EXPECT_FLOAT_EQ(made->m_y, 14);
}

TEST_F(StepListTest, RoomListKeysFollowTheListOrder)
{
    ObjectDef a("obj_a");
    Build({a}, {});
    auto place = [this](float depth) {
        CInstance* i = live->CreateInstance(0, 0, 0);
        CInstanceList::Remove(&live->m_Active, i);
        i->m_depth = depth;
        CInstanceList::AddByDepth(&live->m_Active, i);
        return i;
    };
    // Many instances at one place in the list use up the gaps between keys;
    // others go in at the front.
    CInstance* back = place(20);
    for (int i = 0; i < 100; ++i) {
        place(10);
        place(-5.0f - float(i));
    }
    int32_t count = 1;
    for (CInstance* i = live->m_Active.first; i->m_roomNext; i = i->m_roomNext, ++count)
        ASSERT_LT(i->m_listKey, i->m_roomNext->m_listKey) << count;
    EXPECT_EQ(count, live->m_Active.count);
    EXPECT_EQ(live->m_Active.last, back);
}

TEST_F(StepListTest, DeadInstancesAreRemovedWhereverTheyStand)
{
    ObjectDef a("obj_a");
    Build({a}, {InstanceDef(0, 0, 0, kFirst), InstanceDef(0, 0, 0, kSecond), InstanceDef(0, 0, 0, kThird)});
    Instance_MarkDead(ById(kFirst));
    Instance_MarkDead(ById(kThird));
    live->RemoveDeadInstances();
    EXPECT_EQ(live->m_Active.count, 1);
    EXPECT_EQ(live->m_Active.first, ById(kSecond));
    EXPECT_EQ(ById(kFirst), nullptr);
    EXPECT_EQ(ById(kThird), nullptr);
    // The set holds no deleted instance: a walk visits the one left.
    int32_t visited = 0;
    StepList_Walk(live, [](CInstance*, void* n) { ++*static_cast<int32_t*>(n); }, &visited, false);
    EXPECT_EQ(visited, 1);
}

namespace {

// Every instance of the room's active list that the set holds, in list
// order: what a walk must visit, found without the walk's own bookkeeping.
std::vector<CInstance*> Held(CRoom* room)
{
    std::vector<CInstance*> held;
    for (CInstance* i = room->m_Active.first; i; i = i->m_roomNext)
        if (StepList_Holds(i)) held.push_back(i);
    return held;
}

// The instances a walk visits; each takes its previous position as the
// step's first walk does, so that one at rest can be let go.
std::vector<CInstance*> Walked(CRoom* room, bool settle)
{
    std::vector<CInstance*> visited;
    StepList_Walk(
        room,
        [](CInstance* inst, void* v) {
            inst->m_xprevious = inst->m_x;
            inst->m_yprevious = inst->m_y;
            static_cast<std::vector<CInstance*>*>(v)->push_back(inst);
        },
        &visited, settle);
    return visited;
}

// Every instance of the room gets a one-frame sprite at rest (so that an
// instance without speed is idle) and a speed.
void MoveAllWithARestingSprite(CRoom* room)
{
    Sprite_ResizeList(1);
    auto* sprite = new CSprite;
    sprite->m_frameCount = 1;
    Sprite_SetSlot(0, sprite, "spr_rest");
    for (CInstance* i = room->m_Active.first; i; i = i->m_roomNext) {
        i->SetSpriteIndex(0);
        i->m_imageSpeed = 0;
        i->SetHspeed(1);
    }
}

}  // namespace

// A walk that follows another reuses the order the first one gathered: every
// change between the two that could alter it must be seen, and a walk that
// lets idle instances go must leave them out of what it keeps.
TEST_F(StepListTest, AWalkAfterAnotherVisitsWhatTheSetHoldsWhateverChangedBetween)
{
    constexpr int32_t kFifth = 100005;
    ObjectDef a("obj_a");
    Build({a}, {InstanceDef(0, 0, 0, kFirst), InstanceDef(10, 0, 0, kSecond), InstanceDef(20, 0, 0, kThird),
                InstanceDef(30, 0, 0, kFourth), InstanceDef(40, 0, 0, kFifth)});
    MoveAllWithARestingSprite(live);
    const struct {
        const char* what;
        void (*change)(CRoom*);
    } rows[] = {
        {"nothing", [](CRoom*) {}},
        {"let go", [](CRoom*) { ById(kSecond)->SetHspeed(0); }},
        {"destroyed", [](CRoom* room) {
             Instance_MarkDead(ById(kThird));
             room->RemoveDeadInstances();
         }},
        {"deactivated", [](CRoom* room) {
             ById(kFourth)->SetDeactivated(true);
             room->UpdateActivation();
         }},
        {"reactivated", [](CRoom* room) {
             ById(kFourth)->SetDeactivated(false);
             room->UpdateActivation();
         }},
        {"depth changed", [](CRoom* room) {
             CInstance* i = ById(kFifth);
             CInstanceList::Remove(&room->m_Active, i);
             i->m_depth = -100;
             CInstanceList::AddByDepth(&room->m_Active, i);
         }},
        {"woken", [](CRoom*) { ById(kSecond)->SetHspeed(2); }},
        {"created", [](CRoom* room) { room->CreateInstance(50, 0, 0)->SetHspeed(1); }},
        {"destroyed at rest", [](CRoom* room) {
             ById(kFirst)->SetHspeed(0);
             Walked(room, true);
             ASSERT_FALSE(StepList_Holds(ById(kFirst)));
             Instance_MarkDead(ById(kFirst));
             room->RemoveDeadInstances();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Walked(live, false);  // an order to keep
        row.change(live);
        const std::vector<CInstance*> held = Held(live);
        EXPECT_EQ(Walked(live, true), held);
        // Those let go by that walk are not visited again.
        EXPECT_EQ(Walked(live, false), Held(live));
    }
    Sprite_FreeAll();
}

// A walk started from inside another's visit may let go an instance that the
// outer walk has still to visit: the outer one must see that it left.
TEST_F(StepListTest, AnInstanceLetGoByAWalkInsideAnotherIsNotLetGoTwice)
{
    ObjectDef a("obj_a");
    Build({a}, {InstanceDef(0, 0, 0, kFirst), InstanceDef(10, 0, 0, kSecond), InstanceDef(20, 0, 0, kThird)});
    MoveAllWithARestingSprite(live);
    Walked(live, false);  // an order to keep
    ById(kThird)->SetHspeed(0);
    const int32_t before = StepList_Count();
    StepList_Walk(
        live,
        [](CInstance* inst, void* room) {
            inst->m_xprevious = inst->m_x;
            if (inst->m_id == kFirst) Walked(static_cast<CRoom*>(room), true);
        },
        live, true);
    EXPECT_FALSE(StepList_Holds(ById(kThird)));
    EXPECT_EQ(StepList_Count(), before - 1);
    EXPECT_EQ(Walked(live, false), (std::vector<CInstance*>{ById(kFirst), ById(kSecond)}));
    Sprite_FreeAll();
}

namespace {

// A state an instance enters the movement stage in.
struct MotionCase {
    const char* name;
    float x, y, hspeed, vspeed, friction, gravity;
    bool onPath;      // follows ShortPath at speed 2
    bool pathStateOff; // has path state, but no path
};

void Apply(CInstance* inst, const MotionCase& c)
{
    inst->SetPosition(c.x, c.y);
    inst->SetHspeed(c.hspeed);
    inst->SetVspeed(c.vspeed);
    inst->m_friction = c.friction;
    inst->m_gravity = c.gravity;
    if (c.onPath) inst->StartPath(0, 2, 1, 0, false, 1);
    if (c.pathStateOff) inst->SetPathSpeed(3);
    inst->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
}

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// The stage passes over an instance the move would leave as it is; every
// other gets the whole move. Each case runs through the stage and, on a twin
// outside any room, through the move's own steps: the two agree bit for bit,
// the box's out-of-date mark included.
TEST_F(StepListTest, TheMovementStageMovesEachInstanceAsTheWholeMoveWould)
{
    ASSERT_TRUE(Path_SetSlot(0, ShortPath()));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const MotionCase cases[] = {
        {"at rest", 10, 20, 0, 0, 0, 0, false, false},
        {"friction at rest", 10, 20, 0, 0, 0.5f, 0, false, false},
        {"negative zero speeds", 0, -0.0f, -0.0f, -0.0f, 0, 0, false, false},
        {"position not a number", nan, 20, 0, 0, 0, 0, false, false},
        {"moving", 10, 20, 3, -1, 0, 0, false, false},
        {"slowed by friction", 10, 20, 3, 0, 0.5f, 0, false, false},
        {"falling from rest", 10, 20, 0, 0, 0, 0.5f, false, false},
        {"path state without a path", 10, 20, 0, 0, 0, 0, false, true},
        {"on a path", 10, 20, 0, 0, 0, 0, true, false},
    };
    ObjectDef a("obj_a");
    std::vector<InstanceDef> defs;
    for (size_t i = 0; i < std::size(cases); ++i) defs.push_back(InstanceDef(0, 0, 0, kFirst + int32_t(i)));
    Build({a}, defs);
    std::vector<CInstance*> twins;
    for (size_t i = 0; i < std::size(cases); ++i) {
        Apply(ById(kFirst + int32_t(i)), cases[i]);
        auto* twin = new CInstance(0, 0, 200001 + int32_t(i), 0, false);
        Apply(twin, cases[i]);
        twins.push_back(twin);
    }
    EXPECT_FALSE(HandleInstanceMovement(false));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        CInstance* twin = twins[i];
        twin->ApplyFrictionAndGravity();
        twin->AdvancePath();
        twin->SetPosition(twin->m_x + twin->m_hspeed, twin->m_y + twin->m_vspeed);
        const CInstance* moved = ById(kFirst + int32_t(i));
        EXPECT_TRUE(SameFloat(moved->m_x, twin->m_x)) << moved->m_x << " " << twin->m_x;
        EXPECT_TRUE(SameFloat(moved->m_y, twin->m_y)) << moved->m_y << " " << twin->m_y;
        EXPECT_TRUE(SameFloat(moved->m_hspeed, twin->m_hspeed));
        EXPECT_TRUE(SameFloat(moved->m_vspeed, twin->m_vspeed));
        EXPECT_TRUE(SameFloat(moved->m_speed, twin->m_speed));
        EXPECT_EQ(moved->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY, twin->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
        delete twin;
    }
}

namespace {
// One way an instance of a room at rest comes to need the movement stage.
// `change` acts on `self` (a room instance, or its twin outside any room
// when `room` is null) and answers the instance that must move: `self`, or
// one it made.
struct WakeCase {
    const char* name;
    CInstance* (*change)(CRoom* room, CInstance* self);
};

void SetBuiltin(CInstance* self, const char* name, double value)
{
    RValue v;
    RValue_InitReal(&v, value);
    ASSERT_TRUE(Variable_SetValue(self, Variable_FindBuiltin(name), ARRAY_INDEX_NONE, &v)) << name;
}

const WakeCase kWakeCases[] = {
    {"hspeed", [](CRoom*, CInstance* s) { s->SetHspeed(3); return s; }},
    {"speed", [](CRoom*, CInstance* s) { s->SetSpeed(2); return s; }},
    {"direction and speed", [](CRoom*, CInstance* s) {
         s->SetDirection(90);
         s->SetSpeed(2);
         return s;
     }},
    {"motion added", [](CRoom*, CInstance* s) { s->AddMotion(180, 1.5f); return s; }},
    {"gravity by its variable", [](CRoom*, CInstance* s) { SetBuiltin(s, "gravity", 0.5); return s; }},
    {"vspeed by its variable", [](CRoom*, CInstance* s) { SetBuiltin(s, "vspeed", -2); return s; }},
    {"path started", [](CRoom*, CInstance* s) { s->StartPath(0, 2, 1, 0, false, 1); return s; }},
    {"x not a number", [](CRoom*, CInstance* s) {
         s->SetPosition(std::numeric_limits<float>::quiet_NaN(), s->m_y);
         return s;
     }},
    {"y not a number", [](CRoom*, CInstance* s) {
         s->SetPosition(s->m_x, std::numeric_limits<float>::quiet_NaN());
         return s;
     }},
    {"made moving", [](CRoom* room, CInstance* s) {
         CInstance* made = room ? room->CreateInstance(10, 20, 0) : s;
         made->SetVspeed(7);
         return made;
     }},
};

struct MovementWakeTest : StepListTest, testing::WithParamInterface<WakeCase> {
    void SetUp() override
    {
        StepListTest::SetUp();
        Variable_BuiltIn_Init();  // the built-in variables' setters
    }
};
}  // namespace

// A room whose instances stand still stage after stage is passed over by the
// stage once it found them so; whatever sets one of them going is seen at
// the next stage, which moves it as the whole move would (a twin outside any
// room takes the move's own steps), the box's out-of-date mark included.
TEST_P(MovementWakeTest, TheStageAfterAStillOneMovesWhatWasSetGoing)
{
    const WakeCase& c = GetParam();
    ASSERT_TRUE(Path_SetSlot(0, ShortPath()));
    ObjectDef a("obj_a");
    Build({a}, {InstanceDef(10, 20, 0, kFirst), InstanceDef(10, 20, 0, kSecond), InstanceDef(10, 20, 0, kThird)});
    // The twin first: its own marks must not be what wakes the stage.
    auto* twin = new CInstance(10, 20, 200001, 0, false);
    c.change(nullptr, twin);
    // Moved by their own code: in the step's set, yet still for the stage.
    for (int32_t id : {kFirst, kSecond, kThird}) ById(id)->SetPosition(10, 20);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(HandleInstanceMovement(false));
    EXPECT_FLOAT_EQ(ById(kSecond)->m_x, 10);

    CInstance* moved = c.change(live, ById(kSecond));
    moved->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    twin->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    EXPECT_FALSE(HandleInstanceMovement(false));
    twin->ApplyFrictionAndGravity();
    twin->AdvancePath();
    twin->SetPosition(twin->m_x + twin->m_hspeed, twin->m_y + twin->m_vspeed);
    EXPECT_TRUE(SameFloat(moved->m_x, twin->m_x)) << moved->m_x << " " << twin->m_x;
    EXPECT_TRUE(SameFloat(moved->m_y, twin->m_y)) << moved->m_y << " " << twin->m_y;
    EXPECT_TRUE(SameFloat(moved->m_vspeed, twin->m_vspeed));
    EXPECT_EQ(moved->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY, twin->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    // The others stayed where they were.
    EXPECT_FLOAT_EQ(ById(kFirst)->m_x, 10);
    EXPECT_FLOAT_EQ(ById(kThird)->m_y, 20);
    delete twin;
}

INSTANTIATE_TEST_SUITE_P(Wakes, MovementWakeTest, testing::ValuesIn(kWakeCases),
                         [](const testing::TestParamInfo<WakeCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });
