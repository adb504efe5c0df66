// Room start in a version-2 game built with the data-file builder: the
// instances the room data places on layers take their layer (and its depth)
// as they are created, persistent instances carried into the next room go on
// the layer of their depth there, and the room creation code runs with the
// global object as self under the collected object model.
#include <gtest/gtest.h>

#include "support/World_Support.h"
#include "datafile/DataFile.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Global.h"
#include "runtime/Variable_Main.h"
#include "shell/Loader_Game.h"
#include "shell/Mainloop.h"
#include "shell/Runner_State.h"
#include "world/Camera_Manager.h"
#include "world/Layer_Main.h"

using namespace world_test;

namespace {

enum Objects { OBJ_A, OBJ_KEEP };

// Create: what the instance knows of its place when its event runs.
void CreateSeesItsLayer(CInstance* self, CInstance*)
{
    const CLayer* layer = Layer_Find(g_RunRoom, self->m_layerId);
    Log().push_back(std::to_string(self->m_id) + " depth " + std::to_string(int(self->m_depth)) + " layer " +
                    (layer && layer->name ? layer->name : "-"));
}

// What the room creation code saw (the stand-in instance is gone after it).
struct CreationCodeSeen {
    bool ran = false, selfIsOther = false, selfIsGlobal = false;
    int32_t objectIndex = -2;
};
CreationCodeSeen s_cc;
void RoomCreationCode(CInstance* self, CInstance* other)
{
    s_cc.ran = true;
    s_cc.selfIsOther = self == other;
    s_cc.selfIsGlobal = self == reinterpret_cast<CInstance*>(g_pGlobal);
    if (!s_cc.selfIsGlobal) s_cc.objectIndex = self->m_objectIndex;
}

datafile::SRoomInstance Instance(int32_t object, int32_t id)
{
    datafile::SRoomInstance i;
    i.object = object;
    i.id = id;
    return i;
}

datafile::SRoomLayer InstanceLayer(const char* name, int32_t id, int32_t depth, std::vector<int32_t> ids)
{
    datafile::SRoomLayer l;
    l.name = name;
    l.id = id;
    l.kind = datafile::LAYER_KIND_INSTANCES;
    l.depth = depth;
    l.instances = std::move(ids);
    return l;
}

struct RoomStartLayersTest : WorldTest {
    int32_t create = 0, cc = 0;

    void SetUp() override
    {
        WorldTest::SetUp();
        create = code.Add("lxs_create", CreateSeesItsLayer);
        cc = code.Add("lxs_cc", RoomCreationCode);
        code.Install();
        s_cc = {};
        Loader_SetExitHandler([](int c) { FAIL() << "the loader exited with " << c; });
    }
    void TearDown() override
    {
        GC_SetEnabled(false);
        Loader_SetExitHandler(nullptr);
        g_Running = 0;
        EndAll();
        Game_FreeData();
        CameraManager_Clear();
        WorldTest::TearDown();
    }

    // rm_one: 100001 on "Far" (300), 100002 on "Near" (-100), the persistent
    // 100003 on "Far" and the persistent 100005 on "Near". rm_two: one
    // empty layer, "Mid" (50).
    void Load()
    {
        datafile::CDataFileBuilder b;
        b.Header().majorVersion = 2;
        b.Header().roomOrder = {0, 1};
        for (const CompiledFunctionEntry& e : code.entries) {
            datafile::SCodeEntry c;
            c.name = e.name;
            b.AddCode(c);
        }
        datafile::SObject a;
        a.name = "obj_a";
        a.events = {{0, 0, create}};
        b.AddObject(a);
        datafile::SObject keep;
        keep.name = "obj_keep";
        keep.persistent = true;
        keep.events = {{0, 0, create}};
        b.AddObject(keep);

        datafile::SRoom one;
        one.name = "rm_one";
        one.creationCode = cc;
        one.instances = {Instance(OBJ_A, 100001), Instance(OBJ_A, 100002), Instance(OBJ_KEEP, 100003),
                         Instance(OBJ_KEEP, 100005)};
        one.layers = {InstanceLayer("Far", 10, 300, {100001, 100003}), InstanceLayer("Near", 11, -100, {100002, 100005})};
        b.AddRoom(one);
        datafile::SRoom two;
        two.name = "rm_two";
        two.layers = {InstanceLayer("Mid", 20, 50, {})};
        b.AddRoom(two);

        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(b.Build(file, error)) << error;
        GiveBuiltGame(file);
        ASSERT_TRUE(LoadGameData()) << Loader_FailureText();
        ASSERT_TRUE(Header_IsVersion2());
    }
};

// The layer the instance names holds an element for it, at its depth.
void ExpectOnItsLayer(CRoom* room, CInstance* inst, int32_t depth)
{
    ASSERT_NE(inst, nullptr);
    SCOPED_TRACE(inst->m_id);
    EXPECT_TRUE(inst->m_instFlags & INSTANCE_FLAG_ON_LAYER);
    EXPECT_EQ(inst->m_depth, float(depth));
    CLayer* layer = Layer_Find(room, inst->m_layerId);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->depth, depth);
    int held = 0;
    for (CLayer* l = Layer_First(room); l; l = l->next)
        for (CLayerElementBase* e = l->firstElement; e; e = e->next)
            if (e->kind == eLayerElement_Instance && static_cast<CLayerInstanceElement*>(e)->instance == inst) {
                EXPECT_EQ(l, layer);
                ++held;
            }
    EXPECT_EQ(held, 1);
}

