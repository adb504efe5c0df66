#pragma once
// Fixture of the command tests: four object types with recording events, three
// rooms in an order of their own, a live room made current, the "Game.."
// built-ins registered, and calls of those built-ins by name.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/World_Support.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "world/Instance_Pending.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "world/Game_Builtins.h"
#include "world/Game_Control.h"
#include "world/Instance_Activation.h"
#include "world/Instance_Commands.h"
#include "world/Room_Commands.h"
#include "world/Variable_Globals.h"
#include "support/Builtin_Call.h"

namespace commands_test {
using namespace world_test;

// Object indices of the fixture.
enum : int32_t { OBJ_A = 0, OBJ_B = 1, OBJ_C = 2, OBJ_SELF_DESTROY = 3 };

// Collects what is printed on a console.
struct CaptureConsole : tagIConsole {
    std::string text;
    void Output(const char* fmt, ...) override
    {
        char buf[4096];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        text += buf;
    }
};

inline std::vector<std::string>& ScriptErrors()
{
    static std::vector<std::string> errors;
    return errors;
}
inline void CaptureScriptError(const char* text) { ScriptErrors().push_back(text); }

// A Destroy event that destroys its own instance again.
inline void DestroySelfAgain(CInstance* self, CInstance* other)
{
    Record(self, other);
    Instance_DestroyTarget(self, other, -1, true);
}

struct CommandsTest : WorldTest {
    Image image;
    CRoom* live = nullptr;
    CaptureConsole debug;
    tagIConsole* savedDebug = nullptr;
    int32_t selfDestroyCode = -1;

    void SetUp() override
    {
        WorldTest::SetUp();
        selfDestroyCode = code.Add("lxs_destroy_self", DestroySelfAgain);
        code.Install();
        Error_SetHeadless(true);
        Error_SetAborting(false);
        savedDebug = g_DebugConsole;
        g_DebugConsole = &debug;
        ScriptErrors().clear();
        ScriptError_SetHandler(CaptureScriptError);
        Function_FreeAll();
        Game_RegisterBuiltins();
        GameControl_Reset();
        g_GameGlobals.transitionKind = 0;
        g_GameHeader.optionFlags = 0;
        g_ExitCode = 0;
        ASSERT_TRUE(Sprite_ResizeList(4));

        ObjectDef a("obj_a");
        a.events = {{EVENT_CREATE, 0, 0}, {EVENT_DESTROY, 0, 0}, {EVENT_CLEANUP, 0, 0}, {EVENT_PRE_CREATE, 0, 0}};
        ObjectDef b("obj_b", OBJ_A);
        ObjectDef c("obj_c");
        c.events = {{EVENT_CREATE, 0, 0}};
        ObjectDef d("obj_self_destroy");
        d.events = {{EVENT_DESTROY, 0, selfDestroyCode}, {EVENT_CLEANUP, 0, 0}};
        std::vector<uint32_t> objects;
        for (const ObjectDef& o : {a, b, c, d}) objects.push_back(WriteObject(image, o));
        ASSERT_TRUE(Object_Load(WriteObjectChunk(image, objects)));

        std::vector<uint32_t> rooms;
        for (const char* name : {"rm_zero", "rm_one", "rm_two"}) rooms.push_back(WriteRoom(image, RoomDef(name)));
        ASSERT_TRUE(Room_Load(WriteRoomChunk(image, rooms))) << Loader_FailureText();
        // The order visits rm_two before rm_one.
        const uint8_t order[] = {0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0};
        Room_ReadOrder(order, 3);

        live = new CRoom;
        live->CreateFromData(Room_Get(0), false, true);
        Room_SetCurrent(live);
        g_RoomIndex = 0;
        g_InstanceDestroyCount = 0;
        g_RoomInstanceIdCounter = 100000;  // ids as a game's: 100001 and up
    }
    void TearDown() override
    {
        g_RunRoom = nullptr;
        delete live;
        live = nullptr;
        Instance_FreeActivationCaches();
        Function_FreeAll();
        Sprite_FreeAll();
        ScriptError_SetHandler(nullptr);
        Error_SetHeadless(false);
        g_DebugConsole = savedDebug;
        GameControl_Reset();
        g_GameHeader.optionFlags = 0;
        g_ExitCode = 0;
        WorldTest::TearDown();
    }

    // Calls a built-in of the family by name; the answer is returned.
    RValue Call(const char* name, std::initializer_list<double> numbers, CInstance* self = nullptr,
                CInstance* other = nullptr)
    {
        return builtincall::CallNumbers(name, numbers, self, other);
    }
    RValue CallValues(const char* name, std::vector<RValue>& args, CInstance* self = nullptr,
                      CInstance* other = nullptr)
    {
        return builtincall::CallValues(name, args, self, other);
    }
    double Real(const char* name, std::initializer_list<double> numbers, CInstance* self = nullptr,
                CInstance* other = nullptr)
    {
        RValue r = Call(name, numbers, self, other);
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_REAL)) << name;
        return r.val;
    }

    CInstance* Create(float x, float y, int32_t object)
    {
        CInstance* inst = Command_CreateInstance(x, y, object);
        EXPECT_NE(inst, nullptr);
        return inst;
    }
    // A sprite with box (l, t, r, b) and origin 0.
    void AddSprite(int32_t index, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        CSprite* s = new CSprite;
        s->m_bbox = SpriteRect{l, t, r, b};
        s->m_frameCount = 1;
        s->m_width = r + 1;
        s->m_height = b + 1;
        Sprite_SetSlot(index, s, ("spr" + std::to_string(index)).c_str());
    }
    static std::string Id(const CInstance* inst) { return std::to_string(inst->m_id); }
    static std::vector<int32_t> Ids(const InstanceArray& list)
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < list.count; ++i) ids.push_back(list.items[i]->m_id);
        return ids;
    }
};

}  // namespace commands_test
