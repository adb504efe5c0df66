#pragma once
// Fixture of the collision tests: object types with Collision events that
// record their pairs, sprites made in memory (rectangle, precise and rotated
// masks), a live room made current, the "Game.." built-ins registered, and
// the collision-tree mode chosen per test.
#include <gtest/gtest.h>

#include <cstdarg>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/Sprite_Fixture.h"
#include "support/World_Support.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "gamedata/Options_Chunk.h"
#include "library/ds/Ds_List.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "world/Instance_Geometry.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "world/CollisionTree_Main.h"
#include "world/Collision_Pass.h"
#include "world/Collision_Query.h"
#include "world/Game_Builtins.h"
#include "world/Instance_Commands.h"
#include "support/Builtin_Call.h"

namespace collision_test {
using namespace world_test;

// Object indices of the fixture.
enum : int32_t {
    OBJ_WALL = 0,     // solid, no events
    OBJ_BALL = 1,     // Collision on OBJ_WALL and on OBJ_BALL
    OBJ_PARENT = 2,   // no events
    OBJ_CHILD = 3,    // child of OBJ_PARENT
    OBJ_PLAIN = 4,    // no events, not solid
    OBJ_TARGET = 5,   // Collision on OBJ_PLAIN only
    OBJ_KILLER = 6,   // Collision on OBJ_PLAIN: destroys the other instance
    OBJ_FREEZER = 7,  // Collision on OBJ_PLAIN: deactivates the other instance
};
// Sprite slots.
enum : int32_t { SPR_BOX = 0, SPR_PRECISE = 1, SPR_ROTATED = 2, SPR_ANIMATED = 3 };

// "self>other" per Collision event run.
inline std::vector<std::string>& Pairs()
{
    static std::vector<std::string> pairs;
    return pairs;
}
inline void RecordPair(CInstance* self, CInstance* other)
{
    Pairs().push_back(std::to_string(self->m_id) + ">" + std::to_string(other ? other->m_id : -1));
}
inline void KillOther(CInstance* self, CInstance* other)
{
    RecordPair(self, other);
    Command_DestroyInstance(other);
}
inline void FreezeOther(CInstance* self, CInstance* other)
{
    RecordPair(self, other);
    InstanceArray_Add(&g_PendingActivation, other);
    other->SetDeactivated(true);
}

struct CollisionFixture : WorldTest {
    Image image;
    CRoom* live = nullptr;
    int32_t pairCode = -1, killCode = -1, freezeCode = -1;
    bool wasHeadless = false;
    std::vector<int32_t> lists;

