// The action built-ins through the player's own engine: a game of the older
// format built with lxpack and started in this process, its actions called on
// an instance of its first room as the game's code calls them, with the
// shell's bridge behind them. Each table gives an action, its arguments and
// what it leaves in the instance, the room, the game or the pixels of a
// surface drawn on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/misc/HighScore.h"
#include "platform/Platform_Dialogs.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "shell/Platform_Services.h"
#include "support/Builtin_Call.h"
#include "support/Packed_Game.h"
#include "Suite_Game.h"
#include "world/Action_Support.h"
#include "world/Instance.h"
#include "world/Room_Main.h"
#include "world/Room_Switch.h"
#include "world/Variable_Globals.h"

namespace fs = std::filesystem;

namespace {

using testvalue::Real;
using testvalue::Str;

enum { FN_ACTION_INHERITED };
CompiledNameRef s_variables[] = {{nullptr, 0}};
CompiledNameRef s_functions[] = {{"action_inherited", 0}, {nullptr, 0}};

// What the game's own code saw.
struct Seen {
    int parentCreates = 0;       // the parent's Create event, run for any instance
    int childCreateSelf = -1;    // the instance whose Create ran action_inherited
    int timelineMoments = 0;
};
Seen s_seen;

void Parent_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_parent_Create_0");
    ++s_seen.parentCreates;
    (void)self;
}

void Child_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_child_Create_0");
    s_seen.childCreateSelf = self ? self->m_id : -1;
    RunnerGame_Call(self, &s_functions[FN_ACTION_INHERITED], {});
}

void Timeline_Moment(CInstance*, CInstance*) { ++s_seen.timelineMoments; }

// The five arguments of action_execute_script, summed with their positions.
RValue* Script_Sum(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_sum");
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += RValue_GetReal(args[i]) * (i + 1);
    RValue_Free(result);
    RValue_InitReal(result, sum);
    return result;
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_Object_obj_parent_Create_0", {.event = Parent_Create}},
    {"lxs_Object_obj_child_Create_0", {.event = Child_Create}},
    {"lxs_Timeline_tl_once_0", {.event = Timeline_Moment}},
    {"lxs_Script_scr_sum", {.script = Script_Sum}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 0, s_variables, s_functions, kFunctions); }

// Objects: 0 obj_actor (8 x 8 sprite), 1 obj_block (solid, same sprite),
// 2 obj_parent, 3 obj_child (parent obj_parent), 4 obj_plain (the sprite,
// not solid).
constexpr int32_t kActor = 0, kBlock = 1, kParent = 2, kChild = 3, kPlain = 4;
constexpr int32_t kActorId = 100001, kBlockId = 100002;

const char* kManifest = R"({
 "header": {"game_name": "actions_e2e", "display_name": "Action test", "major_version": 1,
            "room_order": [0, 1, 2], "window_width": 160, "window_height": 120, "game_speed": 60},
 "has_code": true,
 "code": [{"name": "lxs_Object_obj_parent_Create_0"}, {"name": "lxs_Object_obj_child_Create_0"},
          {"name": "lxs_Timeline_tl_once_0"}, {"name": "lxs_Script_scr_sum"}],
 "texture_pages": [{"png": "page.png"}],
 "texture_items": [{"source": [0, 0, 8, 8], "target": [0, 0, 8, 8], "bounding": [8, 8], "page": 0},
                   {"source": [8, 0, 8, 8], "target": [0, 0, 8, 8], "bounding": [8, 8], "page": 0}],
 "sprites": [{"name": "spr_red", "width": 8, "height": 8, "bbox": [0, 7, 7, 0], "frames": [0]}],
 "backgrounds": [{"name": "bg_green", "item": 1}],
 "paths": [{"name": "pth_right", "kind": 0, "closed": false, "precision": 4,
            "points": [[0, 0, 100], [100, 0, 100]]}],
 "scripts": [{"name": "scr_sum", "code": 3}],
 "timelines": [{"name": "tl_once", "moments": [{"step": 0, "code": 2}]}],
 "objects": [{"name": "obj_actor", "sprite": 0},
             {"name": "obj_block", "sprite": 0, "solid": true},
             {"name": "obj_parent", "events": [{"type": "create", "code": 0}]},
             {"name": "obj_child", "parent": 2, "events": [{"type": "create", "code": 1}]},
             {"name": "obj_plain", "sprite": 0}],
 "rooms": [{"name": "rm_first", "width": 160, "height": 120,
            "instances": [{"x": 40, "y": 40, "object": 0, "id": 100001},
                          {"x": 80, "y": 40, "object": 1, "id": 100002}]},
           {"name": "rm_second", "width": 160, "height": 120},
           {"name": "rm_third", "width": 160, "height": 120}]
})";

