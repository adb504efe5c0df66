// The five effect pieces: the hero's burst (object 35) and dust (36), debris
// (37, and the smaller 38) and rocket smoke (39). Each shrinks every step and
// destroys itself once its scale falls below 0; debris and smoke also go
// when no hero is within a screen's width, and destroy themselves at once
// while particles are hidden. The engine draws them with their sprites.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using namespace play;

namespace {

double Random(CInstance* self, double n) { return Fn(self, FN_random, {n}); }

void SetScale(CInstance* self, double s)
{
    SetVar(self, VAR_image_xscale, s);
    SetVar(self, VAR_image_yscale, s);
}

void Shrink(CInstance* self, double by)
{
    AddVar(self, VAR_image_xscale, by);
    AddVar(self, VAR_image_yscale, by);
}

bool Shrunk(CInstance* self) { return Var(self, VAR_image_xscale) < 0 || Var(self, VAR_image_yscale) < 0; }

void DestroyWhenHidden(CInstance* self)
{
    if (True(G(OWN_hide_particles))) Fn(self, FN_instance_destroy, {});
}

void DestroyWhenGoneOrFar(CInstance* self)
{
    if (Shrunk(self) || Fn(self, FN_distance_to_object, {OBJ_PLAYER}) > G(OWN_ideal_width))
        Fn(self, FN_instance_destroy, {});
}

// Speeds that ease by 1 % of the gap toward X and Y.
void Ease(CInstance* self)
{
    SetVar(self, VAR_hspeed, Lerp(Var(self, VAR_hspeed), Own(self, OWN_X), 0.01));
    SetVar(self, VAR_vspeed, Lerp(Var(self, VAR_vspeed), Own(self, OWN_Y), 0.01));
}

void Drift(CInstance* self)
{
    AddVar(self, VAR_x, Own(self, OWN_xdir));
    AddVar(self, VAR_y, Own(self, OWN_ydir));
}

// Debris: speeds either way of up to `speed`, a scale of random(range) +
// base, shrinking by `shrink` per step, each times `scale`; destroyed at once
// while particles are hidden.
void DebrisCreate(CInstance* self, double speed, double range, double base, double shrink, double scale)
{
    SetOwn(self, OWN_X, EitherWay(self, speed) * scale);
    SetOwn(self, OWN_Y, EitherWay(self, speed) * scale);
    SetOwn(self, OWN_S, (Random(self, range) + base) * scale);
    SetOwn(self, OWN_M, shrink * scale);
    SetVar(self, VAR_depth, -1);
    SetScale(self, Own(self, OWN_S));
    DestroyWhenHidden(self);
}

// Debris: paused it stands still; otherwise it eases, shrinks by M and goes.
void DebrisStep(CInstance* self)
{
    if (True(G(OWN_pause))) {
        SetVar(self, VAR_hspeed, 0);
        SetVar(self, VAR_vspeed, 0);
        return;
    }
    Ease(self);
    Shrink(self, Own(self, OWN_M));
    DestroyWhenGoneOrFar(self);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_pixel_IsDead)
LX_GAMEPLAY_PRECREATE(obj_pixel_walk)
LX_GAMEPLAY_PRECREATE(obj_pixel_explosion)
LX_GAMEPLAY_PRECREATE(obj_pixel_explosion_bullet)
LX_GAMEPLAY_PRECREATE(obj_pixel_rocket)

void lxs_Object_obj_pixel_IsDead_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_pixel_IsDead_Create_0");
    (void)other;
    SetOwn(self, OWN_X, EitherWay(self, 50));
    SetOwn(self, OWN_Y, EitherWay(self, 50));
    SetOwn(self, OWN_S, Random(self, 0.2) + 0.8);
    SetVar(self, VAR_depth, -10);
    SetScale(self, Own(self, OWN_S));
}

// The burst ignores the pause.
void lxs_Object_obj_pixel_IsDead_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_pixel_IsDead_Step_0");
    (void)other;
    Ease(self);
    Shrink(self, -0.05);
    if (Shrunk(self)) Fn(self, FN_instance_destroy, {});
}

void lxs_Object_obj_pixel_walk_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_pixel_walk_Create_0");
    (void)other;
    SetVar(self, VAR_image_alpha, Fn(self, FN_random_range, {0.8, 1}));
    SetOwn(self, OWN_scale, Fn(self, FN_random_range, {0.5, 0.8}));
    SetScale(self, Own(self, OWN_scale));
    // Without a hero the piece keeps a drift of 0, 0.
    SetOwn(self, OWN_xdir, 0);
    SetOwn(self, OWN_ydir, 0);
    if (True(Fn(self, FN_instance_exists, {OBJ_PLAYER}))) {
        CInstance* hero = ById(Fn(self, FN_instance_find, {OBJ_PLAYER, 0}));
        if (hero) {
            SetOwn(self, OWN_xdir, Random(self, 0.6) * Sign(Own(hero, OWN_vv)));
            SetOwn(self, OWN_ydir, Random(self, 0.6) * -Own(hero, OWN_grav));
        }
    }
    SetVar(self, VAR_depth, -9);
}

void lxs_Object_obj_pixel_walk_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_pixel_walk_Step_0");
    (void)other;
    if (True(G(OWN_pause))) return;
    Drift(self);
    Shrink(self, -0.05);
    if (Shrunk(self)) Fn(self, FN_instance_destroy, {});
}

void lxs_Object_obj_pixel_explosion_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_pixel_explosion_Create_0");
    (void)other;
    DebrisCreate(self, 50, 0.4, 1, -0.05, 1);
}

void lxs_Object_obj_pixel_explosion_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_pixel_explosion_Step_0");
    (void)other;
    DebrisStep(self);
}

void lxs_Object_obj_pixel_explosion_bullet_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_pixel_explosion_bullet_Create_0");
    (void)other;
    // Still the default scale 1 while these are worked out.
    DebrisCreate(self, 25, 0.2, 0.5, -0.06, Var(self, VAR_image_xscale));
}

void lxs_Object_obj_pixel_explosion_bullet_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_pixel_explosion_bullet_Step_0");
    (void)other;
    DebrisStep(self);
}

void lxs_Object_obj_pixel_rocket_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_pixel_rocket_Create_0");
    (void)other;
    SetVar(self, VAR_image_alpha, Fn(self, FN_random_range, {0.8, 1}));
    SetOwn(self, OWN_scale, Fn(self, FN_random_range, {1, 1.2}) * Var(self, VAR_image_xscale));
    SetVar(self, VAR_depth, 3);
    SetScale(self, Own(self, OWN_scale));
    const double scale = Var(self, VAR_image_xscale);
    SetOwn(self, OWN_xdir, Random(self, 0.6) * Fn(self, FN_choose, {-1, 1}) * scale);
    SetOwn(self, OWN_ydir, Random(self, 0.6) * Fn(self, FN_choose, {-1, 1}) * scale);
    DestroyWhenHidden(self);
}

void lxs_Object_obj_pixel_rocket_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_pixel_rocket_Step_0");
    (void)other;
    if (True(G(OWN_pause))) return;
    Drift(self);
    Shrink(self, -0.1);
    DestroyWhenGoneOrFar(self);
}
