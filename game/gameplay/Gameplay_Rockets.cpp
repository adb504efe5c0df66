// The cannon (object 13), which sweeps while idle and fires homing rockets
// at a hero in reach and in sight, and the rocket (14), which turns at most
// six degrees a step toward its hero, leaves smoke, and explodes on the
// first hero, block, rocket or beam it touches.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"
#include "gameplay/Gameplay_Turrets.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kFireSound = 5, kEngineSound = 12, kBlastSound = 3, kExplosionSprite = 69;

// The turn toward `heading` of `v` by the sine of the gap times `gain`.
void TurnToward(CInstance* self, BuiltinVariable v, double heading, double gain)
{
    AddVar(self, v, SinDegrees(self, heading - Var(self, v)) * gain);
}

void Fire(CInstance* self, CInstance* target)
{
    const double angle = Var(self, VAR_image_angle), xs = Var(self, VAR_image_xscale);
    const double ys = Var(self, VAR_image_yscale);
    const double id = MakeAtDepth(self, Var(self, VAR_x) + LengthdirX(self, 21, angle) * xs,
                                  Var(self, VAR_y) + LengthdirY(self, 14, angle) * ys, Var(self, VAR_depth) + 0.1,
                                  OBJ_ROCKET);
    SetOwn(self, OWN_new_inst, id);
    if (CInstance* r = ById(id)) {
        SetVar(r, VAR_image_xscale, xs);
        SetVar(r, VAR_image_yscale, ys);
        SetOwn(r, OWN_scale, xs * 1.5);
        SetOwn(r, OWN_v, 2 + xs);
        SetVar(r, VAR_direction, angle);
        SetOwn(r, OWN_player_id, Var(target, VAR_id));
    }
    PlaySound(self, kFireSound, 100);
    SetOwn(self, OWN_t, 0);
}

void Engaged(CInstance* self, CInstance* target)
{
    SetOwn(self, OWN_angle,
           PointDirection(self, Var(self, VAR_x), Var(self, VAR_y), Var(target, VAR_x), Var(target, VAR_y)));
    TurnToward(self, VAR_image_angle, Own(self, OWN_angle), 15);
    if (Less(Own(self, OWN_t), Var(self, VAR_room_speed) * Own(self, OWN_time)))
        SetOwn(self, OWN_t, Own(self, OWN_t) + 1);
    else
        Fire(self, target);
}

// The slow sweep of an idle cannon.
void Idle(CInstance* self)
{
    SetOwn(self, OWN_t, Var(self, VAR_room_speed) * (Own(self, OWN_time) - 0.5));
    SetOwn(self, OWN_angle, Own(self, OWN_angle) + 1);
    TurnToward(self, VAR_image_angle, Own(self, OWN_angle), 10);
}

void Burst(CInstance* self)
{
    if (!True(G(OWN_hide_particles))) ExplosionBurst(self);
}

void Blast(CInstance* self)
{
    SetG(OWN_shake_bool, 1);
    PlaySound(self, kBlastSound, 100);
    Burst(self);
}

// Exploding: the animation at the rocket's scale, then gone.
void Exploding(CInstance* self)
{
    SetVar(self, VAR_sprite_index, kExplosionSprite);
    if (True(Own(self, OWN_is_player))) SetG(OWN_kill, 1);
    SetVar(self, VAR_depth, 5);
    SetVar(self, VAR_speed, 0);
    SetVar(self, VAR_image_angle, 0);
    SetVar(self, VAR_image_speed, 0.4);
    SetVar(self, VAR_image_xscale, Own(self, OWN_scale));
    SetVar(self, VAR_image_yscale, Own(self, OWN_scale));
    Fn(self, FN_audio_stop_sound, {Own(self, OWN_snd)});
    if (Var(self, VAR_image_index) > Var(self, VAR_image_number) - 1 + kEpsilon) Destroy(self);
}

void Trail(CInstance* self)
{
    if (True(G(OWN_hide_particles))) return;
    CInstance* puff = Make(self, Var(self, VAR_x), Var(self, VAR_y), OBJ_PIXEL_ROCKET);
    SetOwn(self, OWN_pp, puff ? Var(puff, VAR_id) : kNoone);
    SetOwn(self, OWN_scale, Fn(self, FN_random_range, {1, 1.2}) * Var(self, VAR_image_xscale));
    if (!puff) return;
    SetVar(puff, VAR_image_xscale, Own(self, OWN_scale));
    SetVar(puff, VAR_image_yscale, Own(self, OWN_scale));
}

// While the hero is dead the rocket keeps turning toward the last heading
// and blows up within 25 pixels of its hero.
void Steer(CInstance* self)
{
    const bool dead = True(G(OWN_IsDead));
    CInstance* hero = ById(Own(self, OWN_player_id));
    if (!dead && hero)
        SetOwn(self, OWN_dir,
               PointDirection(self, Var(self, VAR_x), Var(self, VAR_y), Var(hero, VAR_x), Var(hero, VAR_y)));
    TurnToward(self, VAR_direction, Own(self, OWN_dir), 6);
    SetVar(self, VAR_speed, Own(self, OWN_v));
    SetVar(self, VAR_image_angle, Var(self, VAR_direction));
    if (!dead || !Less(Fn(self, FN_distance_to_object, {Own(self, OWN_player_id)}), 25)) return;
    SetOwn(self, OWN_explode, 1);
    if (!True(G(OWN_hide_particles)))
        for (int i = 0; i < 25; ++i) Make(self, Var(self, VAR_x), Var(self, VAR_y), OBJ_PIXEL_EXPLOSION);
    SetVar(self, VAR_image_index, 0);
    SetOwn(self, OWN_is_player, 1);
}