// The page: an 8 x 8 red cell (the sprite) beside an 8 x 8 green one (the
// background).
std::vector<uint8_t> PagePixels()
{
    std::vector<uint8_t> rgba(16 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &rgba[(size_t(y) * 16 + x) * 4];
            p[0] = x < 8 ? 255 : 0, p[1] = x < 8 ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    return rgba;
}

class ActionE2E : public ::testing::Test {
protected:
    static inline suitegame::SuiteGame s_game;

    static void SetUpTestSuite()
    {
        s_game.Start("lx_actions_e2e", "actions_e2e", kManifest, FillCode,
                     [](const fs::path& dir) { return pngfiles::Write(dir / "page.png", 16, 8, PagePixels()); });
    }
    static void TearDownTestSuite() { s_game.End(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_game.Started()) << "the game did not start";
        self = Instance_FindById(kActorId);
        ASSERT_NE(self, nullptr);
        Act("action_set_relative", {Real(0)});
        Error_SetLast(nullptr);
        g_NewRoom = -1;
    }
    void TearDown() override
    {
        Act("action_set_relative", {Real(0)});
        g_NewRoom = -1;
    }

    // Calls the action on the actor; its number result (NaN when it leaves
    // none). The arguments are freed.
    double Act(const char* name, std::vector<RValue> args) { return suitegame::NumberAs(self, name, std::move(args)); }
    double Builtin(const char* name, std::vector<RValue> args) { return Act(name, std::move(args)); }
    // The last error report (called here from outside any event, a report
    // has no event to name), then forgotten.
    std::string Reported()
    {
        const std::string text = Error_GetLast() ? Error_GetLast() : "";
        Error_SetLast(nullptr);
        return text;
    }
    bool Reported(const char* text) { return Reported().find(text) != std::string::npos; }
    void Place(float x, float y)
    {
        self->SetPosition(x, y);
        self->SetHspeed(0);
        self->SetVspeed(0);
    }
    int32_t Count(int32_t object) { return int32_t(Builtin("instance_number", {Real(object)})); }
    std::vector<CInstance*> Instances(int32_t object)
    {
        std::vector<CInstance*> out;
        for (int32_t n = 0; n < Count(object); ++n)
            if (CInstance* i = Instance_FindById(int32_t(Builtin("instance_find", {Real(object), Real(n)}))))
                out.push_back(i);
        return out;
    }

    CInstance* self = nullptr;
};

// ---------------------------------------------------------------- motion

TEST_F(ActionE2E, MotionActionsSetTheActorsMotion)
{
    struct Case {
        const char* name;
        std::vector<double> args;
        bool relative;
        std::function<void(CInstance*)> before;
        float x, y, hspeed, vspeed;
    };
    const auto none = [](CInstance*) {};
    const auto moving = [](CInstance* s) {
        s->SetHspeed(3);
        s->SetVspeed(-2);
    };
    const Case cases[] = {
        {"action_set_motion", {0, 4}, false, none, 40, 40, 4, 0},
        {"action_set_motion", {90, 2}, true, moving, 40, 40, 3, -4},
        {"action_set_hspeed", {5}, false, none, 40, 40, 5, 0},
        {"action_set_hspeed", {5}, true, moving, 40, 40, 8, -2},
        {"action_set_vspeed", {-6}, false, none, 40, 40, 0, -6},
        {"action_set_vspeed", {1}, true, moving, 40, 40, 3, -1},
        {"action_reverse_xdir", {}, false, moving, 40, 40, -3, -2},
        {"action_reverse_ydir", {}, false, moving, 40, 40, 3, 2},
        {"action_move_to", {12, 20}, false, none, 12, 20, 0, 0},
        {"action_move_to", {12, 20}, true, none, 52, 60, 0, 0},
        {"action_move_point", {40, 0, 5}, false, none, 40, 40, 0, -5},
        {"action_move_point", {10, 0, 5}, true, none, 40, 40, 5, 0},
        {"action_snap", {16, 16}, false, [](CInstance* s) { s->SetPosition(37, 41); }, 32, 48, 0, 0},
        {"action_move_start", {}, false, [](CInstance* s) { s->SetPosition(5, 5); }, 40, 40, 0, 0},
        {"action_wrap", {0}, false, [](CInstance* s) {
             s->SetPosition(-3, 40);
             s->SetHspeed(-1);
         },
         165, 40, -1, 0},
        {"action_wrap", {1}, false, [](CInstance* s) {
             s->SetPosition(-3, 40);
             s->SetHspeed(-1);
         },
         -3, 40, -1, 0},
        {"action_move", {}, false, none, 40, 40, 0, 0},  // the pattern "000010000": stop
        {"action_linear_step", {60, 40, 4, 0}, false, none, 44, 40, 0, 0},
        {"action_linear_step", {20, 0, 4, 0}, true, none, 44, 40, 0, 0},
        // Contact to the right stops the actor against the block at 80.
        {"action_move_contact", {0, 100, 0}, false, none, 72, 40, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.relative ? " relative" : ""));
        Place(40, 40);
        c.before(self);
        Act("action_set_relative", {Real(c.relative)});
        std::vector<RValue> args;
        if (std::string(c.name) == "action_move") {
            args = {Str("000010000"), Real(4)};
        } else {
            for (double d : c.args) args.push_back(Real(d));
        }
        EXPECT_TRUE(std::isnan(Act(c.name, std::move(args))));
        EXPECT_NEAR(self->m_x, c.x, 1e-3);
        EXPECT_NEAR(self->m_y, c.y, 1e-3);
        EXPECT_NEAR(self->m_hspeed, c.hspeed, 1e-3);
        EXPECT_NEAR(self->m_vspeed, c.vspeed, 1e-3);
        EXPECT_EQ(Reported(), "");
    }
    Place(40, 40);
}

