// Creation, destruction, object change, copy, the sprite check and the
// instance lookups, through the built-ins and their cores.
#include "Commands_Support.h"

#include "runtime/Object_Global.h"
#include "gamedata/Game_Header.h"
#include "shell/Runner_Step.h"

using namespace commands_test;

namespace {

TEST_F(CommandsTest, CreationFormsRunPreCreateThenCreateAndMarkTheInstance)
{
    const double a = Real("instance_create", {10, 20, OBJ_A});
    CInstance* inst = Instance_FindById(static_cast<int32_t>(a));
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->m_x, 10);
    EXPECT_EQ(inst->m_y, 20);
    EXPECT_TRUE(inst->m_instFlags & INSTANCE_FLAG_CREATED_BY_COMMAND);
    EXPECT_EQ(Log(), (std::vector<std::string>{Id(inst) + ":14/0@0", Id(inst) + ":0/0@0"}));
    EXPECT_EQ(live->m_Active.count, 1);
    EXPECT_EQ(Object_FindByIndex(OBJ_A)->m_instances.count, 1);

    // The depth is cut towards zero and kept; the child runs its parent's events.
    Log().clear();
    const double b = Real("instance_create_depth", {1, 2, -7.9, OBJ_B});
    CInstance* child = Instance_FindById(static_cast<int32_t>(b));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->m_depth, -7.0f);
    EXPECT_EQ(Log(), (std::vector<std::string>{Id(child) + ":14/0@0", Id(child) + ":0/0@0"}));
    EXPECT_EQ(b, a + 1) << "ids follow one another";
}

TEST_F(CommandsTest, CreationFailuresAnswerTheirNoneValueAndMakeNothing)
{
    RValue layerName;
    RValue_InitReal(&layerName, 0);
    RValue_SetString(&layerName, "Instances");
    struct Case {
        const char* what;
        std::vector<RValue> args;
        const char* name;
        double answer;
        std::string error;        // last error text
        std::string scriptError;  // text given to Script_Error
        std::string console;      // debug console
    };
    auto num = [](double d) {
        RValue v;
        RValue_InitReal(&v, d);
        return v;
    };
    std::vector<Case> cases = {
        {"missing object", {num(0), num(0), num(9)}, "instance_create", -1,
         "Creating instance for non-existing object: 9", "", ""},
        {"missing object at a depth", {num(0), num(0), num(3), num(-2)}, "instance_create_depth", -1,
         "Creating instance for non-existing object: -2", "", ""},
        {"layer by id", {num(0), num(0), num(5), num(OBJ_A)}, "instance_create_layer", -4, "", "",
         "Specified layer does not exist\n"},
        {"layer by name", {num(0), num(0), layerName, num(OBJ_A)}, "instance_create_layer", -4, "",
         "instance_create_layer :: specified layer \"Instances\" does not exist", ""},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptErrors().clear();
        debug.text.clear();
        Error_SetAborting(false);
        RValue r = CallValues(k.name, k.args);
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_REAL));
        EXPECT_EQ(r.val, k.answer);
        if (!k.error.empty()) {
            EXPECT_NE(std::string(Error_GetLast()).find(k.error), std::string::npos) << Error_GetLast();
        }
        if (!k.scriptError.empty()) {
            EXPECT_EQ(ScriptErrors(), std::vector<std::string>{k.scriptError});
        }
        if (!k.console.empty()) {
            EXPECT_EQ(debug.text, k.console);
        }
        EXPECT_EQ(live->m_Active.count, 0);
        EXPECT_TRUE(Log().empty());
    }
    RValue_Free(&layerName);
}

TEST_F(CommandsTest, CollectedObjectGamesAnswerTheInstanceItself)
{
    g_GameHeader.optionFlags = kHeaderFlagCollectedObjects;
    RValue r = Call("instance_create", {4, 5, OBJ_C});
    ASSERT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_OBJECT));
    ASSERT_NE(r.pObj, nullptr);
    EXPECT_EQ(static_cast<CInstance*>(r.pObj)->m_x, 4);
    RValue none = Call("instance_create", {4, 5, 99});
    EXPECT_EQ(none.Kind(), static_cast<uint32_t>(VALUE_OBJECT));
    EXPECT_EQ(none.pObj, nullptr);
    RValue found = Call("instance_find", {OBJ_C, 0});
    ASSERT_EQ(found.Kind(), static_cast<uint32_t>(VALUE_OBJECT));
    EXPECT_EQ(found.pObj, r.pObj);
}

