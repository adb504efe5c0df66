// A small game run end to end: a data file built with the builder, loaded by
// the loader and run by the real frame loop. Its event code acts as compiled
// game code does: built-ins called through the function registry with value
// arguments, built-in variables read and written through their variable ids.
// Created instances move by their hspeed and gravity, room_goto changes the
// room after the step, and game_end stops the loop with its exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FrameLoop_Support.h"
#include "datafile/DataFile.h"
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "runtime/Timing.h"
#include "runtime/Variable_Main.h"
#include "world/Instance_Variable.h"
#include "shell/Loader_Game.h"
#include "shell/Mainloop.h"
#include "shell/Runner_State.h"
#include "world/Game_Builtins.h"
#include "world/Game_Control.h"
#include "world/Variable_Builtin.h"
#include "world/Variable_Globals.h"

using namespace world_test;

namespace {

enum Objects { OBJ_CTRL, OBJ_MOVER, OBJ_ENDER };

// ---------------------------------------------------------------- game code's access roads

RValue Number(double d)
{
    RValue v;
    RValue_InitReal(&v, d);
    return v;
}

// A built-in called by name, as compiled code calls it; answers the result.
RValue CallBuiltin(const char* name, std::vector<RValue> args, CInstance* self)
{
    RValue result;
    RValue_InitReal(&result, 0);
    int32_t id = -1;
    if (!Function_Find(name, &id)) {
        ADD_FAILURE() << name << " is not registered";
        return result;
    }
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &routine, &count, &flag);
    const char* previous = Builtin_SetCurrent(entry->name);
    routine(result, self, self, static_cast<int>(args.size()), args.data());
    Builtin_SetCurrent(previous);
    return result;
}

double GetVar(CInstance* self, const char* name)
{
    RValue r;
    RValue_SetUndefined(&r);
    const int32_t id = Variable_FindBuiltin(name);
    EXPECT_GE(id, 0) << name;
    EXPECT_TRUE(Variable_GetValue(self, id, ARRAY_INDEX_NONE, &r)) << name;
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_REAL)) << name;
    const double d = r.val;
    RValue_Release(&r);
    return d;
}

void SetVar(CInstance* self, const char* name, double value)
{
    RValue v = Number(value);
    const int32_t id = Variable_FindBuiltin(name);
    EXPECT_GE(id, 0) << name;
    EXPECT_TRUE(Variable_SetValue(self, id, ARRAY_INDEX_NONE, &v)) << name;
}

// ---------------------------------------------------------------- the game's events

std::vector<double> s_created;  // what instance_create_* answered
int s_ctrlSteps = 0;
int s_enderSteps = 0;
int s_roomDuringRequest = -2;

// obj_ctrl Create: two movers, one through each creation built-in.
void CtrlCreate(CInstance* self, CInstance*)
{
    RValue a = CallBuiltin("instance_create_depth", {Number(10), Number(20), Number(-3), Number(OBJ_MOVER)}, self);
    RValue b = CallBuiltin("instance_create", {Number(100), Number(0), Number(OBJ_MOVER)}, self);
    s_created = {a.Kind() == VALUE_REAL ? a.val : -1, b.Kind() == VALUE_REAL ? b.val : -1};
}

// obj_ctrl Step: at the third step asks for the second room.
void CtrlStep(CInstance* self, CInstance*)
{
    if (++s_ctrlSteps != 3) return;
    Log().push_back("goto");
    CallBuiltin("room_goto", {Number(1)}, self);
    s_roomDuringRequest = static_cast<int>(GetVar(self, "room"));
}

// obj_mover Create: a horizontal speed and gravity, as a script writes them.
// The second mover (at x = 100) falls only.
void MoverCreate(CInstance* self, CInstance*)
{
    if (GetVar(self, "x") < 50) SetVar(self, "hspeed", 3);
    SetVar(self, "gravity", 0.5);
}

// obj_mover End Step: where it is after the step's movement.
void MoverEndStep(CInstance* self, CInstance*)
{
    Log().push_back(std::to_string(self->m_id) + "@" + std::to_string(GetVar(self, "x")) + "," +
                    std::to_string(GetVar(self, "y")) + " vs=" + std::to_string(GetVar(self, "vspeed")));
}

// obj_ender Room Start and Step: the room it is in; the second step ends the game.
void EnderRoomStart(CInstance* self, CInstance*) { Log().push_back("start room=" + std::to_string((int)GetVar(self, "room"))); }
void EnderStep(CInstance* self, CInstance*)
{
    if (++s_enderSteps == 2) {
        Log().push_back("end");
        CallBuiltin("game_end", {Number(7)}, self);
    }
}


struct GameE2ETest : FrameLoopTest {
    int32_t ctrlCreate = 0, ctrlStep = 0, moverCreate = 0, moverEnd = 0, enderStart = 0, enderStep = 0;

