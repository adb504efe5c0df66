// The exit door (object 5), shut until every switch is on and winning the
// level while the hero touches it open, and the switches (object 6), turned
// on for the rest of the attempt at the hero's first touch.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"
#include "world/Instance.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kSwitchSound = 11, kDoorSound = 6;

// Runs the sprite once to its last frame at `speed` and rests there.
void RunOnceToLastFrame(CInstance* self, double speed)
{
    const double last = Var(self, VAR_image_number) - 1;
    if (Var(self, VAR_image_index) <= last) {
        SetVar(self, VAR_image_speed, speed);
    } else {
        SetVar(self, VAR_image_speed, 0);
        SetVar(self, VAR_image_index, last);
    }
}

void Open(CInstance* self)
{
    SetOwn(self, OWN_open, 1);
    PlaySound(self, kDoorSound, 25);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_switch)

void lxs_Object_obj_switch_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_switch_Create_0");
    (void)other;
    SetOwn(self, OWN_active, 0);
    SetVar(self, VAR_depth, -9);
    RestOnFirstFrame(self);
}

void lxs_Object_obj_switch_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_switch_Step_0");
    (void)other;
    if (True(G(OWN_restart))) {
        SetOwn(self, OWN_active, 0);
        RestOnFirstFrame(self);
    }
    if (PlaceMeeting(self, Var(self, VAR_x), Var(self, VAR_y), OBJ_PLAYER) && Same(Own(self, OWN_active), 0)) {
        SetOwn(self, OWN_active, 1);
        PlaySound(self, kSwitchSound, 25);
    }
    if (Same(Own(self, OWN_active), 1)) RunOnceToLastFrame(self, 0.8);
}

LX_GAMEPLAY_PRECREATE(obj_final_door)

void lxs_Object_obj_final_door_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_final_door_Create_0");
    (void)other;
    SetG(OWN_won, 0);
    SetOwn(self, OWN_open, 0);
    SetVar(self, VAR_depth, -9);
    RestOnFirstFrame(self);
    if (InRoom(self, kEditorRoom)) SetAlarm(self, 0, 2);
}

// The switch check: open once every switch is on, otherwise again in two steps.
void lxs_Object_obj_final_door_Alarm_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_final_door_Alarm_0");
    (void)other;
    if (!True(Fn(self, FN_instance_exists, {OBJ_SWITCH}))) {
        Open(self);
        return;
    }
    const double count = Fn(self, FN_instance_number, {OBJ_SWITCH});
    double on = 0;
    for (double i = 0; i < count; ++i) {
        CInstance* s = ById(Fn(self, FN_instance_find, {OBJ_SWITCH, i}));
        if (s && Same(Own(s, OWN_active), 1)) ++on;
    }
    if (!Same(on, count)) SetAlarm(self, 0, 2);
    else Open(self);
}

void lxs_Object_obj_final_door_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_final_door_Step_0");
    (void)other;
    if (True(G(OWN_restart))) {
        SetAlarm(self, 0, 5);
        SetOwn(self, OWN_open, 0);
        RestOnFirstFrame(self);
    }
    if (!True(G(OWN_lvl_start))) SetAlarm(self, 0, 5);
    if (!Same(Own(self, OWN_open), 1)) return;
    if (PlaceMeeting(self, Var(self, VAR_x), Var(self, VAR_y), OBJ_PLAYER)) SetG(OWN_won, 1);
    RunOnceToLastFrame(self, 0.4);
}
