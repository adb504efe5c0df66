// The laser gun (object 15) and its beam (16). The gun keeps a sight line
// along its angle up to the first block; a hero touching it while the gun is
// ready starts a 30-step charge with a blinking warning, then the shot: the
// beam shakes the view and shrinks away, and while it exists a hero on the
// line (precise masks) is killed. The gun is ready again once its firing
// animation reaches its last frame.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kWarningSprite = 27, kDotSprite = 70, kChargeSound = 1, kShotSound = 10, kShotAt = 30;

double LastFrame(CInstance* self) { return Var(self, VAR_image_number) - 1; }

bool Ready(CInstance* self) { return Same(Var(self, VAR_image_index), LastFrame(self)); }

bool Detected(CInstance* self) { return Same(Own(self, OWN_detected), 1); }

// The end of the sight line: the first block along the room's diagonal,
// found by the halving search.
void SightLine(CInstance* self)
{
    const double x = Var(self, VAR_x), y = Var(self, VAR_y), angle = Var(self, VAR_image_angle);
    const double d = PointDistance(self, 0, 0, Var(self, VAR_room_width), Var(self, VAR_room_height));
    Temp a[7] = {Temp(x), Temp(y), Temp(x + LengthdirX(self, d, angle)), Temp(y + LengthdirY(self, d, angle)),
                 Temp(double(OBJ_BLOCK)), Temp(0), Temp(1)};
    RValue* args[7];
    for (int i = 0; i < 7; ++i) args[i] = &a[i].value;
    Temp hit;
    lxs_Script_collision_line_point(self, self, &hit.value, 7, args);
    SetOwn(self, OWN_xl, RValue_GetReal(RValue_ArrayElementPtr(&hit.value, 1)));
    SetOwn(self, OWN_yl, RValue_GetReal(RValue_ArrayElementPtr(&hit.value, 2)));
    SetOwn(self, OWN_long, PointDistance(self, x, y, Own(self, OWN_xl), Own(self, OWN_yl)));
}

// The hero on the sight line: bounding boxes, or precise masks without the
// gun itself.
double OnLine(CInstance* self, bool precise)
{
    const double x = Var(self, VAR_x), y = Var(self, VAR_y), angle = Var(self, VAR_image_angle);
    const double length = Own(self, OWN_long);
    return CollisionLine(self, x, y, x + LengthdirX(self, length, angle), y + LengthdirY(self, length, angle),
                         OBJ_PLAYER, precise, precise);
}

void Shoot(CInstance* self)
{
    SetVar(self, VAR_image_speed, 0.5);
    SetVar(self, VAR_image_index, 0);
    const double angle = Var(self, VAR_image_angle), xs = Var(self, VAR_image_xscale);
    const double ys = Var(self, VAR_image_yscale);
    CInstance* beam = Make(self, Var(self, VAR_x) + LengthdirX(self, 20 * xs, angle),
                           Var(self, VAR_y) + LengthdirY(self, 20 * xs, angle), OBJ_LASER);
    SetOwn(self, OWN_new_inst, beam ? Var(beam, VAR_id) : kNoone);
    if (beam) {
        SetVar(beam, VAR_image_angle, angle);
        SetVar(beam, VAR_image_xscale, Own(self, OWN_long) - 20 * xs);
        SetVar(beam, VAR_image_yscale, 2 * ys);
        SetOwn(beam, OWN_sp, -0.2 * ys);
    }
    PlaySound(self, kShotSound, 100);
    SetOwn(self, OWN_clock, 0);
    SetOwn(self, OWN_detected, 0);
}

void Charge(CInstance* self)
{
    if (True(Own(self, OWN_player_detect)) && Ready(self)) SetOwn(self, OWN_detected, 1);
    if (Detected(self) && Ready(self)) SetOwn(self, OWN_clock, Own(self, OWN_clock) + 1);
    if (Same(Own(self, OWN_clock), 2)) PlaySound(self, kChargeSound, 100);
    if (Own(self, OWN_clock) > kShotAt + kEpsilon) Shoot(self);
}

