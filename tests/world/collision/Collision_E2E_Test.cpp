// A small game with the collision tree on, built with the data-file builder
// and run by the frame loop: an instance given gravity through the built-in
// variable falls onto a row of solid blocks and stops there, and of two probes
// near a bar rotated by 45 degrees only the one that meets the rotated bar
// (not merely its bounding box) gets a Collision event, once a step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameLoop_Support.h"
#include "datafile/DataFile.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "runtime/Timing.h"
#include "runtime/Variable_Main.h"
#include "world/Instance_Variable.h"
#include "shell/Loader_Game.h"
#include "shell/Mainloop.h"
#include "shell/Runner_State.h"
#include "world/CollisionTree_Main.h"
#include "world/Game_Builtins.h"
#include "world/Game_Control.h"
#include "world/Variable_Builtin.h"
#include "world/Variable_Globals.h"

using namespace world_test;

namespace {

enum Objects { OBJ_BLOCK, OBJ_FALLER, OBJ_BAR, OBJ_PROBE };
constexpr int kSteps = 24;

RValue Number(double d)
{
    RValue v;
    RValue_InitReal(&v, d);
    return v;
}

void CallBuiltin(const char* name, std::vector<RValue> args, CInstance* self)
{
    RValue result;
    RValue_InitReal(&result, 0);
    int32_t id = -1;
    ASSERT_TRUE(Function_Find(name, &id)) << name;
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &routine, &count, &flag);
    routine(result, self, self, static_cast<int>(args.size()), args.data());
}

double GetVar(CInstance* self, const char* name)
{
    RValue r;
    RValue_SetUndefined(&r);
    EXPECT_TRUE(Variable_GetValue(self, Variable_FindBuiltin(name), ARRAY_INDEX_NONE, &r)) << name;
    const double d = r.val;
    RValue_Release(&r);
    return d;
}

void SetVar(CInstance* self, const char* name, double value)
{
    RValue v = Number(value);
    EXPECT_TRUE(Variable_SetValue(self, Variable_FindBuiltin(name), ARRAY_INDEX_NONE, &v)) << name;
}

int s_steps = 0;
std::vector<double> s_fallerY;      // after each step
std::vector<int> s_landings;        // the step of each Collision event of the faller
std::vector<std::string> s_probeHits;  // "<step>:<probe id>"

void FallerCreate(CInstance* self, CInstance*) { SetVar(self, "gravity", 0.5); }
void FallerStep(CInstance* self, CInstance*)
{
    if (++s_steps == kSteps) CallBuiltin("game_end", {Number(0)}, self);
}
void FallerLands(CInstance* self, CInstance*)
{
    s_landings.push_back(s_steps);
    SetVar(self, "vspeed", 0);
    SetVar(self, "gravity", 0);
}
void FallerEndStep(CInstance* self, CInstance*) { s_fallerY.push_back(GetVar(self, "y")); }
void ProbeHit(CInstance* self, CInstance*) { s_probeHits.push_back(std::to_string(s_steps) + ":" + std::to_string(self->m_id)); }


struct CollisionE2ETest : FrameLoopTest {
    int32_t fallerCreate = 0, fallerStep = 0, fallerLands = 0, fallerEnd = 0, probeHit = 0;

    void SetUp() override
    {
        WorldTest::SetUp();
        fallerCreate = code.Add("lxs_faller_create", FallerCreate);
        fallerStep = code.Add("lxs_faller_step", FallerStep);
        fallerLands = code.Add("lxs_faller_lands", FallerLands);
        fallerEnd = code.Add("lxs_faller_endstep", FallerEndStep);
        probeHit = code.Add("lxs_probe_hit", ProbeHit);
        code.Install();
        s_steps = 0;
        s_fallerY.clear();
        s_landings.clear();
        s_probeHits.clear();
        StartHeadlessLoop();
    }
    void TearDown() override
    {
        EndHeadlessLoop([] {
            CollisionTree_FreeAll();
            g_CollisionTreeMode = false;
            g_CollisionAllObjects = false;
        });
    }