TEST_F(ActionE2E, GravityFrictionPathsAndBouncesAreTheActorsToo)
{
    Act("action_set_gravity", {Real(270), Real(0.5)});
    Act("action_set_relative", {Real(1)});
    Act("action_set_gravity", {Real(-90), Real(0.25)});
    Act("action_set_friction", {Real(0.5)});
    Act("action_set_friction", {Real(0.25)});
    Act("action_set_relative", {Real(0)});
    EXPECT_FLOAT_EQ(self->m_gravityDirection, 180);
    EXPECT_FLOAT_EQ(self->m_gravity, 0.75f);
    EXPECT_FLOAT_EQ(self->m_friction, 0.75f);
    self->m_gravity = 0, self->m_friction = 0;

    // The path: started, moved along, sped up and ended.
    Act("action_path", {Real(0), Real(2), Real(0), Real(0)});
    EXPECT_EQ(self->PathState()->pathIndex, 0);
    EXPECT_FLOAT_EQ(self->PathState()->pathSpeed, 2);
    Act("action_path_position", {Real(0.25)});
    EXPECT_FLOAT_EQ(self->PathState()->pathPosition, 0.25f);
    Act("action_set_relative", {Real(1)});
    Act("action_path_position", {Real(0.5)});
    Act("action_path_speed", {Real(3)});
    Act("action_set_relative", {Real(0)});
    EXPECT_FLOAT_EQ(self->PathState()->pathPosition, 0.75f);
    EXPECT_FLOAT_EQ(self->PathState()->pathSpeed, 5);
    Act("action_path_position", {Real(4)});
    EXPECT_FLOAT_EQ(self->PathState()->pathPosition, 1) << "clamped to the path's end";
    Act("action_path_end", {});
    EXPECT_EQ(self->PathState()->pathIndex, -1);

    // Moving right into the block and bouncing turns the horizontal speed.
    Place(71, 40);
    self->SetHspeed(2);
    Act("action_bounce", {Real(0), Real(0)});
    EXPECT_FLOAT_EQ(self->m_hspeed, -2);
    // A random place keeps the actor in the room, on the snap grid, free.
    Place(40, 40);
    Act("action_move_random", {Real(8), Real(8)});
    EXPECT_EQ(std::fmod(self->m_x, 8.0f), 0);
    EXPECT_EQ(std::fmod(self->m_y, 8.0f), 0);
    EXPECT_GE(self->m_x, 0);
    EXPECT_LE(self->m_x, 152);
    // A potential step heads for the goal.
    Place(40, 80);
    Act("action_potential_step", {Real(40), Real(110), Real(3), Real(0)});
    EXPECT_GT(self->m_y, 80);
    EXPECT_EQ(Reported(), "");
    Place(40, 40);
}

// ---------------------------------------------------------------- instances and sprites

TEST_F(ActionE2E, ObjectActionsCreateChangeAndDestroyInstances)
{
    const int32_t plainBefore = Count(kPlain);
    Act("action_create_object", {Real(kPlain), Real(10), Real(12)});
    Act("action_set_relative", {Real(1)});
    Act("action_create_object_motion", {Real(kPlain), Real(61), Real(42), Real(3), Real(90)});
    Act("action_set_relative", {Real(0)});
    EXPECT_EQ(Count(kPlain), plainBefore + 2);
    const std::vector<CInstance*> plain = Instances(kPlain);
    const CInstance* moving = nullptr;
    for (const CInstance* i : plain)
        if (i->m_vspeed != 0) moving = i;
    ASSERT_NE(moving, nullptr);
    EXPECT_NEAR(moving->m_x, 101, 1e-4);
    EXPECT_NEAR(moving->m_y, 82, 1e-4);
    EXPECT_NEAR(moving->m_vspeed, -3, 1e-4);
    Act("action_create_object_random", {Real(kPlain), Real(-1), Real(99), Real(kPlain), Real(130), Real(100)});
    EXPECT_EQ(Count(kPlain), plainBefore + 3);
    Act("action_create_object", {Real(99), Real(0), Real(0)});
    EXPECT_TRUE(Reported("Creating instance for non-existing object: 99"));

    // The child's Create runs the parent's through action_inherited.
    const int parentsBefore = s_seen.parentCreates;
    Act("action_create_object", {Real(kChild), Real(0), Real(0)});
    EXPECT_EQ(s_seen.parentCreates, parentsBefore + 1);
    EXPECT_GE(s_seen.childCreateSelf, 100000);

    // Destroyed at a position, then by itself.
    Act("action_kill_position", {Real(12), Real(14)});
    EXPECT_EQ(Count(kPlain), plainBefore + 2);
    CInstance* victim = Instances(kPlain).front();
    RValue none = builtincall::CallNumbers("action_kill_object", {}, victim, victim);
    RValue_Free(&none);
    EXPECT_EQ(Count(kPlain), plainBefore + 1);

    // An instance becomes another object.
    CInstance* changing = Instances(kPlain).front();
    RValue r = builtincall::CallNumbers("action_change_object", {double(kParent), 0}, changing, changing);
    RValue_Free(&r);
    EXPECT_EQ(changing->m_objectIndex, kParent);
    packedgame::RunFrames(1);  // the object lists follow at the step's next list update
    self = Instance_FindById(kActorId);
    EXPECT_EQ(Count(kPlain), plainBefore);

    // What was made here leaves the room again.
    for (int32_t object : {kParent, kChild})
        for (CInstance* i : Instances(object)) {
            RValue gone = builtincall::CallNumbers("instance_destroy", {}, i, i);
            RValue_Free(&gone);
        }
    packedgame::RunFrames(1);
    self = Instance_FindById(kActorId);
    EXPECT_EQ(Count(kParent), 0);
}