    void SetUp() override
    {
        WorldTest::SetUp();
        ctrlCreate = code.Add("lxs_ctrl_create", CtrlCreate);
        ctrlStep = code.Add("lxs_ctrl_step", CtrlStep);
        moverCreate = code.Add("lxs_mover_create", MoverCreate);
        moverEnd = code.Add("lxs_mover_endstep", MoverEndStep);
        enderStart = code.Add("lxs_ender_roomstart", EnderRoomStart);
        enderStep = code.Add("lxs_ender_step", EnderStep);
        code.Install();
        s_created.clear();
        s_ctrlSteps = s_enderSteps = 0;
        s_roomDuringRequest = -2;
        StartHeadlessLoop();
    }
    void TearDown() override { EndHeadlessLoop(); }

    std::vector<uint8_t> BuildGame()
    {
        datafile::CDataFileBuilder b;
        b.Header().majorVersion = 1;
        b.Header().roomOrder = {0, 1};
        // The ids the rooms' own instances took; made instances count on from here.
        b.Header().firstInstanceId = 100002;
        for (const CompiledFunctionEntry& e : code.entries) {
            datafile::SCodeEntry c;
            c.name = e.name;
            b.AddCode(c);
        }
        auto object = [](const char* name, std::vector<datafile::SObjectEvent> events) {
            datafile::SObject o;
            o.name = name;
            o.events = std::move(events);
            return o;
        };
        b.AddObject(object("obj_ctrl", {{0, 0, ctrlCreate}, {3, 0, ctrlStep}}));
        b.AddObject(object("obj_mover", {{0, 0, moverCreate}, {3, 2, moverEnd}}));
        b.AddObject(object("obj_ender", {{3, 0, enderStep}, {7, 4, enderStart}}));

        auto room = [](const char* name, int32_t obj, int32_t id) {
            datafile::SRoom r;
            r.name = name;
            datafile::SRoomInstance i;
            i.object = obj;
            i.id = id;
            r.instances = {i};
            return r;
        };
        b.AddRoom(room("rm_play", OBJ_CTRL, 100001));
        b.AddRoom(room("rm_end", OBJ_ENDER, 100002));
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(b.Build(out, error)) << error;
        return out;
    }

    void Load()
    {
        const std::vector<uint8_t> file = BuildGame();
        GiveBuiltGame(file);
        ASSERT_TRUE(LoadGameData()) << Loader_FailureText();
    }
};

std::string MoverLine(int32_t id, double x, double y, double vspeed)
{
    return std::to_string(id) + "@" + std::to_string(x) + "," + std::to_string(y) + " vs=" + std::to_string(vspeed);
}

TEST_F(GameE2ETest, CreatedInstancesMoveRoomGotoWaitsForTheStepAndGameEndStopsTheLoop)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    g_Running = 0;
    Run_Start();
    ASSERT_EQ(g_RoomIndex, 0);
    ASSERT_EQ(s_created.size(), 2u);
    const int32_t first = static_cast<int32_t>(s_created[0]);
    const int32_t second = static_cast<int32_t>(s_created[1]);
    EXPECT_GT(first, 100002) << "instance_create_depth answers the new instance's id";
    EXPECT_EQ(second, first + 1);
    CInstance* mover = Instance_FindById(first);
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->m_objectIndex, OBJ_MOVER);
    EXPECT_EQ(mover->m_depth, -3.0f);
    EXPECT_EQ(mover->m_hspeed, 3.0f);
    EXPECT_EQ(mover->m_speed, 3.0f) << "hspeed's write keeps speed and direction coupled";
    Log().clear();

    int frames = 0;
    while (g_Running == 1 && frames < 20) {
        Mainloop_Process();
        ++frames;
    }
    ASSERT_EQ(g_Running, 0) << "the game did not end";
    EndGame();
    EXPECT_EQ(g_ExitCode, 7);

    // Each step: gravity adds 0.5 to vspeed, then x += hspeed, y += vspeed.
    // Two full steps in rm_play; the third step's request drops the rest of
    // it (no End Step), and rm_end starts.
    std::vector<std::string> expect;
    for (int k = 1; k <= 2; ++k) {
        const double vs = 0.5 * k, fall = 0.25 * k * (k + 1);
        expect.push_back(MoverLine(first, 10 + 3 * k, 20 + fall, vs));
        expect.push_back(MoverLine(second, 100, 0 + fall, vs));
    }
    expect.push_back("goto");
    expect.push_back("start room=1");
    expect.push_back("end");
    EXPECT_EQ(Log(), expect);
    EXPECT_EQ(s_roomDuringRequest, 0) << "room_goto changes the room only after the step";
    EXPECT_EQ(s_enderSteps, 2);
    EXPECT_EQ(Instance_FindById(first), nullptr) << "the movers went with rm_play";
    EXPECT_EQ(g_RunRoom, nullptr);
}

}  // namespace
