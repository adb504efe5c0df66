// The walking saw (object 21): a base carrying a blade that walks at a set
// speed, turns back 15 pixels before a block, falls toward its own floor
// under its own gravity sign and kills through a small circle around its
// blade. Every restart puts it back at its start.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kBladeSprite = 32, kLook = 15, kMargin = 50;

bool Hits(double found) { return !Same(found, kNoone) && True(found); }

// start_in 0 walks right, 1 left, anything else at random.
void StartDirection(CInstance* self)
{
    const double start = Own(self, OWN_start_in);
    SetOwn(self, OWN_dir, Same(start, 0) ? 1 : Same(start, 1) ? -1 : Choose(self, {-1, 1}));
}

// Over seven steps a is 0, 0, 0, 1, 1, 1, 0.
void Bob(CInstance* self)
{
    double b = Own(self, OWN_b) + 1;
    if (b > 6 + kEpsilon) b = 0;
    SetOwn(self, OWN_b, b);
    SetOwn(self, OWN_a, b > 3 + kEpsilon ? 1 : 0);
}

// Both lines are tested; a block on the right wins.
void Turn(CInstance* self, double x, double y)
{
    if (Same(Own(self, OWN_dir), 0)) return;
    const bool left = Hits(CollisionLine(self, x, y, x - kLook, y, OBJ_BLOCK, false, true));
    const bool right = Hits(CollisionLine(self, x, y, x + kLook, y, OBJ_BLOCK, false, true));
    if (right) SetOwn(self, OWN_dir, -1);
    else if (left) SetOwn(self, OWN_dir, 1);
}

void Fall(CInstance* self, double x, double y, double gr)
{
    const double vs = Own(self, OWN_vs);
    const bool landing = PlaceMeeting(self, x, y + (vs + 2) * gr, OBJ_BLOCK) ||
                         PlaceMeeting(self, x, y + Sign(vs * gr) * 0.5, OBJ_BLOCK) ||
                         Hits(CollisionLine(self, x, y, x, y + vs * gr, OBJ_BLOCK, true, false));
    const double vvsp = G(OWN_vvsp);
    SetOwn(self, OWN_vs, landing ? 0 : Clamp(vs + 0.5, -2 * vvsp, vvsp));
}

// Up to eight pixels back against the fall while the probe meets a block.
void Unstick(CInstance* self)
{
    if (!Hits(Own(self, OWN_desblock))) return;
    for (int i = 0; i < 8; ++i) {
        const double fall = Own(self, OWN_vs) * Own(self, OWN_gr);
        if (!PlaceMeeting(self, Var(self, VAR_x), Var(self, VAR_y) + Sign(fall), OBJ_BLOCK)) break;
        AddVar(self, VAR_y, Sign(-fall));
    }
}

void Move(CInstance* self)
{
    const double x = Var(self, VAR_x), y = Var(self, VAR_y), gr = Own(self, OWN_gr);
    const bool out = Same(gr, 1) ? y > Var(self, VAR_room_height) + kMargin : y < -kMargin;
    SetOwn(self, OWN_out_room, out ? 1 : 0);
    if (x > Var(self, VAR_room_width) + kMargin || x < -kMargin || out) {
        SetVar(self, VAR_hspeed, 0);
        SetVar(self, VAR_vspeed, 0);
        return;
    }
    SetVar(self, VAR_hspeed, Own(self, OWN_obj_speed) * Own(self, OWN_dir));
    SetVar(self, VAR_vspeed, Own(self, OWN_vs) * gr);
}

// A circle of radius 6 about the blade, against the heroes' precise masks.
void Harm(CInstance* self)
{
    const double x = Var(self, VAR_x), y = Var(self, VAR_y) - 5 * Var(self, VAR_image_yscale);
    if (Hits(Fn(self, FN_collision_circle, {x, y, 6, OBJ_PLAYER, 1, 0}))) SetG(OWN_kill, 1);
}