TEST_F(ActionE2E, SpriteActionsSetTheActorsLooks)
{
    Act("action_set_sprite", {Real(0), Real(2)});
    EXPECT_EQ(self->m_spriteIndex, 0);
    EXPECT_FLOAT_EQ(self->m_imageXscale, 2);
    EXPECT_FLOAT_EQ(self->m_imageYscale, 2);
    Act("action_sprite_set", {Real(0), Real(0), Real(0.5)});
    EXPECT_FLOAT_EQ(self->m_imageIndex, 0);
    EXPECT_FLOAT_EQ(self->m_imageSpeed, 0.5f);
    Act("action_sprite_transform", {Real(3), Real(4), Real(45), Real(3)});
    EXPECT_FLOAT_EQ(self->m_imageXscale, -3);
    EXPECT_FLOAT_EQ(self->m_imageYscale, -4);
    EXPECT_FLOAT_EQ(self->m_imageAngle, 45);
    for (const char* name : {"action_sprite_color", "action_sprite_colour"}) {
        Act(name, {Real(0x00FF00), Real(0.5)});
        EXPECT_EQ(self->m_imageBlend, 0x00FF00u) << name;
        EXPECT_FLOAT_EQ(self->m_imageAlpha, 0.5f) << name;
    }
    Act("action_sprite_transform", {Real(1), Real(1), Real(0), Real(0)});
    Act("action_sprite_colour", {Real(0xFFFFFF), Real(1)});
    EXPECT_EQ(Reported(), "");
}

// ---------------------------------------------------------------- rooms, timing and the game

