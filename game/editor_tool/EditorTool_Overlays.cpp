// The marks a placed level object shows around itself in the editor (see
// EditorTool_Overlays.h). Lines are one screen pixel wide at any zoom; every
// block puts the colour back to white and the alpha to 1 when it ends.
#include "editor_tool/EditorTool_Overlays.h"

#include "bridge/Bridge_Units_Decl.h"

using namespace bridge;
using play::Fn;
using play::G;
using play::Own;
using play::Same;
using play::True;
using play::Var;

namespace edtool {
namespace {

// Kinds with marks of their own: the shooters (gun, cannon), the beams
// (laser gun, fixed gun), the saw base and the round ones (gravity, saw).
constexpr double kGun = 8, kCannon = 9, kLaserGun = 11, kFixedGun = 16, kSawBase = 6, kGravity = 3, kSaw = 5;
constexpr double kSawSprite = 21, kSawOffset = 15, kSawRadius = 13.5, kRange = 150;
// Without a solid object on the line the search aims at object 1, which the
// editor room never holds: the line then runs to its end.
constexpr double kNoSolidTarget = 1;
constexpr double kMagenta = 0xFF00FF, kRed = 0x0000FF, kYellow = 0x00FFFF, kCyan = 0xFFFF00, kGreen = 0x00FF00;
constexpr double kWhite = -1, kTintAlpha = 0.6, kMaskAlpha = 0.4, kLineAlpha = 0.5, kDiscAlpha = 0.1;

bool IsKind(CInstance* self, double kind) { return Same(Own(self, OWN_type), kind); }

void Paint(CInstance* self, double colour, double alpha)
{
    play::DrawColour(self, colour);
    play::DrawAlpha(self, alpha);
}

void Unpaint(CInstance* self) { Paint(self, kWhite, 1); }

void Disc(CInstance* self, double x, double y, double r) { Fn(self, FN_draw_circle, {x, y, r, 0}); }

// The nearest solid placed object that the line from the object crosses,
// itself left out; noone when there is none.
double FirstSolid(CInstance* self, double x2, double y2)
{
    const double list = Fn(self, FN_ds_list_create, {});
    Fn(self, FN_collision_line_list, {Var(self, VAR_x), Var(self, VAR_y), x2, y2, kToolObject, 0, 1, list, 1});
    const double n = Fn(self, FN_ds_list_size, {list});
    double first = play::kNoone;
    for (double i = 0; i < n && Same(first, play::kNoone); ++i) {
        const double id = Fn(self, FN_ds_list_find_value, {list, i});
        CInstance* hit = play::ById(id);
        if (hit && True(Var(hit, VAR_solid))) first = id;
    }
    Fn(self, FN_ds_list_destroy, {list});
    return first;
}

double Element(RValue* array, int32_t i)
{
    const RValue* e = RValue_ArrayElementPtr(array, i);
    return e && !play::NoValue(e) ? RValue_GetReal(e) : 0;
}

// A magenta line from the object towards (x2, y2), cut where it first
// touches a solid placed object.
void CutLine(CInstance* self, double x2, double y2)
{
    const double solid = FirstSolid(self, x2, y2);
    const double x = Var(self, VAR_x), y = Var(self, VAR_y);
    Temp a[7] = {Temp(x), Temp(y), Temp(x2), Temp(y2), Temp(Same(solid, play::kNoone) ? kNoSolidTarget : solid),
                 Temp(0), Temp(1)};
    RValue* args[7];
    for (int i = 0; i < 7; ++i) args[i] = &a[i].value;
    Temp p;
    lxs_Script_collision_line_point(self, self, &p.value, 7, args);
    Paint(self, kMagenta, kLineAlpha);
    Fn(self, FN_draw_line_width, {x, y, Element(&p.value, 1), Element(&p.value, 2), G(OWN_zoom)});
    Unpaint(self);
}

struct SpriteCall {
    double sprite, frame, x, y, xs, ys, angle, blend, alpha;
};

void DrawSprite(CInstance* self, const SpriteCall& c, double blend, double alpha)
{
    Fn(self, FN_draw_sprite_ext, {c.sprite, c.frame, c.x, c.y, c.xs, c.ys, c.angle, blend, alpha});
}

// The draw, then its tinted copies on top. A duplicate never turns green.
void DrawTinted(CInstance* self, const SpriteCall& c, const Tints& t)
{
    DrawSprite(self, c, c.blend, c.alpha);
    if (t.hover) DrawSprite(self, c, kYellow, kTintAlpha);
    if (t.duplicated) DrawSprite(self, c, kCyan, kTintAlpha);
    else if (t.selected) DrawSprite(self, c, kGreen, kTintAlpha);
}

// 15 pixels across the object's angle, each axis by the object's scale.
SpriteCall SawCall(CInstance* self)
{
    const double xs = Var(self, VAR_image_xscale), ys = Var(self, VAR_image_yscale);
    const double angle = Var(self, VAR_image_angle);
    const double sx = Var(self, VAR_x) + play::LengthdirX(self, kSawOffset, angle + 90) * xs;
    const double sy = Var(self, VAR_y) + play::LengthdirY(self, kSawOffset, angle + 90) * ys;
    return {kSawSprite, 0, sx, sy, xs, ys, angle, kWhite, 1};
}

}  // namespace

Tints Tints_Of(CInstance* self)
{
    const double id = Var(self, VAR_id);
    const double over = Fn(self, FN_collision_point, {G(OWN_mouseX), G(OWN_mouseY), id, 0, 0});
    Tints t;
    t.hover = Same(over, id) && True(Own(self, OWN_can_grab));
    t.duplicated = True(Own(self, OWN_duplicated));
    t.selected = True(Own(self, OWN_select)) || True(Own(self, OWN_mult_select));
    return t;
}

void Overlay_Sight(CInstance* self)
{
    if (!IsKind(self, kGun) && !IsKind(self, kCannon)) return;
    CutLine(self, G(OWN_mouseX), G(OWN_mouseY));
    Paint(self, kMagenta, kDiscAlpha);
    Disc(self, Var(self, VAR_x), Var(self, VAR_y), kRange * Var(self, VAR_image_xscale));
    Unpaint(self);
}

void Overlay_Beam(CInstance* self)
{
    if (!IsKind(self, kLaserGun) && !IsKind(self, kFixedGun)) return;
    const double length = G(OWN_ideal_width) * G(OWN_zoom), angle = Var(self, VAR_image_angle);
    CutLine(self, Var(self, VAR_x) + play::LengthdirX(self, length, angle),
            Var(self, VAR_y) + play::LengthdirY(self, length, angle));
}

void Overlay_Saw(CInstance* self, const Tints& tints, bool maskView)
{
    if (!IsKind(self, kSawBase) || !True(Own(self, OWN_spawn_saw))) return;
    const SpriteCall saw = SawCall(self);
    DrawTinted(self, saw, tints);
    if (!maskView) return;
    Paint(self, kRed, kMaskAlpha);
    Disc(self, saw.x - 1, saw.y - 1, kSawRadius * saw.xs);
    Unpaint(self);
}

void Overlay_OwnSprite(CInstance* self, const Tints& tints)
{
    const SpriteCall own = {Var(self, VAR_sprite_index),
                            Var(self, VAR_image_index),
                            Var(self, VAR_x),
                            Var(self, VAR_y),
                            Var(self, VAR_image_xscale),
                            Var(self, VAR_image_yscale) * Own(self, OWN_gr),
                            Var(self, VAR_image_angle),
                            Var(self, VAR_image_blend),
                            Var(self, VAR_image_alpha)};
    DrawTinted(self, own, tints);
}

void Overlay_Mask(CInstance* self)
{
    if (!True(G(OWN_show_mask)) || IsKind(self, kMarker)) return;
    Paint(self, kRed, kMaskAlpha);
    const double left = Var(self, VAR_bbox_left), right = Var(self, VAR_bbox_right);
    if (IsKind(self, kGravity) || IsKind(self, kSaw))
        Disc(self, Var(self, VAR_x) - 1, Var(self, VAR_y) - 1, (right - left) / 2);
    else
        Fn(self, FN_draw_rectangle, {left, Var(self, VAR_bbox_top), right, Var(self, VAR_bbox_bottom), 0});
    Unpaint(self);
}

}  // namespace edtool
