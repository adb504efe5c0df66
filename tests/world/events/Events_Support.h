#pragma once
// Fixture of the event built-in tests: a family of objects with a
// grandparent, a parent that adds no events of its own, children that call up
// the chain, and a lone object; a live room; the global object and the
// built-in variable table; and calls of built-ins by name.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/World_Support.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Object_Global.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "world/Frame_RateTimer.h"
#include "world/Event_Builtins.h"
#include "world/Instance_Activation.h"
#include "world/Instance_Commands.h"
#include "world/Variable_Builtin.h"
#include "world/Variable_Globals.h"
#include "support/Values.h"

namespace events_test {
using namespace world_test;

enum : int32_t { OBJ_BASE = 0, OBJ_MID = 1, OBJ_CHILD = 2, OBJ_LONE = 3, OBJ_DIRECT = 4, OBJ_OTHER = 5 };
constexpr int32_t kUserThree = 13;  // Other event of user event 3

inline std::vector<std::string>& ScriptErrors()
{
    static std::vector<std::string> errors;
    return errors;
}
inline void CaptureScriptError(const char* text) { ScriptErrors().push_back(text); }

// Calls a registered built-in by name with the given arguments.
inline RValue CallBuiltin(const char* name, std::vector<RValue>& args, CInstance* self, CInstance* other)
{
    RValue result;
    RValue_InitUnset(&result);
    result.kind = VALUE_UNDEFINED;
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    if (id < 0) return result;
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &routine, &count, &flag);
    const char* previous = Builtin_SetCurrent(entry->name);
    routine(result, self, other, static_cast<int>(args.size()), args.data());
    Builtin_SetCurrent(previous);
    return result;
}

// Event code: records, then runs the parent's event through the built-in.
inline void RecordThenInheritedBuiltin(CInstance* self, CInstance* other)
{
    Record(self, other);
    std::vector<RValue> none;
    CallBuiltin("event_inherited", none, self, other);
}
// Event code: records, then runs the parent's event through the core.
inline void RecordThenInheritedCore(CInstance* self, CInstance* other)
{
    Record(self, other);
    Event_Inherited(self, other);
}
// Event code: records self and other by id.
inline std::vector<std::string>& Pairs()
{
    static std::vector<std::string> pairs;
    return pairs;
}
inline void RecordPair(CInstance* self, CInstance* other)
{
    Pairs().push_back(std::to_string(self ? self->m_id : -1) + "/" + std::to_string(other ? other->m_id : -1));
}

struct EventsTest : WorldTest {
    Image image;
    CRoom* live = nullptr;
    tagIConsole* savedDebug = nullptr;
    tagIConsole* savedMain = nullptr;
    TErrStreamConsole* quiet = nullptr;

    void SetUp() override
    {
        WorldTest::SetUp();
        const int32_t viaBuiltin = code.Add("lxs_inherit_builtin", RecordThenInheritedBuiltin);
        const int32_t viaCore = code.Add("lxs_inherit_core", RecordThenInheritedCore);
        const int32_t pair = code.Add("lxs_pair", RecordPair);
        code.Install();
        Error_SetHeadless(true);
        Error_SetAborting(false);
        quiet = new TErrStreamConsole();
        savedDebug = g_DebugConsole;
        savedMain = g_MainConsole;
        g_DebugConsole = quiet;
        g_MainConsole = quiet;
        ScriptErrors().clear();
        Pairs().clear();
        ScriptError_SetHandler(CaptureScriptError);
        Function_FreeAll();
        Event_RegisterBuiltins();
        Variable_BuiltIn_Init();
        GameGlobals_Reset();
        Object_CreateGlobal(4);
        g_FrameRateTimer.SetFrameRate(0.0);

        // Base has Create, Step and user event 3; Mid adds nothing; Child's
        // Create calls up through the built-in, Direct's through the core;
        // Lone has no parent but calls up anyway.
        ObjectDef base("obj_base");
        base.events = {{EVENT_CREATE, 0, 0}, {EVENT_STEP, 0, 0}, {EVENT_OTHER, kUserThree, 0}, {EVENT_STEP, 2, pair}};
        ObjectDef mid("obj_mid", OBJ_BASE);
        ObjectDef child("obj_child", OBJ_MID);
        child.events = {{EVENT_CREATE, 0, viaBuiltin}, {EVENT_STEP, 1, 0}};
        ObjectDef lone("obj_lone");
        lone.events = {{EVENT_CREATE, 0, viaBuiltin}};
        ObjectDef direct("obj_direct", OBJ_BASE);
        direct.events = {{EVENT_CREATE, 0, viaCore}};
        ObjectDef otherObj("obj_other");
        std::vector<uint32_t> objects;
        for (const ObjectDef& o : {base, mid, child, lone, direct, otherObj}) objects.push_back(WriteObject(image, o));
        ASSERT_TRUE(Object_Load(WriteObjectChunk(image, objects)));
        std::vector<uint32_t> rooms{WriteRoom(image, RoomDef("rm_zero"))};
        ASSERT_TRUE(Room_Load(WriteRoomChunk(image, rooms))) << Loader_FailureText();
        live = new CRoom;
        live->CreateFromData(Room_Get(0), false, true);
        Room_SetCurrent(live);
        g_RoomIndex = 0;
        g_RoomInstanceIdCounter = 100000;
    }
    void TearDown() override
    {
        g_RunRoom = nullptr;
        delete live;
        live = nullptr;
        Instance_FreeActivationCaches();
        Function_FreeAll();
        Object_FreeGlobal();
        g_FrameRateTimer.SetFrameRate(0.0);
        ScriptError_SetHandler(nullptr);
        Error_SetHeadless(false);
        Error_SetLast(nullptr);
        g_DebugConsole = savedDebug;
        g_MainConsole = savedMain;
        delete quiet;
        WorldTest::TearDown();
    }

    CInstance* Create(int32_t object)
    {
        CInstance* inst = Command_CreateInstance(0, 0, object);
        EXPECT_NE(inst, nullptr);
        return inst;
    }

    static RValue Num(double d) { return testvalue::Real(d); }
    static RValue Text(const char* s) { return testvalue::Str(s); }
    // Calls with the given arguments, which are released afterwards.
    RValue Call(const char* name, std::vector<RValue> args, CInstance* self = nullptr, CInstance* other = nullptr)
    {
        RValue r = CallBuiltin(name, args, self, other);
        for (RValue& a : args) RValue_Release(&a);
        return r;
    }
    double Real(const char* name, std::vector<RValue> args, CInstance* self = nullptr)
    {
        RValue r = Call(name, std::move(args), self);
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_REAL)) << name;
        const double d = r.val;
        RValue_Release(&r);
        return d;
    }
    bool Bool(const char* name, std::vector<RValue> args, CInstance* self = nullptr)
    {
        RValue r = Call(name, std::move(args), self);
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_BOOL)) << name;
        const bool b = r.val != 0.0;
        RValue_Release(&r);
        return b;
    }
};

}  // namespace events_test