TEST_F(ActionE2E, RoomAndGameActionsAskForTheirChange)
{
    struct Case {
        const char* name;
        std::vector<double> args;
        int pending;
    };
    const Case cases[] = {
        {"action_another_room", {2}, 2}, {"action_next_room", {}, 1},   {"action_current_room", {}, 0},
        {"action_end_game", {}, -100},   {"action_restart_game", {}, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_NewRoom = -1;
        std::vector<RValue> args;
        for (double d : c.args) args.push_back(Real(d));
        Act(c.name, std::move(args));
        EXPECT_EQ(g_NewRoom, c.pending);
    }
    // The first room has none before it (asking for it would end the game).
    g_NewRoom = -1;
    EXPECT_EQ(Act("action_if_previous_room", {}), 0);
    EXPECT_EQ(Act("action_if_next_room", {}), 1);
    // In the second room both answer 1, and the previous room is the first;
    // going back there makes the first room's instances anew.
    Act("action_next_room", {});
    packedgame::RunFrames(1);
    self = nullptr;  // the actor stayed behind in the first room
    ASSERT_EQ(g_RoomIndex, 1);
    EXPECT_EQ(Act("action_if_previous_room", {}), 1);
    EXPECT_EQ(Act("action_if_next_room", {}), 1);
    Act("action_previous_room", {});
    EXPECT_EQ(g_NewRoom, 0);
    packedgame::RunFrames(1);
    ASSERT_EQ(g_RoomIndex, 0);
    self = Instance_FindById(kActorId);
    ASSERT_NE(self, nullptr);
}

TEST_F(ActionE2E, AlarmsAndTimelinesAreSetAndSteered)
{
    Act("action_set_alarm", {Real(30), Real(2)});
    EXPECT_EQ(self->GetAlarm(2), 30);
    Act("action_set_relative", {Real(1)});
    Act("action_set_alarm", {Real(5), Real(2)});
    Act("action_set_relative", {Real(0)});
    EXPECT_EQ(self->GetAlarm(2), 35);
    Act("action_set_alarm", {Real(-1), Real(2)});

    Act("action_set_timeline", {Real(0), Real(3)});
    EXPECT_EQ(self->PathState()->timelineIndex, 0);
    EXPECT_FLOAT_EQ(self->PathState()->timelinePosition, 3);
    EXPECT_TRUE(self->m_instFlags & INSTANCE_FLAG_TIMELINE_RUNNING);
    Act("action_set_timeline_position", {Real(7)});
    Act("action_set_relative", {Real(1)});
    Act("action_set_timeline_position", {Real(1)});
    Act("action_set_timeline_speed", {Real(2)});
    Act("action_set_relative", {Real(0)});
    EXPECT_FLOAT_EQ(self->PathState()->timelinePosition, 8);
    EXPECT_FLOAT_EQ(self->PathState()->timelineSpeed, 3);
    Act("action_timeline_pause", {});
    EXPECT_FALSE(self->m_instFlags & INSTANCE_FLAG_TIMELINE_RUNNING);
    Act("action_timeline_start", {});
    EXPECT_TRUE(self->m_instFlags & INSTANCE_FLAG_TIMELINE_RUNNING);
    Act("action_timeline_stop", {});
    EXPECT_FALSE(self->m_instFlags & INSTANCE_FLAG_TIMELINE_RUNNING);
    EXPECT_FLOAT_EQ(self->PathState()->timelinePosition, 0);
    Act("action_timeline_set", {Real(0), Real(0), Real(1), Real(1)});
    EXPECT_FALSE(self->m_instFlags & INSTANCE_FLAG_TIMELINE_RUNNING) << "asked not to start";
    EXPECT_TRUE(self->m_instFlags & INSTANCE_FLAG_TIMELINE_LOOPS);
    Act("action_timeline_set", {Real(0), Real(0), Real(0), Real(0)});
    EXPECT_TRUE(self->m_instFlags & INSTANCE_FLAG_TIMELINE_RUNNING);
    EXPECT_FALSE(self->m_instFlags & INSTANCE_FLAG_TIMELINE_LOOPS);
    // Running, its moment at step 0 comes in the next step.
    const int moments = s_seen.timelineMoments;
    packedgame::RunFrames(1);
    EXPECT_EQ(s_seen.timelineMoments, moments + 1);
    Act("action_timeline_stop", {});
    self = Instance_FindById(kActorId);
    // A short sleep that draws nothing returns.
    Act("action_sleep", {Real(1), Real(0)});
    EXPECT_EQ(Reported(), "");
}

TEST_F(ActionE2E, SavedGameComesBackWhenLoaded)
{
    Place(24, 32);
    Act("action_save_game", {Str("actions.sav")});
    EXPECT_FALSE(packedgame::FindFile(s_game.Dir() / "save", "actions.sav").empty());
    Place(100, 100);
    Act("action_load_game", {Str("actions.sav")});
    packedgame::RunFrames(1);
    self = Instance_FindById(kActorId);
    ASSERT_NE(self, nullptr);
    EXPECT_FLOAT_EQ(self->m_x, 24);
    EXPECT_FLOAT_EQ(self->m_y, 32);
    Place(40, 40);
}

TEST_F(ActionE2E, CaptionCursorAndShellServices)
{
    Act("action_set_caption", {Real(1), Str("Points: "), Real(1), Str("Men: "), Real(0), Str("Energy: ")});
    EXPECT_TRUE(g_GameGlobals.showScore);
    EXPECT_TRUE(g_GameGlobals.showLives);
    EXPECT_FALSE(g_GameGlobals.showHealth);
    EXPECT_STREQ(g_GameGlobals.captionLives->m_text, "Men: ");
    EXPECT_TRUE(g_GameGlobals.scoreDisplayChosen);
    Act("action_set_cursor", {Real(0), Real(0)});
    EXPECT_EQ(g_GameGlobals.cursorSprite, 0);
    Act("action_set_cursor", {Real(-1), Real(1)});
    EXPECT_EQ(g_GameGlobals.cursorSprite, -1);

    // The message and the question go to the boxes (answered here), the web
    // page to the launcher.
    static std::vector<std::string> messages;
    messages.clear();
    Platform_SetMessageWatcher([](const char*, const char* text) { messages.emplace_back(text); });
    Act("action_message", {Str("one#two")});
    Platform_SetMessageWatcher(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "one\ntwo");
    Platform_AnswerNextBoxes({0});
    EXPECT_EQ(Act("action_if_question", {Str("Sure?")}), 1);
    static std::string opened;
    const UrlLauncher launcher = {[] { return true; },
                                  [](const char* address, bool*) {
                                      opened = address;
                                      return true;
                                  }};
    OpenURL_SetLauncher(&launcher);
    Act("action_webpage", {Str("https://example.org/")});
    OpenURL_SetLauncher(nullptr);
    EXPECT_EQ(opened, "https://example.org/");
    Act("action_show_info", {});
    Act("action_show_video", {Str("intro.avi"), Real(0), Real(0)});
    EXPECT_EQ(Reported(), "");
    Act("action_snapshot", {Str("shot.png")});
    EXPECT_FALSE(packedgame::FindFile(s_game.Dir() / "save", "shot.png").empty());
}

// ---------------------------------------------------------------- questions

TEST_F(ActionE2E, QuestionsAnswerOneOrZero)
{
    Place(40, 40);
    struct Case {
        const char* name;
        std::vector<double> args;
        bool relative;
        double answer;
    };
    const Case cases[] = {
        {"action_if_empty", {40, 40, 1}, false, 1},
        {"action_if_empty", {78, 40, 1}, false, 0},    // over the block
        {"action_if_empty", {38, 0, 0}, true, 0},      // the block is solid
        {"action_if_collision", {78, 40, 0}, false, 1},
        {"action_if_collision", {0, 0, 1}, false, 0},
        {"action_if_object", {kBlock, 78, 40}, false, 1},
        {"action_if_object", {kBlock, 0, 0}, true, 0},
        {"action_if_number", {kBlock, 1, 0}, false, 1},
        {"action_if_number", {kBlock, 2, 1}, false, 1},  // fewer than 2
        {"action_if_number", {kBlock, 0, 2}, false, 1},  // more than 0
        {"action_if_dice", {1}, false, 1},
        {"action_if_aligned", {8, 8}, false, 1},
        {"action_if_aligned", {16, 16}, false, 0},
        {"action_if_variable", {3, 3, 0}, false, 1},
        {"action_if_variable", {2, 3, 1}, false, 1},
        {"action_if_variable", {2, 3, 4}, false, 0},
        {"action_if_mouse", {0}, false, 1},  // no button held
        {"action_if_mouse", {1}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + ::testing::PrintToString(c.args));
        Act("action_set_relative", {Real(c.relative)});
        std::vector<RValue> args;
        for (double d : c.args) args.push_back(Real(d));
        EXPECT_EQ(Act(c.name, std::move(args)), c.answer);
    }
    Act("action_set_relative", {Real(0)});
    // action_if hands its argument back as it is.
    std::vector<RValue> text = {Str("yes")};
    RValue copy = builtincall::CallValues("action_if", text, self, self);
    EXPECT_STREQ(RValue_GetStringText(&copy), "yes");
    RValue_Free(&copy);
    RValue_Free(&text[0]);
    // The script gets the five arguments.
    EXPECT_EQ(Act("action_execute_script", {Real(0), Real(1), Real(2), Real(3), Real(4), Real(5)}),
              1 + 4 + 9 + 16 + 25);
}

TEST_F(ActionE2E, ScoreLivesAndHealthAreKeptAndCompared)
{
    Act("action_set_score", {Real(10)});
    Act("action_set_relative", {Real(1)});
    Act("action_set_score", {Real(5)});
    Act("action_set_relative", {Real(0)});
    EXPECT_EQ(g_GameGlobals.score, 15);
    EXPECT_EQ(Act("action_if_score", {Real(15), Real(0)}), 1);
    EXPECT_EQ(Act("action_if_score", {Real(20), Real(1)}), 1);
    EXPECT_EQ(Act("action_if_score", {Real(20), Real(2)}), 0);
    Act("action_set_life", {Real(3)});
    EXPECT_EQ(g_GameGlobals.lives, 3);
    EXPECT_EQ(Act("action_if_life", {Real(2), Real(2)}), 1);
    Act("action_set_health", {Real(40)});
    Act("action_set_relative", {Real(1)});
    Act("action_set_health", {Real(-15)});
    Act("action_set_relative", {Real(0)});
    EXPECT_DOUBLE_EQ(g_GameGlobals.health, 25);
    EXPECT_EQ(Act("action_if_health", {Real(25), Real(0)}), 1);
    HighScore_Add("ann", 70);
    Act("action_highscore_clear", {});
    EXPECT_EQ(HighScore_GetValue(1), 0);
    Act("action_set_health", {Real(100)});
    Act("action_set_score", {Real(0)});
}

// ---------------------------------------------------------------- drawing

// Draws with the action onto a black 32 x 32 surface and reads pixels back.
class ActionDrawE2E : public ActionE2E {
protected:
    int32_t surface = -1;
    void SetUp() override
    {
        ActionE2E::SetUp();
        surface = int32_t(Builtin("surface_create", {Real(32), Real(32)}));
        ASSERT_GE(surface, 0);
        Builtin("surface_set_target", {Real(surface)});
        Builtin("draw_clear_alpha", {Real(0), Real(1)});
        Builtin("draw_set_colour", {Real(0xFFFFFF)});
        Place(0, 0);
    }
    void TearDown() override
    {
        Builtin("surface_reset_target", {});
        Builtin("surface_free", {Real(surface)});
        Place(40, 40);
        ActionE2E::TearDown();
    }
    uint32_t Pixel(int x, int y)
    {
        return uint32_t(Builtin("surface_getpixel", {Real(surface), Real(x), Real(y)})) & 0xFFFFFF;
    }
    // How many of the surface's pixels are not black.
    int Lit()
    {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) n += Pixel(x, y) != 0;
        return n;
    }
};