// While the beam exists a hero on the line dies.
void Beam(CInstance* self)
{
    const double beam = Own(self, OWN_new_inst);
    if (Same(beam, -1) || !True(Fn(self, FN_instance_exists, {beam}))) return;
    if (True(OnLine(self, true))) SetG(OWN_kill, 1);
}

// The dots' 11-step cycle and the warning: shown 2 steps, hidden 3.
void Blink(CInstance* self)
{
    const double s = Own(self, OWN_s);
    SetOwn(self, OWN_s, Less(s, 5) ? s + 0.5 : 0);
    if (!Detected(self) || !Ready(self)) return;
    const double clk = Own(self, OWN_clk) + 1;
    SetOwn(self, OWN_clk, clk);
    if (clk <= 2 + kEpsilon) {
        SetOwn(self, OWN_submg, 1);
    } else if (clk <= 4 + kEpsilon) {
        SetOwn(self, OWN_submg, 0);
    } else {
        SetOwn(self, OWN_clk, 0);
    }
}

void Play(CInstance* self)
{
    SetOwn(self, OWN_imag, Var(self, VAR_image_index));
    SightLine(self);
    SetOwn(self, OWN_player_detect, OnLine(self, false));
    Charge(self);
    Beam(self);
    if (Ready(self)) {
        SetVar(self, VAR_image_speed, 0);
        SetVar(self, VAR_image_index, LastFrame(self));
    }
    Blink(self);
}

void Restart(CInstance* self)
{
    SetOwn(self, OWN_detected, 0);
    SetVar(self, VAR_image_index, LastFrame(self));
    SetVar(self, VAR_image_speed, 0);
    SetOwn(self, OWN_xl, Var(self, VAR_x));
    SetOwn(self, OWN_yl, Var(self, VAR_y));
    SetOwn(self, OWN_long, 0);
}

struct Rect {
    double left, top, width, height;
    bool Holds(double x, double y) const
    {
        return x > left && x < left + width && y > top && y < top + height;
    }
};

Rect ViewRect(CInstance* self, int view)
{
    const double camera = Var(self, VAR_view_camera, view);
    return {Fn(self, FN_camera_get_view_x, {camera}), Fn(self, FN_camera_get_view_y, {camera}),
            Fn(self, FN_camera_get_view_width, {camera}), Fn(self, FN_camera_get_view_height, {camera})};
}

// Two heroes: the two views; one: the single view the controller keeps.
int VisibleRects(CInstance* self, Rect out[2])
{
    if (Fn(self, FN_instance_number, {OBJ_PLAYER}) > 1 + kEpsilon) {
        out[0] = ViewRect(self, 0);
        out[1] = ViewRect(self, 1);
        return 2;
    }
    const double zoom = G(OWN_zoom);
    out[0] = {G(OWN_x_camera), G(OWN_y_camera), G(OWN_ideal_width) * zoom, G(OWN_ideal_height) * zoom};
    return 1;
}

// The dotted sight line, each dot drawn only inside a visible rectangle.
void DrawDots(CInstance* self)
{
    const double x = Var(self, VAR_x), y = Var(self, VAR_y), angle = Var(self, VAR_image_angle);
    const double xs = Var(self, VAR_image_xscale), ys = Var(self, VAR_image_yscale);
    const double n = Fn(self, FN_round, {Own(self, OWN_long) / 6 / xs});
    Rect rects[2];
    const int count = VisibleRects(self, rects);
    const double stepX = LengthdirX(self, 6, angle), stepY = LengthdirY(self, 6, angle);
    for (int i = 0; i < int(n); ++i) {
        const double xx = x + stepX * i * xs, yy = y + stepY * i * ys;
        bool shown = false;
        for (int k = 0; k < count; ++k) shown = shown || rects[k].Holds(xx, yy);
        if (!shown) continue;
        Fn(self, FN_draw_sprite_ext, {kDotSprite, Own(self, OWN_s), xx, yy, xs, ys, angle,
                                      Var(self, VAR_image_blend), Var(self, VAR_image_alpha)});
    }
}

