// instance_number and instance_find answer from an array kept per object:
// after every kind of change to the set of live instances (creation,
// destruction, dead-instance removal, deactivation, activation, the list
// update, object change, copy, depth change, room switch) the answers, asked
// right before the change and again right after it, are those of the
// uncached with-block walk, in its order (newest first, a parent counting its
// children's instances).
#include "Commands_Support.h"

#include <functional>

#include "shell/Runner_Step.h"
#include "world/Room_Switch.h"

using namespace commands_test;

namespace {

// What the uncached with-block walk visits for an object target: the order
// instance_find must answer in.
std::vector<int32_t> Walked(int32_t object)
{
    std::vector<int32_t> ids;
    Instance_ForEachTarget(
        nullptr, nullptr, object,
        [](CInstance* inst, void* context) {
            static_cast<std::vector<int32_t>*>(context)->push_back(inst->m_id);
            return true;
        },
        &ids);
    return ids;
}

struct CensusTest : CommandsTest {
    // instance_find(object, 0 .. instance_number(object) - 1); one past the
    // end answers noone.
    std::vector<int32_t> Found(int32_t object)
    {
        const double n = Real("instance_number", {static_cast<double>(object)});
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < n; ++i) ids.push_back(static_cast<int32_t>(Real("instance_find", {double(object), double(i)})));
        EXPECT_EQ(Real("instance_find", {double(object), n}), -4) << "past the end";
        return ids;
    }
};

