// The gun wall (object 20): fires a bullet along its angle on a fixed timer,
// whatever the hero does. A pause saves both alarms in a list and switches
// them off; the first step of play after it writes them back.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kShotSound = 7, kNoList = -1;

// room_speed x seconds, at least room_speed x 0.1.
double Steps(CInstance* self, double seconds)
{
    return Var(self, VAR_room_speed) * (seconds > 0.1 + kEpsilon ? seconds : 0.1);
}

bool HoldsList(CInstance* self) { return Own(self, OWN_alarm_list) >= 0; }

// A list still held is freed before its place is taken or the wall is gone.
void FreeList(CInstance* self)
{
    if (HoldsList(self)) Fn(self, FN_ds_list_destroy, {Own(self, OWN_alarm_list)});
    SetOwn(self, OWN_alarm_list, kNoList);
}

void SaveAlarms(CInstance* self)
{
    FreeList(self);
    const double list = Fn(self, FN_ds_list_create, {});
    SetOwn(self, OWN_alarm_list, list);
    for (int i = 0; i < 2; ++i) {
        Fn(self, FN_ds_list_add, {list, Var(self, VAR_alarm, i)});
        SetAlarm(self, i, -1);
    }
}

void RestoreAlarms(CInstance* self)
{
    const double list = Own(self, OWN_alarm_list);
    const double n = Fn(self, FN_ds_list_size, {list});
    for (int i = 0; i < int(n); ++i) SetAlarm(self, i, Fn(self, FN_ds_list_find_value, {list, double(i)}));
    FreeList(self);
}

void Paused(CInstance* self)
{
    if (Own(self, OWN_t) > kEpsilon) SaveAlarms(self);
    SetOwn(self, OWN_t, 0);
    if (True(G(OWN_lvl_start))) return;
    SetAlarm(self, 0, 2);
    SetAlarm(self, 1, -1);
}

void Playing(CInstance* self)
{
    SetOwn(self, OWN_t, Clamp(Own(self, OWN_t) + 1, 0, 2));
    if (Same(Own(self, OWN_t), 1) && HoldsList(self)) RestoreAlarms(self);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_gun_wall)

void lxs_Object_obj_gun_wall_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_gun_wall_Create_0");
    (void)other;
    SetVar(self, VAR_depth, 1);
    SetOwn(self, OWN_start_time, 0);
    SetOwn(self, OWN_time, 0);
    SetOwn(self, OWN_t, 0);
    SetOwn(self, OWN_alarm_list, Fn(self, FN_ds_list_create, {}));
    SetAlarm(self, 0, 2);
    SetAlarm(self, 1, -1);
}

void lxs_Object_obj_gun_wall_Alarm_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_gun_wall_Alarm_0");
    (void)other;
    SetAlarm(self, 1, Steps(self, Own(self, OWN_start_time)));
}

void lxs_Object_obj_gun_wall_Alarm_1(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_gun_wall_Alarm_1");
    (void)other;
    const double angle = Var(self, VAR_image_angle), xs = Var(self, VAR_image_xscale);
    const double ys = Var(self, VAR_image_yscale);
    CInstance* b = ById(MakeAtDepth(self, Var(self, VAR_x) + LengthdirX(self, 6, angle) * xs,
                                    Var(self, VAR_y) + LengthdirY(self, 6, angle) * ys, Var(self, VAR_depth) + 0.1,
                                    OBJ_BULLET));
    if (b) {
        SetVar(b, VAR_direction, angle);
        SetVar(b, VAR_image_xscale, xs);
        SetVar(b, VAR_image_yscale, ys);
    }
    PlaySound(self, kShotSound, 100);
    SetAlarm(self, 1, Steps(self, Own(self, OWN_time)));
}

// A restart wins over a pause in the same step.
void lxs_Object_obj_gun_wall_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_gun_wall_Step_0");
    (void)other;
    if (True(G(OWN_restart))) {
        SetAlarm(self, 0, 2);
        SetAlarm(self, 1, -1);
        SetOwn(self, OWN_t, 0);
    } else if (True(G(OWN_pause))) {
        Paused(self);
    } else {
        Playing(self);
    }
}

void lxs_Object_obj_gun_wall_CleanUp_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_gun_wall_CleanUp_0");
    (void)other;
    FreeList(self);
}
