// A game with a physics room built with lxpack and run through the real
// start-up and frame loop on the off-screen driver. Its room (scale 0.1,
// gravity 0, 10) holds a static ground, a dynamic ball with restitution 0.5
// whose Collision event with the ground counts and reads the contact, a
// kinematic paddle given phy_linear_velocity_x 300, and a revolute joint
// between a static anchor and a dynamic bob. Over 120 steps the ball follows
// the same bodies in a Box2D world stepped directly; then the game goes to a
// second physics room, whose new joint continues the ids.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "runtime/Code_Builtin.h"
#include "runtime/Code_Descriptor.h"
#include "physics/Physics_Joint.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"
#include "runtime/Script_Frame.h"
#include "shell/Mainloop.h"
#include "shell/Runner_StartUp.h"
#include "support/Png_Files.h"
#include "support/Runner_Game.h"
#include "support/Values.h"
#include "world/Instance.h"
#include "world/Instance_Variable.h"

namespace fs = std::filesystem;
using testvalue::Real;

namespace {

enum VariableRef { VAR_POINTS, VAR_NORMAL_X, VAR_NORMAL_Y, VAR_VELOCITY_X };
CompiledNameRef s_variables[] = {
    {"phy_collision_points", -1}, {"phy_col_normal_x", -1}, {"phy_col_normal_y", -1},
    {"phy_linear_velocity_x", -1}, {nullptr, 0},
};
enum { FN_REVOLUTE, FN_ROOM_GOTO };
CompiledNameRef s_functions[] = {
    {"physics_joint_revolute_create", 0}, {"room_goto", 0}, {nullptr, 0},
};

struct Contact {
    int step;
    double points, nx, ny;
};

struct Game {
    int steps = 0;
    std::vector<std::pair<double, double>> ball;  // after each step, pixels
    std::vector<double> paddle;
    std::vector<Contact> ballEvents, groundEvents;
    double joint1 = -2, joint2 = -2;
    bool firstGone = false;
    bool left = false;
};
Game s_game;

double Call(CInstance* self, int f, std::vector<RValue> args)
{
    return RunnerGame_Call(self, &s_functions[f], std::move(args));
}

double Get(CInstance* self, VariableRef v, int32_t index = ARRAY_INDEX_NONE)
{
    RValue r;
    RValue_InitReal(&r, -99);
    Variable_GetValue(self, int32_t(s_variables[v].id), index, &r);
    const double d = RValue_GetReal(&r);
    RValue_Free(&r);
    return d;
}

Contact Read(CInstance* self)
{
    return {s_game.steps, Get(self, VAR_POINTS), Get(self, VAR_NORMAL_X, 0), Get(self, VAR_NORMAL_Y, 0)};
}

void Ball_Collision(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_ball_collision");
    s_game.ballEvents.push_back(Read(self));
}

void Ground_Collision(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_ground_collision");
    s_game.groundEvents.push_back(Read(self));
}

void Ball_EndStep(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_ball_endstep");
    ++s_game.steps;
    s_game.ball.emplace_back(self->m_x, self->m_y);
}

void Paddle_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_paddle_create");
    RValue v = Real(300);
    Variable_SetValue(self, int32_t(s_variables[VAR_VELOCITY_X].id), ARRAY_INDEX_NONE, &v);
}

void Paddle_EndStep(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_paddle_endstep");
    s_game.paddle.push_back(self->m_x);
}

// The anchor (100004 or 100104) and the bob (100005 or 100105) of the room.
double Revolute(CInstance* self, double anchor, double bob)
{
    return Call(self, FN_REVOLUTE,
                {Real(anchor), Real(bob), Real(500), Real(100), Real(0), Real(0), Real(0), Real(0), Real(0), Real(0),
                 Real(0)});
}

void Control_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_control_create");
    if (s_game.joint1 == -2) {
        s_game.joint1 = Revolute(self, 100004, 100005);
        return;
    }
    s_game.firstGone = PhysicsJoint_Find(int32_t(s_game.joint1)) == nullptr;
    s_game.joint2 = Revolute(self, 100104, 100105);
}