TEST_F(CommandsTest, DestroyRunsDestroyAndCleanUpAndMarksThroughTheRoom)
{
    CInstance* a = Create(0, 0, OBJ_A);
    CInstance* keep = Create(0, 0, OBJ_A);
    Log().clear();
    // No argument: the calling instance, with its events.
    Call("instance_destroy", {}, a, keep);
    EXPECT_EQ(Log(), (std::vector<std::string>{Id(a) + ":1/0@0", Id(a) + ":12/0@0"}));
    EXPECT_EQ(a->m_instFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DESTROYING),
              INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DESTROYING);
    EXPECT_EQ(g_InstanceDestroyCount, 1);
    // A second destroy of a dead instance does nothing.
    Log().clear();
    Call("instance_destroy", {static_cast<double>(a->m_id)}, keep);
    Command_DestroyInstance(a);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(g_InstanceDestroyCount, 1);
    // The room's removal deletes it after the event stage.
    const int32_t idA = a->m_id;
    live->RemoveDeadInstances();
    EXPECT_EQ(Instance_FindById(idA), nullptr);
    EXPECT_EQ(live->m_Active.count, 1);
}

TEST_F(CommandsTest, DestroyWithoutEventsRunsOnlyCleanUp)
{
    CInstance* a = Create(0, 0, OBJ_A);
    Log().clear();
    Call("instance_destroy", {static_cast<double>(a->m_id), 0});
    EXPECT_EQ(Log(), std::vector<std::string>{Id(a) + ":12/0@0"});
    EXPECT_TRUE(a->m_instFlags & INSTANCE_FLAG_MARKED);
    EXPECT_FALSE(a->m_instFlags & INSTANCE_FLAG_DESTROYING);
    EXPECT_EQ(g_InstanceDestroyCount, 1);
}

TEST_F(CommandsTest, DestroyEventThatDestroysItselfRunsOnce)
{
    CInstance* d = Create(0, 0, OBJ_SELF_DESTROY);
    Log().clear();
    Call("instance_destroy", {}, d);
    EXPECT_EQ(Log(), (std::vector<std::string>{Id(d) + ":1/0@3", Id(d) + ":12/0@3"}));
    EXPECT_EQ(g_InstanceDestroyCount, 1);
}

TEST_F(CommandsTest, DestroyOverAnObjectTakesDescendantsNewestFirstAndSkipsDeactivated)
{
    CInstance* a = Create(0, 0, OBJ_A);
    CInstance* b = Create(0, 0, OBJ_B);
    CInstance* c = Create(0, 0, OBJ_C);
    CInstance* off = Create(0, 0, OBJ_A);
    Instance_DeactivateObject(nullptr, nullptr, off->m_id);
    Log().clear();
    Call("instance_destroy", {OBJ_A, 1});
    EXPECT_EQ(Log(), (std::vector<std::string>{Id(b) + ":1/0@0", Id(b) + ":12/0@0", Id(a) + ":1/0@0",
                                               Id(a) + ":12/0@0"}));
    EXPECT_FALSE(c->m_instFlags & INSTANCE_FLAG_MARKED);
    EXPECT_FALSE(off->m_instFlags & INSTANCE_FLAG_MARKED);
    // -4 names nothing; -3 the rest of the room.
    Log().clear();
    Call("instance_destroy", {-4});
    EXPECT_TRUE(Log().empty());
    Call("instance_destroy", {-3, 0});
    EXPECT_TRUE(c->m_instFlags & INSTANCE_FLAG_MARKED);
    EXPECT_FALSE(off->m_instFlags & INSTANCE_FLAG_MARKED);
}

