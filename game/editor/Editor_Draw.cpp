// The editor's world view, drawn in room pixels under its camera: the grid
// (lines half a cell off the snap points, or tiles in low detail mode), the
// preview of what a click would place, the last test run's path with the
// death mark, and the drag-selection rectangle. It changes no variable and
// leaves the alpha at 1 and the colour white.
#include <algorithm>
#include <cmath>

#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Interface.h"

using namespace bridge;
using play::Fn;
using play::G;
using play::Own;
using play::True;

namespace editor {
namespace {

constexpr double kTeal = 0x808000, kLime = 0x00FF00, kAquaMask = -256;

struct View {
    double x, y, w, h;
};

View ViewOf()
{
    const double z = G(OWN_zoom);
    return {G(OWN_x_camera), G(OWN_y_camera), G(OWN_ideal_width) * z, G(OWN_ideal_height) * z};
}

double Round(double v) { return std::nearbyint(v); }

// x minus the size of its fraction: the whole number at or below a positive
// x, one further from zero for a negative fraction.
double RoundDown(double v)
{
    const double frac = v - std::trunc(v);
    return v + frac * play::Sign(-v);
}

double GridColour(CInstance* self)
{
    return Fn(self, FN_make_color_hsv, {Own(self, OWN_grd_hcolor), Own(self, OWN_grd_scolor), 255});
}

// One sprite per tile from the tile holding the view's corner, never left of
// or above the room's origin; not tested against the view.
void TiledGrid(CInstance* self, const View& v)
{
    const double s = Own(self, OWN_grid_size) / 16, T = Fn(self, FN_sprite_get_width, {kSprGridTile}) * s;
    const double columns = Round(v.w / T) + 1, rows = Round(v.h / T) + 1;
    const double x0 = T * std::max(RoundDown(v.x / T), 0.0), y0 = T * std::max(RoundDown(v.y / T), 0.0);
    const double colour = GridColour(self), alpha = Own(self, OWN_al_grd);
    for (double i = 0; i < columns; ++i)
        for (double j = 0; j < rows; ++j)
            Fn(self, FN_draw_sprite_ext, {kSprGridTile, 0, x0 + i * T, y0 + j * T, s, s, 0, colour, alpha});
}

void LineGrid(CInstance* self, const View& v)
{
    const double g = Own(self, OWN_grid_size), top = Own(self, OWN_room_max) / g - 50;
    Draw_Colour(self, GridColour(self));
    Draw_Alpha(self, Own(self, OWN_al_grd));
    const double h = Round(v.w / g) + 2, m = Round(v.h / g) + 2;
    const double x0 = g * play::Clamp(Round(v.x / g), 0, top), y0 = g * play::Clamp(Round(v.y / g), 0, top);
    const double w = 0.5 * (G(OWN_zoom) + 1 - Own(self, OWN_editor_quality));
    if (v.y > -v.h) {
        for (double i = 0; i <= h; ++i) {
            const double xl = x0 + g * i - g / 2;
            if (v.x < xl && xl < v.x + v.w)
                Fn(self, FN_draw_line_width, {xl - 1, y0 - g / 2 - 1, xl - 1, y0 + g * m - g / 2 - 1, w});
        }
    }
    if (v.x > -v.w) {
        for (double j = 0; j <= m; ++j) {
            const double yl = y0 + g * j - g / 2;
            if (v.y < yl && yl < v.y + v.h)
                Fn(self, FN_draw_line_width, {x0 - g / 2 - 1, yl - 1, x0 + g * h - g / 2 - 1, yl - 1, w});
        }
    }
}

void Grid(CInstance* self, const View& v)
{
    if (!(Own(self, OWN_al_grd) > 0.05)) return;
    if (True(G(OWN_ldm))) TiledGrid(self, v);
    else LineGrid(self, v);
}

// The look a click would place: the chosen type's sprite, or the one selected
// instance's own look (flipped by its gravity) when it is of that type.
void Preview(CInstance* self)
{
    if (!True(Own(self, OWN_prev_obj)) || !True(Own(self, OWN_can_preview))) return;
    const double g = Own(self, OWN_grid_size), mx = G(OWN_mouseX), my = G(OWN_mouseY);
    const bool snap = True(Own(self, OWN_snap));
    const double px = snap ? Round(mx / g) * g : Round(mx), py = snap ? Round(my / g) * g : Round(my);
    const double type = Own(self, OWN_type), prev = Own(self, OWN_prev_instance);
    const double plain = play::OwnElement(self, OWN_obj_sprites, static_cast<int32_t>(type));
    if (play::Same(prev, -1)) {
        Fn(self, FN_draw_sprite_ext, {plain, 0, px, py, 1, 1, 0, -1, 0.3});
        return;
    }
    CInstance* inst = play::ById(prev);
    if (!inst || !True(Fn(self, FN_instance_exists, {prev}))) return;
    if (!play::Same(Own(inst, OWN_type), type)) {
        Fn(self, FN_draw_sprite_ext, {plain, 0, px, py, 1, 1, 0, -1, 0.3});
        return;
    }
    Fn(self, FN_draw_sprite_ext,
       {std::trunc(play::Var(inst, VAR_sprite_index)), std::trunc(play::Var(inst, VAR_image_index)), px, py,
        play::Var(inst, VAR_image_xscale), play::Var(inst, VAR_image_yscale) * Own(inst, OWN_gr),
        play::Var(inst, VAR_image_angle), -1, 0.3});
}

double PathAt(CInstance* self, int32_t row, int32_t column)
{
    const RValue* e = RValue_ArrayElementPtr(Own_Ref(self, OWN_player_path), row * ARRAY_ROW_STRIDE + column);
    return e && !play::NoValue(e) ? RValue_GetReal(e) : 0;
}

double RowLength(CInstance* self, int32_t row)
{
    Temp r, n(row);
    Call(self, self, FN_array_length_2d, &r.value, Own_Ref(self, OWN_player_path), &n);
    return r.Real();
}

// Sections fade in along the path; each is drawn when its first point lies
// strictly inside the view.
void PathRows(CInstance* self, const View& v, int32_t xs, int32_t ys)
{
    const double n = RowLength(self, xs), width = 0.5 * G(OWN_zoom);
    for (int32_t k = 0; k + 2 <= n; ++k) {
        const double x = PathAt(self, xs, k), y = PathAt(self, ys, k);
        if (!(v.x < x && x < v.x + v.w && v.y < y && y < v.y + v.h)) continue;
        Draw_Alpha(self, k / n);
        Fn(self, FN_draw_line_width, {x, y, PathAt(self, xs, k + 1), PathAt(self, ys, k + 1), width});
    }
}

void TestPath(CInstance* self, const View& v)
{
    if (!(PathAt(self, 2, 3) > 0.5) || !True(Own(self, OWN_draw_test_path))) return;
    Draw_Alpha(self, 1);
    Draw_Colour(self, kLime);
    PathRows(self, v, 0, 1);
    Draw_Colour(self, kAquaMask);
    PathRows(self, v, 3, 4);
    Draw_Colour(self, -1);
    Draw_Alpha(self, 1);
    if (PathAt(self, 2, 2) > 0.5)
        Fn(self, FN_draw_sprite, {kSprDeath, 0, PathAt(self, 2, 0) + 0.5, PathAt(self, 2, 1) + 0.5});
}

void Selection(CInstance* self)
{
    const double al = Own(self, OWN_al);
    if (!(al > 0.1)) return;
    const double xs = Own(self, OWN_xs), ys = Own(self, OWN_ys), xs1 = Own(self, OWN_xs1), ys1 = Own(self, OWN_ys1);
    Draw_Colour(self, kTeal);
    Draw_Alpha(self, 0.3 * al);
    Draw_Rect(self, xs, ys, xs1, ys1);
    Draw_Alpha(self, al);
    Draw_Border(self, xs, ys, xs1, ys1, G(OWN_zoom));
}

}  // namespace
}  // namespace editor

void lxs_Object_obj_editor_Draw_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_editor_Draw_0");
    const editor::View v = editor::ViewOf();
    editor::Grid(self, v);
    editor::Preview(self);
    editor::TestPath(self, v);
    editor::Selection(self);
    editor::Draw_Alpha(self, 1);
    editor::Draw_Colour(self, -1);
}