    std::vector<uint8_t> BuildGame()
    {
        datafile::CDataFileBuilder b;
        b.Header().majorVersion = 1;
        b.Header().roomOrder = {0};
        b.Header().firstInstanceId = 100010;
        datafile::SOptions options;
        options.collisionTree = true;
        b.SetOptions(options);
        for (const CompiledFunctionEntry& e : code.entries) {
            datafile::SCodeEntry c;
            c.name = e.name;
            b.AddCode(c);
        }
        datafile::SSprite box;
        box.name = "spr_box";
        box.width = box.height = 16;
        box.bboxRight = box.bboxBottom = 15;
        box.bboxMode = 2;
        box.frames = {-1};
        b.AddSprite(box);
        datafile::SSprite bar;
        bar.name = "spr_bar";
        bar.width = 32;
        bar.height = 8;
        bar.bboxRight = 31;
        bar.bboxBottom = 7;
        bar.bboxMode = 2;
        bar.collisionKind = 2;  // rotated rectangle
        bar.xOrigin = 16;
        bar.yOrigin = 4;
        bar.frames = {-1};
        b.AddSprite(bar);

        auto object = [](const char* name, int32_t sprite, bool solid, std::vector<datafile::SObjectEvent> events) {
            datafile::SObject o;
            o.name = name;
            o.sprite = sprite;
            o.solid = solid;
            o.events = std::move(events);
            return o;
        };
        b.AddObject(object("obj_block", 0, true, {}));
        b.AddObject(object("obj_faller", 0, false,
                           {{0, 0, fallerCreate}, {3, 0, fallerStep}, {4, OBJ_BLOCK, fallerLands}, {3, 2, fallerEnd}}));
        b.AddObject(object("obj_bar", 1, false, {}));
        b.AddObject(object("obj_probe", 0, false, {{4, OBJ_BAR, probeHit}}));

        datafile::SRoom room;
        room.name = "rm_fall";
        auto put = [&room](int32_t object, int32_t x, int32_t y, int32_t id, float rotation = 0) {
            datafile::SRoomInstance i;
            i.object = object;
            i.x = x;
            i.y = y;
            i.id = id;
            i.rotation = rotation;
            room.instances.push_back(i);
        };
        for (int k = 0; k < 4; ++k) put(OBJ_BLOCK, 16 * k, 100, 100001 + k);
        put(OBJ_FALLER, 8, 0, 100005);
        put(OBJ_BAR, 200, 200, 100006, 45);
        put(OBJ_PROBE, 172, 172, 100007);  // meets the bar's bounding box only
        put(OBJ_PROBE, 210, 174, 100008);  // meets the bar's upper end
        b.AddRoom(room);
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

TEST_F(CollisionE2ETest, AFallerStopsOnSolidBlocksAndOnlyTheRotatedShapeMeetsItsProbe)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    g_Running = 0;
    Run_Start();
    ASSERT_TRUE(g_CollisionTreeMode) << "the options' collision-tree flag turns the tree on";
    int frames = 0;
    while (g_Running == 1 && frames < kSteps + 5) {
        Mainloop_Process();
        ++frames;
    }
    ASSERT_EQ(g_Running, 0) << "the game did not end";
    EndGame();

    // Each step gravity adds 0.5 to vspeed before the move: after step k the
    // faller is at 0.25 k (k + 1). Its box (truncated, 16 high) first reaches
    // the blocks' top row 100 at step 18 (y 85.5); the solid rule puts it
    // back at 76.5, where its event stopped it.
    ASSERT_EQ(s_fallerY.size(), static_cast<size_t>(kSteps - 1)) << "the last step ends before End Step";
    for (int k = 1; k <= 17; ++k) EXPECT_DOUBLE_EQ(s_fallerY[static_cast<size_t>(k - 1)], 0.25 * k * (k + 1)) << k;
    for (size_t k = 17; k < s_fallerY.size(); ++k) EXPECT_DOUBLE_EQ(s_fallerY[k], 76.5) << "step " << k + 1;
    // It met two blocks at once; the first pair moved it back, so the second
    // no longer collided: one event.
    EXPECT_EQ(s_landings, std::vector<int>{18});

    std::vector<std::string> want;
    for (int step = 1; step <= kSteps; ++step) want.push_back(std::to_string(step) + ":100008");
    // The game ends in the Step of its last step; that step has no collision pass.
    want.pop_back();
    EXPECT_EQ(s_probeHits, want);
}

}  // namespace