void Walk(CInstance* self)
{
    SetVar(self, VAR_image_yscale, Own(self, OWN_init_sz) * Own(self, OWN_gr));
    SetVar(self, VAR_image_speed, 0.08);
    Bob(self);
    const double x = Var(self, VAR_x), y = Var(self, VAR_y);
    Turn(self, x, y);
    SetOwn(self, OWN_desblock, CollisionRectangle(self, x + 14, y + 7, x - 14, y - 7, OBJ_BLOCK, true, false));
    Fall(self, x, y, Own(self, OWN_gr));
    Unstick(self);
    Move(self);
    SetOwn(self, OWN_ang, Own(self, OWN_ang) + Own(self, OWN_img_angle));
    Harm(self);
}

void Restart(CInstance* self)
{
    SetVar(self, VAR_hspeed, 0);
    SetVar(self, VAR_vspeed, 0);
    RestOnFirstFrame(self);
    SetVar(self, VAR_x, OwnElement(self, OWN_init_pos, 0));
    SetVar(self, VAR_y, OwnElement(self, OWN_init_pos, 1));
    StartDirection(self);
    SetOwn(self, OWN_gr, Own(self, OWN_init_grav));
    SetVar(self, VAR_image_yscale, Own(self, OWN_init_sz) * Own(self, OWN_gr));
    SetOwn(self, OWN_b, 0);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_mobile_saw_base)

void lxs_Object_obj_mobile_saw_base_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_mobile_saw_base_Create_0");
    (void)other;
    for (auto [v, d] : {std::pair{OWN_dir, 0.0}, {OWN_vs, 0.0}, {OWN_gr, 1.0}, {OWN_a, 0.0}, {OWN_b, 0.0},
                        {OWN_start_in, -1.0}, {OWN_obj_speed, 5.0}})
        SetOwn(self, v, d);
    SetOwnPair(self, OWN_init_pos, Var(self, VAR_x), Var(self, VAR_y));
    SetOwn(self, OWN_init_grav, Own(self, OWN_gr));
    SetOwn(self, OWN_init_sz, Var(self, VAR_image_yscale));
    SetAlarm(self, 0, 5);
    SetOwn(self, OWN_img_angle, Choose(self, {-12, -11, -10, -9}));
    SetOwn(self, OWN_ang, 0);
}

// Five steps in, after the loader's record values.
void lxs_Object_obj_mobile_saw_base_Alarm_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_mobile_saw_base_Alarm_0");
    (void)other;
    SetOwn(self, OWN_init_sz, Var(self, VAR_image_yscale));
    StartDirection(self);
    SetOwn(self, OWN_init_grav, Own(self, OWN_gr));
}

void lxs_Object_obj_mobile_saw_base_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_mobile_saw_base_Step_0");
    (void)other;
    if (True(G(OWN_restart))) {
        Restart(self);
    } else if (True(G(OWN_pause))) {
        SetVar(self, VAR_hspeed, 0);
        SetVar(self, VAR_vspeed, 0);
        SetVar(self, VAR_image_speed, 0);
    } else {
        Walk(self);
    }
}

// The blade trembles only while play runs; the base bobs toward its floor
// over it, never turned.
void lxs_Object_obj_mobile_saw_base_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_mobile_saw_base_Draw_0");
    (void)other;
    const double p = True(G(OWN_pause)) ? 0 : 1;
    const double x = Var(self, VAR_x), y = Var(self, VAR_y);
    const double xs = Var(self, VAR_image_xscale), ys = Var(self, VAR_image_yscale);
    const double bx = x + Fn(self, FN_irandom_range, {-1, 1}) * p * xs;
    const double by = y + Fn(self, FN_irandom_range, {-1, 1}) * p * ys - 5 * ys;
    Fn(self, FN_draw_sprite_ext, {kBladeSprite, 0, bx, by, xs, ys, Own(self, OWN_ang), -1, 1});
    Fn(self, FN_draw_sprite_ext,
       {Var(self, VAR_sprite_index), Var(self, VAR_image_index), x, y + Own(self, OWN_a) * Own(self, OWN_gr), xs, ys,
        0, -1, 1});
}