TEST_F(ActionDrawE2E, ShapesLandWhereTheActionsPutThem)
{
    struct Case {
        const char* name;
        std::vector<double> args;
        bool relative;
        int x, y;           // a pixel inside what is drawn
        uint32_t colour;    // its colour (0x00BBGGRR)
        int outsideX, outsideY;  // a pixel left black
    };
    const Case cases[] = {
        {"action_draw_rectangle", {4, 4, 12, 12, 0}, false, 8, 8, 0xFFFFFF, 20, 20},
        {"action_draw_rectangle", {4, 4, 12, 12, 1}, false, 4, 8, 0xFFFFFF, 8, 8},
        {"action_draw_rectangle", {2, 2, 10, 10, 0}, true, 12, 12, 0xFFFFFF, 3, 3},
        {"action_draw_gradient_hor", {0, 0, 31, 31, 0x0000FF, 0x0000FF}, false, 16, 16, 0x0000FF, -1, -1},
        {"action_draw_gradient_vert", {0, 0, 31, 31, 0x00FF00, 0x00FF00}, false, 16, 16, 0x00FF00, -1, -1},
        {"action_draw_ellipse", {4, 4, 28, 28, 0}, false, 16, 16, 0xFFFFFF, 1, 1},
        {"action_draw_ellipse_gradient", {4, 4, 28, 28, 0xFF0000, 0xFF0000}, false, 16, 16, 0xFF0000, 1, 1},
        {"action_draw_line", {0, 16, 31, 16}, false, 16, 16, 0xFFFFFF, 16, 4},
        {"action_draw_arrow", {2, 16, 30, 16, 8}, false, 16, 16, 0xFFFFFF, 16, 4},
        {"action_draw_sprite", {0, 8, 8, 0}, false, 12, 12, 0x0000FF, 4, 4},
        {"action_draw_sprite", {0, 4, 4, -1}, true, 12, 12, 0x0000FF, 4, 4},
        {"action_draw_background", {0, 16, 16, 0}, false, 20, 20, 0x00FF00, 10, 10},
        {"action_draw_background", {0, 0, 0, 1}, false, 30, 30, 0x00FF00, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + ::testing::PrintToString(c.args));
        Builtin("draw_clear_alpha", {Real(0), Real(1)});
        Place(c.relative ? 4 : 0, c.relative ? 4 : 0);
        Act("action_set_relative", {Real(c.relative)});
        std::vector<RValue> args;
        for (double d : c.args) args.push_back(Real(d));
        Act(c.name, std::move(args));
        Act("action_set_relative", {Real(0)});
        EXPECT_EQ(Pixel(c.x, c.y), c.colour);
        if (c.outsideX >= 0) {
            EXPECT_EQ(Pixel(c.outsideX, c.outsideY), 0u);
        }
        EXPECT_EQ(Reported(), "");
    }
    Act("action_draw_sprite", {Real(9), Real(0), Real(0), Real(0)});
    EXPECT_TRUE(Reported("Trying to draw a non-existing sprite."));
    Act("action_draw_background", {Real(9), Real(0), Real(0), Real(0)});
    EXPECT_TRUE(Reported("Trying to draw a non-existing background."));
}