TEST_F(CommandsTest, ChangeKeepsItsOwnObjectAndRunsEventsAroundTheChange)
{
    CInstance* a = Create(0, 0, OBJ_A);
    Log().clear();
    // Into its own object: nothing, not even the events.
    Call("instance_change", {OBJ_A, 1}, a);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(g_PendingObjectChange.count, 0);
    // Into a missing object: the message, nothing changes.
    Call("instance_change", {42, 1}, a);
    EXPECT_NE(std::string(Error_GetLast()).find("Asking to change into non-existing object: 42"), std::string::npos);
    EXPECT_EQ(a->m_objectIndex, OBJ_A);
    EXPECT_TRUE(Log().empty());
    // With events: the old object's Destroy and Clean Up, then the new one's.
    Call("instance_change", {OBJ_C, 1}, a);
    EXPECT_EQ(Log(), (std::vector<std::string>{Id(a) + ":1/0@0", Id(a) + ":12/0@0", Id(a) + ":0/0@2"}));
    EXPECT_EQ(a->m_objectIndex, OBJ_C);
    EXPECT_EQ(Ids(g_PendingObjectChange), std::vector<int32_t>{a->m_id});
    // Counted under its new object before the lists are updated, once.
    EXPECT_EQ(Real("instance_number", {OBJ_C}), 1);
    // Without events nothing runs.
    Log().clear();
    Call("instance_change", {OBJ_A, 0}, a);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(a->m_objectIndex, OBJ_A);
    UpdateActiveLists();
    EXPECT_EQ(Object_FindByIndex(OBJ_A)->m_instances.count, 1);
    EXPECT_EQ(Object_FindByIndex(OBJ_C)->m_instances.count, 0);
    // While its destruction is in progress the old object's events are skipped.
    a->m_instFlags |= INSTANCE_FLAG_DESTROYING;
    Call("instance_change", {OBJ_C, 1}, a);
    EXPECT_EQ(Log(), std::vector<std::string>{Id(a) + ":0/0@2"});
}

TEST_F(CommandsTest, CopyTakesTheCallersStateWithANewId)
{
    CInstance* a = Create(7, 8, OBJ_A);
    a->m_instFlags &= ~INSTANCE_FLAG_CREATED_BY_COMMAND;
    a->m_instFlags |= INSTANCE_FLAG_ON_LAYER;
    a->m_speed = 3;
    Log().clear();
    const double plain = Real("instance_copy", {0}, a);
    CInstance* copy = Instance_FindById(static_cast<int32_t>(plain));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->m_x, 7);
    EXPECT_EQ(copy->m_speed, 3);
    EXPECT_EQ(copy->m_objectIndex, OBJ_A);
    EXPECT_FALSE(copy->m_instFlags & (INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_CREATED_BY_COMMAND));
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Object_FindByIndex(OBJ_A)->m_instances.count, 2);

    const double withEvents = Real("instance_copy", {1}, a);
    CInstance* second = Instance_FindById(static_cast<int32_t>(withEvents));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(withEvents, plain + 1);
    EXPECT_TRUE(second->m_instFlags & INSTANCE_FLAG_CREATED_BY_COMMAND);
    EXPECT_EQ(Log(), (std::vector<std::string>{Id(second) + ":14/0@0", Id(second) + ":0/0@0"}));
    EXPECT_EQ(live->m_Active.count, 3);
}

TEST_F(CommandsTest, SpriteIsSetOnlyWhenItExists)
{
    AddSprite(2, 0, 0, 3, 3);
    CInstance* a = Create(0, 0, OBJ_C);
    Call("instance_sprite", {2}, a);
    EXPECT_EQ(a->m_spriteIndex, 2);
    Call("instance_sprite", {3}, a);
    EXPECT_EQ(a->m_spriteIndex, 2);
    EXPECT_NE(std::string(Error_GetLast()).find("Setting instance to non-existing sprite: 3"), std::string::npos);
}

