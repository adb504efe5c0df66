// The gun (object 18), a turret that turns toward a hero in reach and in
// sight and fires bullets along its barrel, and the bullet (19), which flies
// straight and ends on any hero, any block or beyond the room's edge.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"
#include "gameplay/Gameplay_Turrets.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kShotSound = 7, kHitSound = 2;

void Fire(CInstance* self)
{
    const double angle = Var(self, VAR_image_angle), xs = Var(self, VAR_image_xscale);
    const double ys = Var(self, VAR_image_yscale);
    const double id = MakeAtDepth(self, Var(self, VAR_x) + LengthdirX(self, 23, angle) * xs,
                                  Var(self, VAR_y) + LengthdirY(self, 23, angle) * ys, Var(self, VAR_depth) + 0.1,
                                  OBJ_BULLET);
    SetOwn(self, OWN_new_inst, id);
    if (CInstance* b = ById(id)) {
        SetVar(b, VAR_direction, angle);
        SetVar(b, VAR_image_xscale, xs);
        SetVar(b, VAR_image_yscale, ys);
    }
    PlaySound(self, kShotSound, 100);
    SetOwn(self, OWN_t, 0);
}

// The barrel turns only while engaged; the shot leaves along the barrel.
void Engaged(CInstance* self)
{
    SetOwn(self, OWN_t, Own(self, OWN_t) + 1);
    AddVar(self, VAR_image_angle, SinDegrees(self, Own(self, OWN_ang) - Var(self, VAR_image_angle)) * 10);
    if (Own(self, OWN_t) > Var(self, VAR_room_speed) * Own(self, OWN_time) + kEpsilon) Fire(self);
}

void DebugSight(CInstance* self, double x, double y)
{
    CInstance* hero = ById(Fn(self, FN_instance_find, {OBJ_PLAYER, 0}));
    if (!hero) return;
    const double hx = Var(hero, VAR_x), hy = Var(hero, VAR_y);
    if (True(CollisionLine(self, x, y, hx, hy, OBJ_BLOCK, true, false)) || True(G(OWN_IsDead))) {
        DrawColour(self, 16777215);
        DrawAlpha(self, 0.5);
        Fn(self, FN_draw_line, {x, y, hx, hy});
        DrawAlpha(self, 1);
    } else {
        DrawColour(self, 16711935);
        Fn(self, FN_draw_line, {x, y, hx, hy});
    }
    DrawColour(self, -1);
}

// The hit: kill a hero it touches, scatter 8 small pieces, play the sound.
void Hit(CInstance* self, double x, double y)
{
    if (PlaceMeeting(self, x, y, OBJ_PLAYER)) SetG(OWN_kill, 1);
    if (!True(G(OWN_hide_particles))) {
        for (int i = 0; i < 8; ++i) {
            CInstance* piece = Make(self, x, y, OBJ_PIXEL_EXPLOSION_BULLET);
            SetOwn(self, OWN_pixel, piece ? Var(piece, VAR_id) : kNoone);
            const double xs = Var(self, VAR_image_xscale);
            SetOwn(self, OWN_S, (Fn(self, FN_random, {0.2}) + 0.8) * xs);
            Piece p{Own(self, OWN_S), 0, 0, -0.06 * xs};
            p.X = EitherWay(self, 25) * xs;
            p.Y = EitherWay(self, 25) * xs;
            SetDebris(piece, p);
        }
    }
    PlaySound(self, kHitSound, 100);
    Destroy(self);
}

void Fly(CInstance* self)
{
    SetVar(self, VAR_image_speed, 0.5);
    SetVar(self, VAR_speed, 3 + Var(self, VAR_image_xscale));
    const double x = Var(self, VAR_x), y = Var(self, VAR_y);
    const bool touch = PlaceMeeting(self, x, y, OBJ_PLAYER) || PlaceMeeting(self, x, y, OBJ_BLOCK);
    SetOwn(self, OWN_condition, touch ? 1 : 0);
    if (touch) Hit(self, x, y);
    // On the edge is still inside; beyond it the bullet goes.
    const double eps = kEpsilon;
    if (x > Var(self, VAR_room_width) + eps || x < -eps || y > Var(self, VAR_room_height) + eps || y < -eps)
        Destroy(self);
    SetVar(self, VAR_image_angle, Var(self, VAR_direction));
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_gun)

void lxs_Object_obj_gun_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_gun_Create_0");
    (void)other;
    SetVar(self, VAR_depth, 1);
    SetVar(self, VAR_image_speed, 0);
    SetOwn(self, OWN_time, 0.7);
    SetOwn(self, OWN_t, Var(self, VAR_room_speed) * 0.2);
    SetOwn(self, OWN_rad, 150 * Var(self, VAR_image_xscale));
    SetOwn(self, OWN_rad1, 0);
    SetOwn(self, OWN_al, 0);
}

void lxs_Object_obj_gun_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_gun_Step_0");
    (void)other;
    if (True(G(OWN_pause)) || True(G(OWN_restart))) return;
    CInstance* target = Turret_Target(self);
    if (!target) return;
    SetOwn(self, OWN_ang, PointDirection(self, Var(self, VAR_x), Var(self, VAR_y), Var(target, VAR_x),
                                         Var(target, VAR_y)));
    if (!(Own(self, OWN_time) > kEpsilon)) SetOwn(self, OWN_time, 0.05);
    if (Turret_Engaged(self, target))
        Engaged(self);
    else
        SetOwn(self, OWN_t, Var(self, VAR_room_speed) * 0.2);
    Turret_Pulse(self);
}

void lxs_Object_obj_gun_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_gun_Draw_0");
    (void)other;
    Turret_DrawPulse(self);
    if (!True(G(OWN_debug))) return;
    const double x = Var(self, VAR_x), y = Var(self, VAR_y), ys = Var(self, VAR_image_yscale);
    DrawColour(self, 16777215);
    DrawNumberCentred(self, x, y + 25 * ys, Var(self, VAR_image_angle), Var(self, VAR_image_xscale), ys);
    DrawColour(self, -1);
    DebugSight(self, x, y);
}

LX_GAMEPLAY_PRECREATE(obj_bullet)

// Made before the level has started, it goes two steps later.
void lxs_Object_obj_bullet_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_bullet_Create_0");
    (void)other;
    SetVar(self, VAR_depth, 2);
    if (!True(G(OWN_lvl_start))) SetAlarm(self, 0, 2);
}

void lxs_Object_obj_bullet_Alarm_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_bullet_Alarm_0");
    (void)other;
    Destroy(self);
}

void lxs_Object_obj_bullet_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_bullet_Step_0");
    (void)other;
    if (True(G(OWN_restart))) Destroy(self);
    if (True(G(OWN_pause))) {
        SetVar(self, VAR_image_speed, 0);
        SetVar(self, VAR_speed, 0);
        return;
    }
    Fly(self);
}