TEST_F(CensusTest, EveryChangeOfTheLiveSetIsSeenAtTheNextCall)
{
    CInstance* a1 = Create(0, 0, OBJ_A);
    CInstance* b1 = Create(0, 0, OBJ_B);
    CInstance* c1 = Create(0, 0, OBJ_C);
    CInstance* a2 = Create(0, 0, OBJ_A);
    CInstance* a3 = nullptr;
    CInstance* copy = nullptr;
    auto id = [](CInstance*& inst) { return [&inst] { return inst ? inst->m_id : 0; }; };
    auto byId = [this](const char* name, CInstance* inst) { Call(name, {static_cast<double>(inst->m_id)}); };
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::vector<std::function<int32_t()>> a, c;  // the answers for OBJ_A and OBJ_C
    };
    const std::vector<Case> cases = {
        {"create", [&] { a3 = Create(0, 0, OBJ_A); }, {id(a3), id(a2), id(b1), id(a1)}, {id(c1)}},
        {"destroy", [&] { byId("instance_destroy", a2); }, {id(a3), id(b1), id(a1)}, {id(c1)}},
        {"dead-instance removal", [&] { live->RemoveDeadInstances(); }, {id(a3), id(b1), id(a1)}, {id(c1)}},
        {"deactivate", [&] { byId("instance_deactivate_object", a1); }, {id(a3), id(b1)}, {id(c1)}},
        {"list update", [&] { UpdateActiveLists(); }, {id(a3), id(b1)}, {id(c1)}},
        // Re-activated, the instance is found through the activation list
        // until the update puts it back at the end of its object's list.
        {"activate", [&] { byId("instance_activate_object", a1); }, {id(a1), id(a3), id(b1)}, {id(c1)}},
        {"list update", [&] { UpdateActiveLists(); }, {id(a1), id(a3), id(b1)}, {id(c1)}},
        {"deactivate and activate again",
         [&] {
             byId("instance_deactivate_object", a3);
             byId("instance_activate_object", a3);
         },
         {id(a3), id(a1), id(b1)}, {id(c1)}},
        {"list update", [&] { UpdateActiveLists(); }, {id(a1), id(a3), id(b1)}, {id(c1)}},
        // Until the update the changed instance is in both objects' answers.
        {"change object", [&] { Command_ChangeInstance(a1, OBJ_C, false); }, {id(a1), id(a3), id(b1)},
         {id(a1), id(c1)}},
        {"change object again", [&] { Command_ChangeInstance(a1, OBJ_B, false); }, {id(a1), id(a3), id(b1)},
         {id(c1)}},
        {"change back", [&] { Command_ChangeInstance(a1, OBJ_C, false); }, {id(a1), id(a3), id(b1)},
         {id(a1), id(c1)}},
        {"list update", [&] { UpdateActiveLists(); }, {id(a3), id(b1)}, {id(a1), id(c1)}},
        {"copy", [&] { copy = Instance_FindById(int32_t(Real("instance_copy", {0}, a3))); }, {id(copy), id(a3), id(b1)},
         {id(a1), id(c1)}},
        {"depth change",
         [&] {
             b1->m_depth = -50;
             InstanceArray_AddOnce(&g_DepthChangeQueue, b1);
             UpdateActiveLists();
         },
         {id(copy), id(a3), id(b1)}, {id(a1), id(c1)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        for (int32_t object : {OBJ_A, OBJ_B, OBJ_C}) Found(object);  // every array kept
        k.apply();
        std::vector<int32_t> a, c;
        for (const auto& f : k.a) a.push_back(f());
        for (const auto& f : k.c) c.push_back(f());
        EXPECT_EQ(Found(OBJ_A), a);
        EXPECT_EQ(Found(OBJ_C), c);
        for (int32_t object : {OBJ_A, OBJ_B, OBJ_C}) EXPECT_EQ(Found(object), Walked(object)) << object;
    }
}

TEST_F(CensusTest, OtherTargetsAndBadArgumentsAnswerAsBefore)
{
    CInstance* a1 = Create(0, 0, OBJ_A);
    Create(0, 0, OBJ_B);
    EXPECT_EQ(Real("instance_number", {-3}), 2);
    EXPECT_EQ(Real("instance_number", {9}), 0) << "no such object";
    EXPECT_EQ(Real("instance_find", {9, 0}), -4);
    EXPECT_EQ(Real("instance_find", {OBJ_A, -1}), -4);
    EXPECT_EQ(Real("instance_find", {static_cast<double>(a1->m_id), 0}), a1->m_id);
    EXPECT_EQ(Real("instance_find", {-1, 0}, a1), a1->m_id);
    // Any real reads as the whole number it truncates to, wrapped into the
    // int32 range.
    const double a = OBJ_A, first = Real("instance_find", {a, 0}), wrap = 4294967296.0;
    for (auto [object, index] : {std::pair{a + 0.9, 0.7}, {a, -0.5}, {a, wrap}, {a + wrap, 0.0}, {a - wrap, wrap}})
        EXPECT_EQ(Real("instance_find", {object, index}), first) << object << " " << index;
    EXPECT_EQ(Real("instance_find", {a, 2147483648.0}), -4);
    EXPECT_EQ(Real("instance_number", {OBJ_SELF_DESTROY}), 0);
}

// A room switch, on the rooms of a loaded game: the arrays kept in the room
// left never answer in the room entered.
struct CensusRoomTest : WorldTest {
    Image image;
    void SetUp() override
    {
        WorldTest::SetUp();
        Function_FreeAll();
        Game_RegisterBuiltins();
        ObjectDef parent("obj_parent"), child("obj_child", 0);
        std::vector<uint32_t> objects = {WriteObject(image, parent), WriteObject(image, child)};
        ASSERT_TRUE(Object_Load(WriteObjectChunk(image, objects)));
        RoomDef first("rm_first"), second("rm_second");
        first.instances = {InstanceDef(0, 0, 0, 100001), InstanceDef(0, 0, 1, 100002), InstanceDef(0, 0, 0, 100003)};
        second.instances = {InstanceDef(0, 0, 1, 100004)};
        std::vector<uint32_t> rooms = {WriteRoom(image, first), WriteRoom(image, second)};
        ASSERT_TRUE(Room_Load(WriteRoomChunk(image, rooms))) << Loader_FailureText();
        ObjectLists_Build();
    }
    void TearDown() override
    {
        Function_FreeAll();
        WorldTest::TearDown();
    }
    std::vector<int32_t> Found(int32_t object)
    {
        std::vector<int32_t> ids;
        const double n = builtincall::CallNumbers("instance_number", {double(object)}).val;
        for (int32_t i = 0; i < n; ++i)
            ids.push_back(int32_t(builtincall::CallNumbers("instance_find", {double(object), double(i)}).val));
        return ids;
    }
};

TEST_F(CensusRoomTest, ARoomSwitchIsSeenAtTheNextCall)
{
    StartRoom(0, true);
    EXPECT_EQ(Found(0), (std::vector<int32_t>{100003, 100002, 100001}));
    EXPECT_EQ(Found(1), std::vector<int32_t>{100002});
    SwitchRoom(1);
    EXPECT_EQ(Found(0), std::vector<int32_t>{100004});
    EXPECT_EQ(Found(1), std::vector<int32_t>{100004});
    SwitchRoom(0);
    EXPECT_EQ(Found(0), (std::vector<int32_t>{100003, 100002, 100001}));
}

}  // namespace