void Control_EndStep(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_control_endstep");
    if (s_game.steps != 120 || s_game.left) return;
    s_game.left = true;
    Call(self, FN_ROOM_GOTO, {Real(1)});
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_ball_collision", {.event = Ball_Collision}},     {"lxs_ground_collision", {.event = Ground_Collision}},
    {"lxs_ball_endstep", {.event = Ball_EndStep}},         {"lxs_paddle_create", {.event = Paddle_Create}},
    {"lxs_paddle_endstep", {.event = Paddle_EndStep}},     {"lxs_control_create", {.event = Control_Create}},
    {"lxs_control_endstep", {.event = Control_EndStep}},   {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 0, s_variables, s_functions, kFunctions); }

// Objects: 0 ground, 1 ball, 2 paddle, 3 anchor, 4 bob, 5 control.
const char* kManifest = R"({
 "header": {"game_name": "physics_e2e", "display_name": "Physics test", "major_version": 1, "room_order": [0, 1],
            "window_width": 64, "window_height": 64, "game_speed": 60},
 "has_code": true,
 "code": [{"name": "lxs_ball_collision"}, {"name": "lxs_ground_collision"}, {"name": "lxs_ball_endstep"},
          {"name": "lxs_paddle_create"}, {"name": "lxs_paddle_endstep"}, {"name": "lxs_control_create"},
          {"name": "lxs_control_endstep"}],
 "texture_pages": [{"png": "page.png"}],
 "texture_items": [{"source": [0, 0, 8, 8], "target": [0, 0, 8, 8], "bounding": [8, 8], "page": 0}],
 "sprites": [{"name": "spr_dot", "width": 8, "height": 8, "bbox": [0, 7, 7, 0], "frames": [0]}],
 "objects": [
  {"name": "obj_ground", "sprite": 0,
   "physics": {"uses_physics": true, "shape": "box", "points": [[0, 0], [640, 0], [640, 40], [0, 40]]},
   "events": [{"type": "collision", "subtype": 1, "code": 1}]},
  {"name": "obj_ball", "sprite": 0,
   "physics": {"uses_physics": true, "shape": "circle", "density": 1, "restitution": 0.5,
               "points": [[0, 0], [8, 0]]},
   "events": [{"type": "collision", "subtype": 0, "code": 0}, {"type": "step", "subtype": 2, "code": 2}]},
  {"name": "obj_paddle", "sprite": 0,
   "physics": {"uses_physics": true, "shape": "box", "kinematic": true,
               "points": [[0, 0], [32, 0], [32, 8], [0, 8]]},
   "events": [{"type": "create", "code": 3}, {"type": "step", "subtype": 2, "code": 4}]},
  {"name": "obj_anchor", "sprite": 0,
   "physics": {"uses_physics": true, "shape": "box", "points": [[0, 0], [8, 0], [8, 8], [0, 8]]}},
  {"name": "obj_bob", "sprite": 0,
   "physics": {"uses_physics": true, "shape": "box", "density": 1, "points": [[0, 0], [8, 0], [8, 8], [0, 8]]}},
  {"name": "obj_control", "events": [{"type": "create", "code": 5}, {"type": "step", "subtype": 2, "code": 6}]}],
 "rooms": [
  {"name": "rm_physics", "width": 640, "height": 480, "speed": 60,
   "physics": {"world": true, "gravity": [0, 10], "pixels_to_metres": 0.1},
   "instances": [{"x": 0, "y": 400, "object": 0, "id": 100001}, {"x": 320, "y": 300, "object": 1, "id": 100002},
                 {"x": 100, "y": 100, "object": 2, "id": 100003}, {"x": 500, "y": 100, "object": 3, "id": 100004},
                 {"x": 540, "y": 100, "object": 4, "id": 100005}, {"x": 0, "y": 0, "object": 5, "id": 100006}]},
  {"name": "rm_next", "width": 640, "height": 480, "speed": 60,
   "physics": {"world": true, "gravity": [0, 10], "pixels_to_metres": 0.1},
   "instances": [{"x": 500, "y": 100, "object": 3, "id": 100104}, {"x": 540, "y": 100, "object": 4, "id": 100105},
                 {"x": 0, "y": 0, "object": 5, "id": 100106}]}]
})";

// The ground and the ball in a Box2D world of their own, stepped as the
// engine steps: the ball's positions in pixels and the steps it touched in.
struct Reference {
    std::vector<b2Vec2> ball;
    std::set<int> touching;
};

