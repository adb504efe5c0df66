// The instance tool's world Draw: each placed level object draws itself.
// While the editor is open for editing an object in view (or with its panel
// open) shows its marks, tints and mask, and the selected one its handles
// and panel; otherwise an object in view is drawn plainly. The level-size
// marker frames the level's room and a letter shows its glyph in every mode.
// An object whose box misses the view draws nothing of itself, so a large
// level costs little more than what is on screen.
#include "bridge/Bridge_Units_Decl.h"
#include "editor_tool/EditorTool_Draw.h"
#include "editor_tool/EditorTool_Overlays.h"

using namespace bridge;
using namespace edtool;
using play::Fn;
using play::G;
using play::Own;
using play::Same;
using play::True;
using play::Var;

namespace {

constexpr double kLetter = 18, kGlyphSprite = 103, kGlyphLift = 5.5;
constexpr double kOrange = 0x40A0FF, kWhite = -1;
// Circle precision while the overlays draw, then for the rest of the frame;
// low detail mode halves both. The engine makes its circle tables again at
// every change of precision, so the overlays' precision is set only where
// they can draw a circle, and the reset afterwards finds it unchanged.
constexpr double kOverlayCircle = 18, kCircle = 24;

struct View {
    double left, top, right, bottom;
};

View ViewOf()
{
    const double z = G(OWN_zoom), left = G(OWN_x_camera), top = G(OWN_y_camera);
    return {left, top, left + G(OWN_ideal_width) * z, top + G(OWN_ideal_height) * z};
}

bool InView(CInstance* self, const View& v)
{
    return Same(play::CollisionRectangle(self, v.left, v.top, v.right, v.bottom, Var(self, VAR_id), false, false),
                Var(self, VAR_id));
}

void Line(CInstance* self, double x1, double y1, double x2, double y2)
{
    Fn(self, FN_draw_line_width, {x1, y1, x2, y2, G(OWN_zoom)});
}

// The level's room from the origin to the marker; the upright edges run half
// a line further so that the corners close.
void RoomFrame(CInstance* self, const View& v, const DrawFrame& f)
{
    if (!Same(Own(self, OWN_type), kMarker)) return;
    const double x = Var(self, VAR_x), y = Var(self, VAR_y);
    if (Same(Fn(self, FN_rectangle_in_rectangle, {v.left, v.top, v.right, v.bottom, 0, 0, x, y}), 0)) return;
    play::DrawColour(self, kOrange);
    Line(self, 0, 0, x, 0);
    Line(self, 0, 0, 0, y + f.half_line);
    Line(self, x, y, x, -f.half_line);
    Line(self, x, y, 0, y);
    Fn(self, FN_draw_sprite, {kMarkerSprite, 0, 0, 0});
    play::DrawColour(self, kWhite);
}

void FillFrame(CInstance* self, DrawFrame& f)
{
    const double x = Var(self, VAR_x) - Var(self, VAR_sprite_xoffset);
    const double y = Var(self, VAR_y) - Var(self, VAR_sprite_yoffset);
    f.box_left = x - 2;
    f.box_top = y - 2;
    f.box_right = x + Var(self, VAR_sprite_width);
    f.box_bottom = y + Var(self, VAR_sprite_height);
    f.handle_half = 3 * G(OWN_zoom);
    f.box_width = f.box_right - f.box_left;
    f.box_height = f.box_bottom - f.box_top;
    f.shift_drag = True(Fn(self, FN_mouse_check_button, {kLeftButton})) && Held(self, VK_SHIFT);
    if (CInstance* e = Editor(self)) {
        f.grid_size = Own(e, OWN_grid_size);
        f.snap = Own(e, OWN_snap);
        f.open_menu = Own(e, OWN_open_menu);
        f.time_to_wait = Own(e, OWN_time_to_wait);
    }
    const double sprite = Var(self, VAR_sprite_index);
    f.sprite_w = Fn(self, FN_sprite_get_width, {sprite});
    f.sprite_h = Fn(self, FN_sprite_get_height, {sprite});
}

void CirclePrecision(CInstance* self, double full)
{
    Fn(self, FN_draw_set_circle_precision, {full - full / 2 * G(OWN_ldm)});
}

void ResetDrawing(CInstance* self)
{
    play::DrawAlpha(self, 1);
    Fn(self, FN_draw_set_halign, {-1});
    Fn(self, FN_draw_set_valign, {-1});
    play::DrawColour(self, kWhite);
    CirclePrecision(self, kCircle);
}

// The circles of the editing marks: the sight's range disc, the ring's knob
// and the panel come only with the selection, the saw's and the round kinds'
// mask discs only with the mask view.
bool MayDrawCircles(CInstance* self) { return True(Own(self, OWN_select)) || True(G(OWN_show_mask)); }

void Editing(CInstance* self, DrawFrame& f)
{
    if (MayDrawCircles(self)) CirclePrecision(self, kOverlayCircle);
    if (True(Own(self, OWN_select))) Overlay_Sight(self);
    Overlay_Beam(self);
    const Tints tints = Tints_Of(self);
    Overlay_Saw(self, tints, True(G(OWN_show_mask)));
    Overlay_OwnSprite(self, tints);
    Overlay_Mask(self);
    // The frame serves only the selection's handles and panel, so only the
    // selected instance reads it: it reads the instance, the controller and
    // the input and changes nothing, and nothing drawn before it changes what
    // it reads.
    if (True(Own(self, OWN_select)) && True(G(OWN_can_create))) {
        FillFrame(self, f);
        if (!f.shift_drag) {
            Handles_Draw(self, f);
            Panel_Draw(self, f);
        }
    }
    ResetDrawing(self);
}

void Plain(CInstance* self)
{
    Overlay_Saw(self, Tints(), false);
    Overlay_OwnSprite(self, Tints());
}

struct Offset {
    double ox, oy;
};

// Where a glyph sits off the letter's lift, by symbol, in sprite pixels.
Offset GlyphOffset(double symbol)
{
    static const struct {
        double symbol;
        Offset offset;
    } kTable[] = {
        {1, {0, -0.5}},    {2, {0, -0.5}},   {3, {0, -0.5}},  {4, {-0.5, -0.5}}, {5, {0.5, -0.5}},
        {6, {-0.5, -0.5}}, {7, {0.5, 0}},    {8, {0, -0.5}},  {9, {-0.5, 0}},    {10, {0.5, -1}},
        {11, {-0.5, 0}},   {12, {-0.5, 0}},  {13, {-0.5, 0}}, {14, {-0.5, 0}},   {16, {-0.5, 0}},
    };
    for (const auto& row : kTable)
        if (Same(row.symbol, symbol)) return row.offset;
    return {0, 0};
}

// The glyph rides above the letter's origin and turns with it; it is never
// flipped by gravity.
void Glyph(CInstance* self, const DrawFrame& f)
{
    if (!Same(Own(self, OWN_type), kLetter) || !f.in_view) return;
    const double symbol = Own(self, OWN_symbol);
    const Offset o = GlyphOffset(symbol);
    const double xs = Var(self, VAR_image_xscale), ys = Var(self, VAR_image_yscale);
    const double angle = Var(self, VAR_image_angle), a = angle + 90;
    const double c = Fn(self, FN_dcos, {a}), s = Fn(self, FN_dsin, {a});
    const double dx = ((kGlyphLift + o.oy) * c + o.ox * s) * xs;
    const double dy = ((kGlyphLift + o.oy) * s - o.ox * c) * ys;
    Fn(self, FN_draw_sprite_ext,
       {kGlyphSprite, symbol, Var(self, VAR_x) + dx, Var(self, VAR_y) - dy, xs, ys, angle, kWhite, 1});
}

}  // namespace

void lxs_Object_obj_create_obj_editor_Draw_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_create_obj_editor_Draw_0");
    const View v = ViewOf();
    DrawFrame f;
    f.in_view = InView(self, v);
    f.half_line = 0.5 * G(OWN_zoom);
    RoomFrame(self, v, f);
    if (True(G(OWN_can_create)) && (f.in_view || True(Own(self, OWN_menu)))) Editing(self, f);
    else if (f.in_view) Plain(self);
    Glyph(self, f);
}
