// The title logo (object 40, "obj_tittle"): the engine draws the instance's
// own sprite; this object only sweeps two targets, a size between 0.5 and 1.5
// and an angle between -12 and 12 degrees, on two alarm cycles, and eases the
// drawn scales and angle toward them. The cycles rely on the engine counting
// the alarms down in index order within a step.
#include "bridge/Bridge_Units_Decl.h"
#include "frontend/Frontend_Glue.h"

using namespace bridge;
using play::Clamp;
using play::Own;
using play::SetOwn;

namespace {

constexpr double kSizeStep = 0.025, kAngleStep = 0.15;

// The size phase is 1.5 seconds of steps, the angle phase 3.
void Arm(CInstance* self, int32_t alarm, double seconds)
{
    play::SetAlarm(self, alarm, play::Var(self, VAR_room_speed) * seconds);
}

// value += sin(degtorad(target - value)) * 2, with the engine's sin and
// degtorad, stored back through the built-in variable (single precision).
void Chase(CInstance* self, BuiltinVariable v, double target)
{
    const double value = play::Var(self, v);
    const double step = play::Fn(self, FN_sin, {play::Fn(self, FN_degtorad, {target - value})}) * 2;
    play::SetVar(self, v, value + step);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_tittle)

void lxs_Object_obj_tittle_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_tittle_Create_0");
    SetOwn(self, OWN_scale, 0.5);
    SetOwn(self, OWN_grow, 0);
    SetOwn(self, OWN_rotate, 0);
    SetOwn(self, OWN_angle, 12);
    frame.SetLine(1);
    play::SetAlarm(self, 0, 1);
    play::SetAlarm(self, 2, 1);
    frame.SetLine(2);
    play::SetVar(self, VAR_depth, 2);
}

void lxs_Object_obj_tittle_Alarm_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_tittle_Alarm_0");
    SetOwn(self, OWN_grow, 1);
    Arm(self, 1, 1.5);
}

void lxs_Object_obj_tittle_Alarm_1(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_tittle_Alarm_1");
    SetOwn(self, OWN_grow, 0);
    Arm(self, 0, 1.5);
}

void lxs_Object_obj_tittle_Alarm_2(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_tittle_Alarm_2");
    SetOwn(self, OWN_rotate, 1);
    Arm(self, 3, 3);
}

void lxs_Object_obj_tittle_Alarm_3(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_tittle_Alarm_3");
    SetOwn(self, OWN_rotate, 0);
    Arm(self, 2, 3);
}

void lxs_Object_obj_tittle_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_tittle_Step_0");
    const double scale = Own(self, OWN_scale) + (play::True(Own(self, OWN_grow)) ? kSizeStep : -kSizeStep);
    const double angle = Own(self, OWN_angle) + (play::True(Own(self, OWN_rotate)) ? -kAngleStep : kAngleStep);
    frame.SetLine(1);
    // The drawn values chase the targets before these are bounded.
    Chase(self, VAR_image_xscale, scale);
    Chase(self, VAR_image_yscale, scale);
    Chase(self, VAR_image_angle, angle);
    frame.SetLine(2);
    SetOwn(self, OWN_scale, Clamp(scale, 0.5, 1.5));
    SetOwn(self, OWN_angle, Clamp(angle, -12, 12));
    play::SetVar(self, VAR_image_angle, Clamp(play::Var(self, VAR_image_angle), -12, 12));
    play::SetVar(self, VAR_image_xscale, Clamp(play::Var(self, VAR_image_xscale), 0.5, 1.5));
    play::SetVar(self, VAR_image_yscale, Clamp(play::Var(self, VAR_image_yscale), 0.5, 1.5));
}