void HitTest(CInstance* self)
{
    const double x = Var(self, VAR_x), y = Var(self, VAR_y);
    const bool onHero = PlaceMeeting(self, x, y, Own(self, OWN_player_id));
    auto onOther = [&] {
        return PlaceMeeting(self, x, y, OBJ_BLOCK) || PlaceMeeting(self, x, y, OBJ_ROCKET) ||
               PlaceMeeting(self, x, y, OBJ_LASER);
    };
    if (!onHero && !onOther()) return;
    if (onHero && !True(G(OWN_IsDead))) {
        Blast(self);
        SetOwn(self, OWN_is_player, 1);
    } else if (onOther()) {
        Blast(self);
    }
    SetOwn(self, OWN_explode, 1);
    SetVar(self, VAR_image_index, 0);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_cannon)

void lxs_Object_obj_cannon_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_cannon_Create_0");
    (void)other;
    SetOwn(self, OWN_angle, Fn(self, FN_random, {360}));
    SetOwn(self, OWN_time, 2);
    SetOwn(self, OWN_t, Var(self, VAR_room_speed) * Own(self, OWN_time));
    SetVar(self, VAR_depth, 1);
    SetOwn(self, OWN_rad, 150 * Var(self, VAR_image_xscale));
    SetOwn(self, OWN_rad1, 0);
    SetOwn(self, OWN_al, 0);
}

void lxs_Object_obj_cannon_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_cannon_Step_0");
    (void)other;
    if (True(G(OWN_pause)) || True(G(OWN_restart))) return;
    CInstance* target = Turret_Target(self);
    if (!target) return;
    if (!(Own(self, OWN_time) > kEpsilon)) SetOwn(self, OWN_time, 0.05);
    if (Turret_Engaged(self, target))
        Engaged(self, target);
    else
        Idle(self);
    Turret_Pulse(self);
}

void lxs_Object_obj_cannon_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_cannon_Draw_0");
    (void)other;
    Turret_DrawPulse(self);
    if (True(G(OWN_debug))) {
        DrawColour(self, 16777215);
        Fn(self, FN_draw_set_halign, {0});
        CInstance* hero = ById(Fn(self, FN_instance_find, {OBJ_PLAYER, 0}));
        const double x = Var(self, VAR_x), y = Var(self, VAR_y);
        if (hero && Less(Fn(self, FN_distance_to_object, {OBJ_PLAYER}), Own(self, OWN_rad) - 5)) {
            DrawColour(self, 16711935);
            Fn(self, FN_draw_line, {x, y, Var(hero, VAR_x), Var(hero, VAR_y)});
        }
        const double ys = Var(self, VAR_image_yscale);
        DrawNumberCentred(self, x, y - 30 * ys, Own(self, OWN_t), Var(self, VAR_image_xscale), ys);
    }
    Fn(self, FN_draw_set_halign, {-1});
}

LX_GAMEPLAY_PRECREATE(obj_rocket)

// Aimed at the first hero until the cannon gives it its own target; with no
// hero it starts heading right at no one.
void lxs_Object_obj_rocket_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_rocket_Create_0");
    (void)other;
    CInstance* hero = ById(Fn(self, FN_instance_find, {OBJ_PLAYER, 0}));
    const double x = Var(self, VAR_x), y = Var(self, VAR_y);
    SetVar(self, VAR_image_angle, hero ? PointDirection(self, x, y, Var(hero, VAR_x), Var(hero, VAR_y)) : 0);
    SetOwn(self, OWN_scale, 1.5);
    SetVar(self, VAR_depth, 2);
    SetOwn(self, OWN_v, 3);
    SetOwn(self, OWN_explode, 0);
    SetOwn(self, OWN_is_player, 0);
    SetOwn(self, OWN_player_id, hero ? Var(hero, VAR_id) : kNoone);
    SetOwn(self, OWN_dir, 0);
    SetOwn(self, OWN_snd, Fn(self, FN_audio_play_sound, {kEngineSound, 100, 1}));
}

void lxs_Object_obj_rocket_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_rocket_Step_0");
    (void)other;
    if (True(G(OWN_restart))) Destroy(self);
    if (True(G(OWN_pause))) {
        SetVar(self, VAR_speed, 0);
        SetVar(self, VAR_image_speed, 0);
        Fn(self, FN_audio_pause_sound, {Own(self, OWN_snd)});
        return;
    }
    Fn(self, FN_audio_resume_sound, {Own(self, OWN_snd)});
    if (True(Own(self, OWN_explode))) {
        Exploding(self);
        return;
    }
    SetVar(self, VAR_image_speed, 0.2);
    Trail(self);
    Steer(self);
    HitTest(self);
}

void lxs_Object_obj_rocket_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_rocket_Draw_0");
    (void)other;
    Fn(self, FN_draw_self, {});
    if (True(G(OWN_debug))) {
        const double x = Var(self, VAR_x), y = Var(self, VAR_y), ys = Var(self, VAR_image_yscale);
        DrawColour(self, 16777215);
        if (!True(Own(self, OWN_explode)))
            DrawNumberCentred(self, x, y - 20 * ys, Var(self, VAR_image_angle), Var(self, VAR_image_xscale), ys);
        DrawColour(self, 16711935);
        if (CInstance* hero = ById(Fn(self, FN_instance_find, {OBJ_PLAYER, 0})))
            Fn(self, FN_draw_line, {x, y, Var(hero, VAR_x), Var(hero, VAR_y)});
    }
    Fn(self, FN_draw_set_halign, {-1});
}