class TouchListener : public b2ContactListener {
public:
    void PostSolve(b2Contact*, const b2ContactImpulse*) override { touched = true; }
    bool touched = false;
};

Reference Direct(int steps)
{
    Reference ref;
    b2World world(b2Vec2(0, 10));
    TouchListener listener;
    world.SetContactListener(&listener);
    b2BodyDef gd;
    gd.position.Set(0, 40);
    b2Body* ground = world.CreateBody(&gd);
    b2PolygonShape box;
    const b2Vec2 corners[4] = {{0, 0}, {64, 0}, {64, 4}, {0, 4}};
    box.Set(corners, 4);
    b2FixtureDef gf;
    gf.shape = &box;
    gf.friction = 0.2f;
    ground->CreateFixture(&gf);
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(32, 30);
    b2Body* ball = world.CreateBody(&bd);
    b2CircleShape circle;
    circle.m_radius = 0.8f;
    b2FixtureDef bf;
    bf.shape = &circle;
    bf.density = 1;
    bf.friction = 0.2f;
    bf.restitution = 0.5f;
    ball->CreateFixture(&bf);
    for (int i = 1; i <= steps; ++i) {
        listener.touched = false;
        world.Step(1.0f / 60.0f, 10, 10);
        world.ClearForces();
        ref.ball.push_back(ball->GetPosition());
        if (listener.touched) ref.touching.insert(i);
    }
    return ref;
}

}  // namespace

TEST(PhysicsE2E, ABallBouncesAsBox2DSaysAndEventsComeWhileTouching)
{
    s_game = Game{};  // a repeated run starts from no steps and no contacts
    const fs::path dir = RunnerGame_Folder("lx_physics_e2e");
    ASSERT_FALSE(dir.empty());
    std::vector<uint8_t> page(8 * 8 * 4, 255);
    ASSERT_TRUE(pngfiles::Write(dir / "page.png", 8, 8, page));
    const std::string data = RunnerGame_Pack(dir, kManifest);
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(RunnerGame_Start(data, "physics_e2e", FillCode)) << Runner_StartFailure();
    for (int i = 0; i < 124; ++i) Mainloop_Process();

    ASSERT_GE(s_game.ball.size(), 120u);
    const Reference ref = Direct(120);
    for (size_t i = 0; i < 120; ++i) {
        EXPECT_NEAR(s_game.ball[i].first * 0.1, ref.ball[i].x, 1e-4) << "step " << i + 1;
        EXPECT_NEAR(s_game.ball[i].second * 0.1, ref.ball[i].y, 1e-4) << "step " << i + 1;
    }
    // Events arrive exactly in the steps the ball touched, to both instances,
    // each reading one unit vertical normal.
    ASSERT_FALSE(ref.touching.empty());
    std::set<int> ballSteps, groundSteps;
    for (const Contact& c : s_game.ballEvents) {
        if (c.step >= 120) continue;
        ballSteps.insert(c.step + 1);
        EXPECT_GE(c.points, 1);
        EXPECT_NEAR(c.nx, 0, 1e-5);
        EXPECT_NEAR(std::fabs(c.ny), 1, 1e-5);
    }
    for (const Contact& c : s_game.groundEvents)
        if (c.step < 120) groundSteps.insert(c.step + 1);
    EXPECT_EQ(ballSteps, ref.touching);
    EXPECT_EQ(groundSteps, ref.touching);
    for (size_t i = 0; i < s_game.ballEvents.size() && i < s_game.groundEvents.size(); ++i)
        EXPECT_EQ(s_game.ballEvents[i].ny, s_game.groundEvents[i].ny);
    // The paddle moves 5 pixels a step.
    ASSERT_GE(s_game.paddle.size(), 120u);
    for (size_t i = 1; i < 120; ++i) EXPECT_NEAR(s_game.paddle[i] - s_game.paddle[i - 1], 5, 1e-3) << i;
    // The room change destroyed the first world with its joint; ids go on.
    EXPECT_GE(s_game.joint1, 1);
    EXPECT_TRUE(s_game.firstGone);
    EXPECT_EQ(s_game.joint2, s_game.joint1 + 1);
    // The game's end takes the second room's world and joint with it.
    RunnerGame_End();
    EXPECT_EQ(PhysicsJoint_Find(int32_t(s_game.joint2)), nullptr);
    fs::remove_all(dir);
}
