// The gravity power-up (object 3): while charged, whatever touches it has its
// gravity turned over (the hero before a walking saw); it then recharges over
// its record's time, showing a gauge, and a fading ring spreads from it.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kFull = 20, kUseSound = 8, kReadySymbol = 57;

double Grey(CInstance* self, double value) { return Fn(self, FN_make_colour_hsv, {0, 0, value}); }

double Flipped(double sign) { return Same(sign, 1) ? -1 : 1; }

// The hero first; a walking saw only when no hero touches it.
void TurnOver(CInstance* self, double x, double y)
{
    if (PlaceMeeting(self, x, y, OBJ_PLAYER)) {
        if (CInstance* h = ById(Fn(self, FN_instance_place, {x, y, OBJ_PLAYER}))) {
            SetOwn(h, OWN_vv, -Own(h, OWN_vv));
            SetOwn(h, OWN_grav, Flipped(Own(h, OWN_grav)));
        }
    } else if (CInstance* m = ById(Fn(self, FN_instance_place, {x, y, OBJ_MOBILE_SAW_BASE}))) {
        SetOwn(m, OWN_vs, -Own(m, OWN_vs));
        SetOwn(m, OWN_gr, Flipped(Own(m, OWN_gr)));
    }
}

void Charged(CInstance* self)
{
    SetOwn(self, OWN_line, kFull);
    SetVar(self, VAR_image_blend, Grey(self, 255));
    const double x = Var(self, VAR_x), y = Var(self, VAR_y);
    if (!PlaceMeeting(self, x, y, OBJ_PLAYER) && !PlaceMeeting(self, x, y, OBJ_MOBILE_SAW_BASE)) return;
    TurnOver(self, x, y);
    SetOwn(self, OWN_line, 0);
    PlaySound(self, kUseSound, 25);
    SetOwn(self, OWN_touched, 1);
    SetOwn(self, OWN_ratio, 0);
}

void SpreadRing(CInstance* self)
{
    if (!Same(Own(self, OWN_touched), 1)) return;
    SetOwn(self, OWN_ratio, Own(self, OWN_ratio) + 2);
    if (Own(self, OWN_ratio) > Own(self, OWN_max_ratio) + kEpsilon) {
        SetOwn(self, OWN_touched, 0);
        SetOwn(self, OWN_ratio, 0);
    }
}

void DrawRing(CInstance* self)
{
    const double ratio = Own(self, OWN_ratio);
    if (ratio <= 1 + kEpsilon) return;
    DrawAlpha(self, 1 - ratio / Own(self, OWN_max_ratio));
    DrawColour(self, 16777215);
    Fn(self, FN_draw_set_circle_precision, {44});
    Fn(self, FN_draw_circle, {Var(self, VAR_x) - 0.5, Var(self, VAR_y) - 0.5, ratio, 0});
    Fn(self, FN_draw_set_circle_precision, {22});
    DrawColour(self, -1);
    DrawAlpha(self, 1);
}

// The empty gauge, then its filled part from the left end.
void DrawGauge(CInstance* self, double x, double y, double xs, double ys)
{
    const double gy = y - 15 * ys, left = x - 10 * xs;
    DrawAlpha(self, 0.5);
    Fn(self, FN_draw_line_width, {x + 10 * xs, gy, left, gy, xs});
    DrawAlpha(self, 1);
    Fn(self, FN_draw_line_width, {x + (Own(self, OWN_line) - 10) * xs, gy, left, gy, xs});
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_power_gravity)

void lxs_Object_obj_power_gravity_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_power_gravity_Create_0");
    (void)other;
    SetOwnArray(self, OWN_rot, {0, Choose(self, {5, -5})});
    SetOwn(self, OWN_line, kFull);
    SetVar(self, VAR_depth, 1);
    RestOnFirstFrame(self);
    for (auto [v, d] : {std::pair{OWN_time, 1.0}, {OWN_touched, 0.0}, {OWN_ratio, 0.0}, {OWN_max_ratio, 50.0}})
        SetOwn(self, v, d);
}

void lxs_Object_obj_power_gravity_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_power_gravity_Step_0");
    (void)other;
    if (True(G(OWN_restart))) {
        SetOwn(self, OWN_line, kFull);
        SetOwn(self, OWN_touched, 0);
        SetOwn(self, OWN_ratio, 0);
    }
    if (True(G(OWN_pause))) return;
    SetOwnElement(self, OWN_rot, 0, OwnElement(self, OWN_rot, 0) + OwnElement(self, OWN_rot, 1));
    if (!(Own(self, OWN_time) > kEpsilon)) SetOwn(self, OWN_time, 0.05);
    if (Less(Own(self, OWN_line), kFull)) {
        SetOwn(self, OWN_line, Own(self, OWN_line) + 0.33 / Own(self, OWN_time));
        SetVar(self, VAR_image_blend, Grey(self, 200));
    } else {
        Charged(self);
    }
    SpreadRing(self);
}

void lxs_Object_obj_power_gravity_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_power_gravity_Draw_0");
    (void)other;
    DrawRing(self);
    Fn(self, FN_draw_self, {});
    const double x = Var(self, VAR_x), y = Var(self, VAR_y);
    const double xs = Var(self, VAR_image_xscale), ys = Var(self, VAR_image_yscale);
    if (Less(Own(self, OWN_line), kFull))
        DrawGauge(self, x, y, xs, ys);
    else
        Fn(self, FN_draw_sprite_ext, {kReadySymbol, 1, x, y, xs, ys, OwnElement(self, OWN_rot, 0), -1, 1});
    if (True(G(OWN_debug))) DrawNumberCentred(self, x, y + 15 * ys, Own(self, OWN_line), xs, ys);
}
