// The springboard (object 2), which writes launch speeds along its angle into
// the hero or a walking saw touching it, and the moving platform (object 7),
// which shuttles between blocks and carries the hero on its carrying side.
#include <cmath>

#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kSpringSound = 4;

void CountContact(CInstance* self) { SetOwn(self, OWN_t, Clamp(Own(self, OWN_t) + 1, 0, 3)); }

void SpringAnimation(CInstance* self)
{
    if (!Same(Own(self, OWN_animation), 1)) {
        RestOnFirstFrame(self);
    } else if (!Same(Var(self, VAR_image_index), Var(self, VAR_image_number) - 1)) {
        SetVar(self, VAR_image_speed, 1);
    } else {
        SetOwn(self, OWN_animation, 0);
    }
}

// start_in 0 heads right, 1 left, anything else at random.
void StartDirection(CInstance* self)
{
    const double start = Own(self, OWN_start_in);
    SetOwn(self, OWN_dir, Same(start, 0) ? 1 : Same(start, 1) ? -1 : Fn(self, FN_choose, {-1, 1}));
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_springboard)

void lxs_Object_obj_springboard_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_springboard_Create_0");
    (void)other;
    RestOnFirstFrame(self);
    SetVar(self, VAR_depth, 1);
    SetOwn(self, OWN_animation, 0);
    SetOwn(self, OWN_t, 0);
}

void lxs_Object_obj_springboard_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_springboard_Step_0");
    (void)other;
    const double x = Var(self, VAR_x), y = Var(self, VAR_y), angle = Var(self, VAR_image_angle);
    const double vvsp = G(OWN_vvsp);
    if (PlaceMeeting(self, x, y, OBJ_PLAYER)) {
        CInstance* h = ById(Fn(self, FN_instance_place, {x, y, OBJ_PLAYER}));
        SetOwn(self, OWN_animation, 1);
        if (h) {
            SetOwn(h, OWN_vv, LengthdirX(self, -vvsp * 1.4 * Own(h, OWN_grav), angle));
            SetOwn(h, OWN_vh, LengthdirX(self, -vvsp * 1.1, angle - 90));
            SetOwn(h, OWN_cjr, 0.3 - std::abs(LengthdirX(self, 0.39, angle - 90)));
        }
        CountContact(self);
        if (h) SetOwn(h, OWN_cjh, 0);
    } else if (PlaceMeeting(self, x, y, OBJ_MOBILE_SAW_BASE)) {
        CInstance* m = ById(Fn(self, FN_instance_place, {x, y, OBJ_MOBILE_SAW_BASE}));
        SetOwn(self, OWN_animation, 1);
        if (m) SetOwn(m, OWN_vs, LengthdirX(self, -vvsp * 1.4 * Own(m, OWN_gr), angle));
        CountContact(self);
    } else {
        SetOwn(self, OWN_t, 0);
    }
    if (Same(Own(self, OWN_t), 1)) PlaySound(self, kSpringSound, 100);
    SpringAnimation(self);
}

LX_GAMEPLAY_PRECREATE(obj_platform)

void lxs_Object_obj_platform_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_platform_Create_0");
    (void)other;
    SetVar(self, VAR_sprite_index, -1);
    SetVar(self, VAR_depth, 1);
    for (auto [v, d] : {std::pair{OWN_spr, 80.0}, {OWN_start_in, -1.0}, {OWN_dir, 0.0}, {OWN_gr, 1.0}, {OWN_tp, 1.0},
                        {OWN_w, 0.0}, {OWN_obj_speed, 2.0}})
        SetOwn(self, v, d);
    SetAlarm(self, 0, 2);
    SetOwnPair(self, OWN_init_pos, Var(self, VAR_x), Var(self, VAR_y));
}

void lxs_Object_obj_platform_Alarm_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_platform_Alarm_0");
    (void)other;
    StartDirection(self);
    const double tp = Own(self, OWN_tp);
    const int size = Same(tp, 0) ? 0 : Same(tp, 1) ? 1 : 2;
    SetOwn(self, OWN_spr, 61 + size);
    SetOwn(self, OWN_w, 8 + 15 * size);
}

void lxs_Object_obj_platform_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_platform_Step_0");
    (void)other;
    if (True(G(OWN_restart))) {
        SetVar(self, VAR_x, OwnElement(self, OWN_init_pos, 0));
        SetVar(self, VAR_y, OwnElement(self, OWN_init_pos, 1));
        SetVar(self, VAR_hspeed, 0);
        StartDirection(self);
        return;
    }
    if (True(G(OWN_pause))) {
        SetVar(self, VAR_hspeed, 0);
        return;
    }
    const double x = Var(self, VAR_x), y = Var(self, VAR_y), w = Own(self, OWN_w);
    // The block on the left is tested first: squeezed between two, it heads right.
    if (!Same(CollisionLine(self, x, y, x - w - 1, y, OBJ_BLOCK, false, true), kNoone)) SetOwn(self, OWN_dir, 1);
    else if (!Same(CollisionLine(self, x, y, x + w + 1, y, OBJ_BLOCK, false, true), kNoone)) SetOwn(self, OWN_dir, -1);
    SetVar(self, VAR_hspeed, Own(self, OWN_obj_speed) * Own(self, OWN_dir));
    SetVar(self, VAR_mask_index, Own(self, OWN_spr));
}

void lxs_Object_obj_platform_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_platform_Draw_0");
    (void)other;
    Fn(self, FN_draw_sprite_ext,
       {Own(self, OWN_spr), 0, Var(self, VAR_x), Var(self, VAR_y), Var(self, VAR_image_xscale), Own(self, OWN_gr), 0,
        -1, 1});
}