    // Tree mode and the sprites of the objects; called by SetUp.
    void Build(bool treeMode)
    {
        pairCode = code.Add("lxs_pair", RecordPair);
        killCode = code.Add("lxs_kill", KillOther);
        freezeCode = code.Add("lxs_freeze", FreezeOther);
        code.Install();
        wasHeadless = Error_IsHeadless();
        Error_SetHeadless(true);
        Error_SetAborting(false);
        Pairs().clear();
        Error_SetLast(nullptr);
        Function_FreeAll();
        Game_RegisterBuiltins();
        ASSERT_TRUE(Sprite_ResizeList(8));
        AddSprite(SPR_BOX, {0, 0, 15, 15});
        CSprite* precise = AddSprite(SPR_PRECISE, {0, 0, 15, 15}, 0, 0, 1, true);
        // A mask with only its left half solid.
        std::vector<std::string> rows(16, std::string(8, '#') + std::string(8, '.'));
        SetMask(precise, rows);
        AddSprite(SPR_ROTATED, {0, 0, 31, 7}, 16, 4, 1, false, true);
        AddSprite(SPR_ANIMATED, {0, 0, 15, 15}, 0, 0, 2, true);

        // A game run earlier in the process leaves its options behind (its
        // bounding-box mode changes how bounces read the masks).
        g_Options = GameOptions();
        g_CollisionTreeMode = treeMode;
        g_CollisionAllObjects = false;
        ObjectDef wall("obj_wall");
        wall.solid = true;
        wall.sprite = SPR_BOX;
        ObjectDef ball("obj_ball");
        ball.sprite = SPR_BOX;
        ball.events = {{EVENT_COLLISION, OBJ_WALL, pairCode}, {EVENT_COLLISION, OBJ_BALL, pairCode}};
        ObjectDef parent("obj_parent");
        parent.sprite = SPR_BOX;
        ObjectDef child("obj_child", OBJ_PARENT);
        child.sprite = SPR_BOX;
        ObjectDef plain("obj_plain");
        plain.sprite = SPR_BOX;
        ObjectDef target("obj_target");
        target.sprite = SPR_BOX;
        target.events = {{EVENT_COLLISION, OBJ_PLAIN, pairCode}};
        ObjectDef killer("obj_killer");
        killer.sprite = SPR_BOX;
        killer.events = {{EVENT_COLLISION, OBJ_PLAIN, killCode}};
        ObjectDef freezer("obj_freezer");
        freezer.sprite = SPR_BOX;
        freezer.events = {{EVENT_COLLISION, OBJ_PLAIN, freezeCode}};
        std::vector<uint32_t> objects;
        for (const ObjectDef& o : {wall, ball, parent, child, plain, target, killer, freezer})
            objects.push_back(WriteObject(image, o));
        ASSERT_TRUE(Object_Load(WriteObjectChunk(image, objects)));
        ObjectLists_Build();

        std::vector<uint32_t> rooms = {WriteRoom(image, RoomDef("rm_test"))};
        ASSERT_TRUE(Room_Load(WriteRoomChunk(image, rooms))) << Loader_FailureText();
        g_RunRoom = nullptr;
        live = new CRoom;
        live->CreateFromData(Room_Get(0), false, true);
        Room_SetCurrent(live);
        g_RoomIndex = 0;
        g_InstanceDestroyCount = 0;
        g_RoomInstanceIdCounter = 100000;
        CollisionTree_Rebuild(true);
    }
    void TearDown() override
    {
        for (int32_t id : lists) DsList_Destroy(id);
        lists.clear();
        g_RunRoom = nullptr;
        delete live;
        live = nullptr;
        CollisionTree_FreeAll();
        g_CollisionTreeMode = false;
        g_CollisionAllObjects = false;
        Function_FreeAll();
        Sprite_FreeAll();
        Error_SetLast(nullptr);
        Error_SetHeadless(wasHeadless);
        WorldTest::TearDown();
    }

    CSprite* AddSprite(int32_t index, SpriteRect box, int32_t ox = 0, int32_t oy = 0, int32_t frames = 1,
                       bool precise = false, bool rotated = false)
    {
        return spritefixture::Add(index, box, ox, oy, frames, precise, rotated);
    }
    static void SetMask(CSprite* s, const std::vector<std::string>& rows) { spritefixture::SetMask(s, rows); }

    CInstance* Create(float x, float y, int32_t object)
    {
        CInstance* inst = Command_CreateInstance(x, y, object);
        EXPECT_NE(inst, nullptr);
        return inst;
    }
    int32_t NewList()
    {
        const int32_t id = DsList_NewIndex();
        lists.push_back(id);
        return id;
    }
    static std::vector<int32_t> ListIds(int32_t list)
    {
        std::vector<int32_t> ids;
        CDS_List* l = DsList_Get(list);
        for (int32_t i = 0; l && i < l->Size(); ++i) ids.push_back(static_cast<int32_t>(l->GetItem(i)->val));
        return ids;
    }

    // Calls a built-in of the family by name with numbers; the answer is returned.
    RValue Call(const char* name, std::initializer_list<double> numbers, CInstance* self = nullptr,
                CInstance* other = nullptr)
    {
        return builtincall::CallNumbers(name, numbers, self, other);
    }
    double Real(const char* name, std::initializer_list<double> numbers, CInstance* self = nullptr,
                CInstance* other = nullptr)
    {
        RValue r = Call(name, numbers, self, other);
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_REAL)) << name;
        return r.val;
    }
};

// Run with the collision tree on (true) and off (false).
struct ModeTest : CollisionFixture, ::testing::WithParamInterface<bool> {
    void SetUp() override
    {
        WorldTest::SetUp();
        Build(GetParam());
    }
};

// Runs with the tree in use.
struct TreeTest : CollisionFixture {
    void SetUp() override
    {
        WorldTest::SetUp();
        Build(true);
    }
};

inline std::string ModeName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tree" : "NoTree"; }

}  // namespace collision_test