// The plain line from 20 pixels out (not scaled) to the line's end.
void DrawSolidLine(CInstance* self, double alpha)
{
    const double x = Var(self, VAR_x), y = Var(self, VAR_y), angle = Var(self, VAR_image_angle);
    const double length = Own(self, OWN_long);
    DrawAlpha(self, alpha);
    Fn(self, FN_draw_line_width, {x + LengthdirX(self, 20, angle), y + LengthdirY(self, 20, angle),
                                  x + LengthdirX(self, length, angle), y + LengthdirY(self, length, angle),
                                  Var(self, VAR_image_xscale)});
    DrawAlpha(self, 1);
}

void DrawDebug(CInstance* self)
{
    const double x = Var(self, VAR_x), y = Var(self, VAR_y), angle = Var(self, VAR_image_angle);
    const double length = Own(self, OWN_long);
    DrawColour(self, 0xFF00FF);
    Fn(self, FN_draw_line_width, {x, y, x + LengthdirX(self, length, angle), y + LengthdirY(self, length, angle),
                                  Var(self, VAR_image_xscale)});
    DrawColour(self, 0x00FFFF);
    Fn(self, FN_draw_circle, {Own(self, OWN_xl), Own(self, OWN_yl), 2, 0});
    DrawColour(self, -1);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_laser_gun)

void lxs_Object_obj_laser_gun_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_laser_gun_Create_0");
    (void)other;
    SetVar(self, VAR_depth, 1);
    SetVar(self, VAR_image_speed, 0);
    SetVar(self, VAR_image_index, LastFrame(self));
    SetOwn(self, OWN_imag, Var(self, VAR_image_index));
    SetOwn(self, OWN_xl, Var(self, VAR_x));
    SetOwn(self, OWN_yl, Var(self, VAR_y));
    for (OwnName v : {OWN_long, OWN_detected, OWN_clock, OWN_clk, OWN_submg, OWN_s}) SetOwn(self, v, 0);
    SetOwn(self, OWN_new_inst, -1);
    SetAlarm(self, 0, 1);
}

// While paused the frame is held; before the level starts the line still
// follows the blocks.
void lxs_Object_obj_laser_gun_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_laser_gun_Step_0");
    (void)other;
    if (True(G(OWN_restart))) Restart(self);
    if (True(G(OWN_pause))) {
        SetVar(self, VAR_image_index, Own(self, OWN_imag));
        if (!True(G(OWN_lvl_start))) SightLine(self);
        return;
    }
    Play(self);
}

void lxs_Object_obj_laser_gun_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_laser_gun_Draw_0");
    (void)other;
    const bool ready = Ready(self), detected = Detected(self);
    if (detected && ready)
        Fn(self, FN_draw_sprite_ext, {kWarningSprite, 0, Var(self, VAR_x), Var(self, VAR_y),
                                      Var(self, VAR_image_xscale), Var(self, VAR_image_yscale),
                                      Var(self, VAR_image_angle), -1, Own(self, OWN_submg)});
    if (!ready)
        DrawSolidLine(self, 0.5);
    else if (detected)
        DrawSolidLine(self, Own(self, OWN_submg));
    else
        DrawDots(self);
    Fn(self, FN_draw_self, {});
    if (True(G(OWN_debug))) DrawDebug(self);
}

LX_GAMEPLAY_PRECREATE(obj_laser)

void lxs_Object_obj_laser_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_laser_Create_0");
    (void)other;
    SetVar(self, VAR_image_speed, 0.5);
    SetVar(self, VAR_depth, 2);
    SetG(OWN_shake_bool, 1);
}

// The beam thins by sp each step of play and goes when nothing is left.
void lxs_Object_obj_laser_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_laser_Step_0");
    (void)other;
    if (True(G(OWN_restart))) Destroy(self);
    if (True(G(OWN_pause))) {
        SetVar(self, VAR_image_speed, 0);
        return;
    }
    SetVar(self, VAR_image_speed, 0.5);
    AddVar(self, VAR_image_yscale, Own(self, OWN_sp));
    if (Var(self, VAR_image_yscale) <= kEpsilon) Destroy(self);
}