TEST_F(ActionDrawE2E, ColourTextAndTheGameValuesAreDrawn)
{
    for (const char* name : {"action_color", "action_colour"}) {
        Builtin("draw_clear_alpha", {Real(0), Real(1)});
        Act(name, {Real(0x0000FF)});
        Act("action_draw_rectangle", {Real(0), Real(0), Real(31), Real(31), Real(0)});
        EXPECT_EQ(Pixel(16, 16), 0x0000FFu) << name;
    }
    Act("action_colour", {Real(0xFFFFFF)});
    Act("action_font", {Real(-1), Real(0)});
    // Each text action lights pixels; nothing drawn leaves the surface black.
    g_GameGlobals.lives = 2;
    struct Case {
        const char* name;
        std::vector<RValue> (*args)();
    };
    const Case cases[] = {
        {"action_draw_text", [] { return std::vector<RValue>{Str("Hi#yo"), Real(1), Real(1)}; }},
        {"action_draw_text_transformed",
         [] { return std::vector<RValue>{Str("Hi"), Real(1), Real(1), Real(2), Real(2), Real(0)}; }},
        {"action_draw_variable", [] { return std::vector<RValue>{Real(42), Real(1), Real(1)}; }},
        {"action_draw_score", [] { return std::vector<RValue>{Real(1), Real(1), Str("S:")}; }},
        {"action_draw_life", [] { return std::vector<RValue>{Real(1), Real(1), Str("L:")}; }},
        {"action_draw_life_images", [] { return std::vector<RValue>{Real(0), Real(0), Real(0)}; }},
        {"action_draw_health", [] { return std::vector<RValue>{Real(0), Real(0), Real(31), Real(8), Real(4), Real(0)}; }},
        {"action_highscore_show",
         [] { return std::vector<RValue>(11, Real(0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Builtin("draw_clear_alpha", {Real(0), Real(1)});
        Act(c.name, c.args());
        EXPECT_GT(Lit(), 0);
        EXPECT_EQ(Reported(), "");
    }
    // Two lives of the 8-pixel sprite side by side.
    Builtin("draw_clear_alpha", {Real(0), Real(1)});
    Act("action_draw_life_images", {Real(0), Real(0), Real(0)});
    EXPECT_EQ(Pixel(4, 4), 0x0000FFu);
    EXPECT_EQ(Pixel(12, 4), 0x0000FFu);
    EXPECT_EQ(Pixel(20, 4), 0u);
    g_GameGlobals.lives = -1;
    // Nothing is drawn by the actions kept for old games.
    Builtin("draw_clear_alpha", {Real(0), Real(1)});
    for (const char* name : {"action_draw_font", "action_fill_color", "action_fill_colour", "action_line_color",
                             "action_line_colour"})
        Act(name, {Real(0xFFFFFF)});
    Act("action_draw_font_old", std::vector<RValue>(6, Real(1)));
    Act("action_path_old", {Real(0), Real(1), Real(0)});
    Act("action_highscore", {});
    EXPECT_EQ(Lit(), 0);
}

// ---------------------------------------------------------------- particles, effects, sounds and CD

TEST_F(ActionE2E, ParticleActionsBuildTheirSystemTypesAndEmitters)
{
    Act("action_partsyst_create", {Real(-5)});
    const int32_t system = Action_ParticleSystem();
    ASSERT_GE(system, 0);
    EXPECT_EQ(Builtin("part_system_exists", {Real(system)}), 1);
    Act("action_parttype_create", {Real(0), Real(0), Real(-1), Real(1), Real(2), Real(0)});
    Act("action_parttype_create_old", {Real(1), Real(1), Real(1), Real(2), Real(0xFF), Real(0xFF00)});
    for (const char* name : {"action_parttype_color", "action_parttype_colour"})
        Act(name, {Real(0), Real(1), Real(0xFF), Real(0xFF00), Real(1), Real(0)});
    Act("action_parttype_life", {Real(0), Real(50), Real(60)});
    Act("action_parttype_speed", {Real(0), Real(1), Real(2), Real(0), Real(360), Real(0)});
    Act("action_parttype_gravity", {Real(0), Real(0.1), Real(270)});
    Act("action_parttype_secondary", {Real(0), Real(1), Real(0), Real(1), Real(0)});
    Act("action_partemit_burst", {Real(0), Real(0), Real(5)});
    EXPECT_TRUE(Reported("The particle emitter must first be created."));
    Act("action_partemit_create", {Real(0), Real(0), Real(10), Real(20), Real(10), Real(20)});
    Act("action_partemit_burst", {Real(0), Real(0), Real(5)});
    EXPECT_EQ(Builtin("part_particles_count", {Real(system)}), 5);
    Act("action_partemit_stream", {Real(0), Real(0), Real(2)});
    packedgame::RunFrames(1);
    self = Instance_FindById(kActorId);
    EXPECT_GE(Builtin("part_particles_count", {Real(system)}), 7) << "the stream adds its particles each step";
    Act("action_partemit_destroy", {Real(0)});
    Act("action_partsyst_clear", {});
    EXPECT_EQ(Builtin("part_particles_count", {Real(system)}), 0);
    Act("action_partsyst_destroy", {});
    EXPECT_EQ(Action_ParticleSystem(), -1);
    EXPECT_EQ(Builtin("part_system_exists", {Real(system)}), 0);
    // An effect goes into the effect systems (below and above the instances).
    Act("action_effect", {Real(0), Real(20), Real(20), Real(1), Real(0xFF), Real(0)});
    EXPECT_EQ(Reported(), "");
}

TEST_F(ActionE2E, SoundAndCdActionsAnswerForWhatIsThere)
{
    // The game has no sounds: the legacy sound functions report the missing one.
    EXPECT_EQ(Act("action_if_sound", {Real(7)}), 0);
    Act("action_sound", {Real(7), Real(0)});
    EXPECT_TRUE(Reported("Trying to play non-existing sound."));
    Act("action_end_sound", {Real(7)});
    EXPECT_TRUE(Reported("Trying to stop non-existing sound."));
    // No disc is ever present: the CD actions do nothing and say so.
    EXPECT_EQ(Act("action_cd_present", {}), 0);
    EXPECT_EQ(Act("action_cd_playing", {}), 0);
    for (const char* name : {"action_cd_stop", "action_cd_pause", "action_cd_resume"}) Act(name, {});
    Act("action_cd_play", {Real(1), Real(2)});
    EXPECT_EQ(Act("action_cd_playing", {}), 0);
    Act("action_fullscreen", {Real(1)});
    EXPECT_EQ(Builtin("window_get_fullscreen", {}), 0);
}

}  // namespace