TEST_F(CommandsTest, FindExistsAndNumberSkipDeadAndDeactivatedInstances)
{
    CInstance* a = Create(0, 0, OBJ_A);
    CInstance* b = Create(0, 0, OBJ_B);
    CInstance* c = Create(0, 0, OBJ_C);
    CInstance* dead = Create(0, 0, OBJ_A);
    CInstance* off = Create(0, 0, OBJ_A);
    Instance_MarkDead(dead);
    Instance_DeactivateObject(nullptr, nullptr, off->m_id);
    // Walk order: the newest live instance first.
    EXPECT_EQ(Real("instance_find", {OBJ_A, 0}), b->m_id);
    EXPECT_EQ(Real("instance_find", {OBJ_A, 1}), a->m_id);
    EXPECT_EQ(Real("instance_find", {OBJ_A, 2}), -4);
    EXPECT_EQ(Real("instance_find", {OBJ_A, -1}), -4);
    EXPECT_EQ(Real("instance_find", {-3, 2}), a->m_id);

    struct Case {
        double target;
        double exists, number;
    } cases[] = {
        {OBJ_A, 1, 2},
        {OBJ_B, 1, 1},
        {OBJ_SELF_DESTROY, 0, 0},
        {77, 0, 0},  // no such object
        {-3, 1, 3},
        {-1, 1, 1},  // self is c
        {-2, 0, 0},  // other is the dead instance
        {static_cast<double>(c->m_id), 1, 1},
        {static_cast<double>(dead->m_id), 0, 0},
        {static_cast<double>(off->m_id), 0, 0},
        {-4, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.target);
        EXPECT_EQ(Real("instance_exists", {k.target}, c, dead), k.exists);
        EXPECT_EQ(Real("instance_number", {k.target}, c, dead), k.number);
        EXPECT_EQ(Instance_Exists(c, dead, static_cast<int32_t>(k.target)), k.exists != 0);
    }
    // A re-activated instance counts before the lists are updated.
    UpdateActiveLists();
    Instance_Activate(nullptr, nullptr, off->m_id);
    EXPECT_EQ(Real("instance_number", {OBJ_A}), 3);
}

TEST_F(CommandsTest, NearestAndFurthestTakeTheFirstOnTiesAndOnlyRoomOrObjectTargets)
{
    CInstance* a = Create(0, 0, OBJ_A);     // distance 5 from (3, 4)
    CInstance* b = Create(6, 8, OBJ_B);     // 5
    CInstance* c = Create(3, 5, OBJ_C);     // 1
    CInstance* far = Create(100, 4, OBJ_B); // 97
    Instance_MarkDead(far);
    EXPECT_EQ(Real("instance_nearest", {3, 4, -3}), c->m_id);
    EXPECT_EQ(Real("instance_nearest", {3, 4, OBJ_A}), a->m_id);
    EXPECT_EQ(Real("instance_furthest", {3, 4, OBJ_A}), a->m_id);
    EXPECT_EQ(Real("instance_furthest", {3, 4, OBJ_B}), b->m_id);
    for (double t : {static_cast<double>(a->m_id), -1.0, -2.0, 55.0}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Real("instance_nearest", {3, 4, t}, a, b), -4);
        EXPECT_EQ(Real("instance_furthest", {3, 4, t}, a, b), -4);
    }
    // instance_id_get counts every instance of the room list, dead ones too.
    EXPECT_EQ(Real("instance_id_get", {0}), a->m_id);
    EXPECT_EQ(Real("instance_id_get", {3}), far->m_id);
    EXPECT_EQ(Real("instance_id_get", {4}), -4);
    EXPECT_EQ(Real("instance_id_get", {-1}), -4);
}

}  // namespace

namespace {

TEST_F(CommandsTest, TheGlobalObjectAsSelfNamesNoInstance)
{
    // Code outside instances (the end-of-game list) runs with the global
    // object standing in for self and other.
    CInstance* global = reinterpret_cast<CInstance*>(Object_CreateGlobal(4));
    CInstance* a = Create(0, 0, OBJ_A);
    Log().clear();
    Call("instance_destroy", {}, global, global);
    Call("instance_change", {OBJ_C, 1}, global, global);
    Call("instance_sprite", {0}, global, global);
    Call("instance_deactivate_all", {1}, global, global);
    Call("instance_activate_object", {-1}, global, global);
    EXPECT_EQ(Real("instance_number", {-1}, global, global), 0);
    EXPECT_EQ(Real("instance_exists", {-2}, global, global), 0);
    EXPECT_EQ(Real("instance_copy", {1}, global, global), -4);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Real("instance_number", {-3}, global, global), 0) << "deactivate_all took every instance";
    EXPECT_TRUE(a->m_instFlags & INSTANCE_FLAG_DEACTIVATED);
    Object_FreeGlobal();
}

}  // namespace