TEST_F(RoomStartLayersTest, RoomInstancesAreOnTheirLayerAtItsDepthBeforeTheirCreateEvent)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    g_Running = 0;
    Run_Start();
    CRoom* room = g_RunRoom;
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001 depth 300 layer Far", "100002 depth -100 layer Near",
                                               "100003 depth 300 layer Far", "100005 depth -100 layer Near"}));
    // The active list is in depth order by the layers' depths.
    std::vector<int32_t> order;
    for (CInstance* i = room->m_Active.first; i; i = i->m_roomNext) order.push_back(i->m_id);
    EXPECT_EQ(order, (std::vector<int32_t>{100002, 100005, 100001, 100003}));
    ExpectOnItsLayer(room, Instance_FindById(100001), 300);
    ExpectOnItsLayer(room, Instance_FindById(100002), -100);
}

TEST_F(RoomStartLayersTest, CarriedInstancesLeaveTheirOldLayerAndGoOnTheLayerOfTheirDepth)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    g_Running = 0;
    Run_Start();
    Log().clear();
    // rm_two has no instance of their ids: new instances are made for them,
    // each on a layer made at its depth.
    SwitchRoom(1);
    CRoom* two = g_RunRoom;
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(Log().empty()) << "carried instances get no Create";
    EXPECT_EQ(two->m_Active.count, 2);
    ExpectOnItsLayer(two, Instance_FindById(100003), 300);
    ExpectOnItsLayer(two, Instance_FindById(100005), -100);
    EXPECT_TRUE(Layer_Find(two, Instance_FindById(100005)->m_layerId)->dynamic);
    Instance_FindById(100003)->m_depth = 40;

    // Back in rm_one, made anew: its own 100003 and 100005 take the carried
    // state and leave "Far" and "Near" for the layers of the carried depths.
    SwitchRoom(0);
    CRoom* one = g_RunRoom;
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001 depth 300 layer Far", "100002 depth -100 layer Near"}));
    ExpectOnItsLayer(one, Instance_FindById(100003), 40);
    ExpectOnItsLayer(one, Instance_FindById(100005), -100);
    EXPECT_EQ(Layer_Find(one, 10)->elementCount, 1) << "only 100001 stays on Far";
    EXPECT_EQ(Layer_Find(one, 11)->elementCount, 1) << "only 100002 stays on Near";
    EXPECT_EQ(one->m_Active.count, 4);
}

TEST_F(RoomStartLayersTest, RoomCreationCodeRunsWithTheGlobalObjectUnderTheCollectedModel)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    struct Case {
        bool collected;
        bool global;
    };
    for (Case k : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(k.collected);
        GC_SetEnabled(k.collected);
        if (!g_pGlobal) Object_CreateGlobal(4);
        s_cc = {};
        g_Running = 0;
        RoomSwitch_Reset();
        Run_Start();
        ASSERT_TRUE(s_cc.ran);
        EXPECT_TRUE(s_cc.selfIsOther);
        EXPECT_EQ(s_cc.selfIsGlobal, k.global);
        // The stand-in is an instance of no object (stored as index 0).
        if (!k.global) {
            EXPECT_EQ(s_cc.objectIndex, 0);
        }
        EXPECT_NE(g_pGlobal, nullptr);
        GC_SetEnabled(false);
        EndGame();
    }
}

}  // namespace
