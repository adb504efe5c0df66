// The selected instance's handles in the level view: a blue box whose four
// corner squares resize the object, and a ring whose knob turns it. A handle
// under the pointer or in a drag claims the mouse (every other placed object
// loses can_grab, so one press never moves two objects), and a drag holds the
// editor's click cool-down at 0, so that neither a click-selection nor the
// options panel fires while it runs or in the frame after it ends.
#include <algorithm>

#include "editor_tool/EditorTool_Draw.h"
#include "world/Instance_Commands.h"

using namespace bridge;
using play::Fn;
using play::Own;
using play::SetOwn;
using play::Var;

namespace edtool {

namespace {

constexpr double kBoxColour = 0xFF0000;  // blue
constexpr double kTriangleStrip = 5;
// The ring is rounder when the frame rate can afford it.
constexpr double kFineRingSteps = 24, kCoarseRingSteps = 18, kFineRingFps = 40;
constexpr double kKnobSteps = 14;
// At most this many degrees a frame towards the pointer.
constexpr double kTurnRate = 17;

bool Flag(CInstance* self, OwnName v) { return play::True(Own(self, v)); }
bool GlobalFlag(OwnName v) { return play::True(play::G(v)); }
double Zoom() { return play::G(OWN_zoom); }
double MouseX() { return play::G(OWN_mouseX); }
double MouseY() { return play::G(OWN_mouseY); }

// The lookups behind instance_number and instance_find, called directly: the
// selected object's handles claim or release the mouse up to five times a
// frame, each time over every placed object awake.
void SetGrabEverywhere(CInstance* self, double value)
{
    const int32_t tool = int32_t(kToolObject), count = Instance_NumberDirect(self, self, tool);
    for (int32_t i = 0; i < count; ++i)
        if (CInstance* t = Instance_Find(self, self, tool, i)) SetOwn(t, OWN_can_grab, value);
}

// A release right after another, with no claim between, would store 1 over
// the 1 the first stored in every placed object awake: only a claim changes
// can_grab here, and no instance joins or wakes while the handles run.
void ReleaseAll(CInstance* self, DrawFrame& f)
{
    if (f.grab_released) return;
    SetGrabEverywhere(self, 1);
    f.grab_released = true;
}

void ClaimMouse(CInstance* self, DrawFrame& f)
{
    SetGrabEverywhere(self, 0);
    SetOwn(self, OWN_can_grab, 1);
    f.grab_released = false;
}

// The frame's copy too, so the panel's opening test later in this Draw sees
// the reset as well.
void HoldCoolDown(CInstance* self, DrawFrame& f)
{
    if (CInstance* editor = Editor(self)) SetOwn(editor, OWN_time_to_wait, 0);
    f.time_to_wait = 0;
}

void Line(CInstance* self, double x1, double y1, double x2, double y2)
{
    Fn(self, FN_draw_line_width, {x1, y1, x2, y2, Zoom()});
}

// --- Selection box and resize handles ---------------------------------------

bool BoxShown(CInstance* self, const DrawFrame& f)
{
    return Flag(self, OWN_rz) && Flag(self, OWN_can_chg) && !Flag(self, OWN_grab) &&
           !GlobalFlag(OWN_multiple_instances) && !GlobalFlag(OWN_multiselect) && !play::True(f.open_menu);
}

// The vertical edges run half a line further so that the corners close.
void DrawBox(CInstance* self, const DrawFrame& f)
{
    play::DrawColour(self, kBoxColour);
    const double h = f.half_line;
    Line(self, f.box_left, f.box_top, f.box_right, f.box_top);
    Line(self, f.box_right, f.box_top - h, f.box_right, f.box_bottom + h);
    Line(self, f.box_right, f.box_bottom, f.box_left, f.box_bottom);
    Line(self, f.box_left, f.box_bottom + h, f.box_left, f.box_top - h);
}

// A corner handle: its centre, and the edges that stay put while it drags
// (with the direction from them to the dragged corner).
struct Corner {
    double hx, hy, xsz, rx, ysz, ry;
};

// 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
Corner CornerOf(const DrawFrame& f, int i)
{
    const bool right = i == 1 || i == 3, bottom = i >= 2;
    return {right ? f.box_right : f.box_left, bottom ? f.box_bottom : f.box_top,
            right ? f.box_left : f.box_right, right ? 1.0 : -1.0,
            bottom ? f.box_top : f.box_bottom, bottom ? 1.0 : -1.0};
}

void DrawSquare(CInstance* self, const DrawFrame& f, double hx, double hy)
{
    const double s = f.handle_half, h = f.half_line;
    Line(self, hx + s, hy - s, hx - s, hy - s);
    Line(self, hx - s, hy + s + h, hx - s, hy - s - h);
    Line(self, hx + s, hy - s - h, hx + s, hy + s + h);
    Line(self, hx - s, hy + s, hx + s, hy + s);
}

bool Hovered(CInstance* self, const DrawFrame& f, const Corner& c)
{
    const double s = f.handle_half;
    return play::True(
        Fn(self, FN_point_in_rectangle, {MouseX(), MouseY(), c.hx - s, c.hy - s, c.hx + s, c.hy + s}));
}

void StartResize(CInstance* self, const Corner& c)
{
    SetOwn(self, OWN_b, 1);
    SetOwn(self, OWN_xsz, c.xsz);
    SetOwn(self, OWN_rx, c.rx);
    SetOwn(self, OWN_ysz, c.ysz);
    SetOwn(self, OWN_ry, c.ry);
}

// The new scale runs from the fixed edge to the (snapped) pointer in units of
// the unscaled sprite; the origin goes half the new size back towards the
// fixed edge. Nothing is limited here: the Step clamps at the next step.
void ResizeStep(CInstance* self, const DrawFrame& f)
{
    // A sprite without size has nothing to scale by.
    if (f.sprite_w == 0 || f.sprite_h == 0) return;
    double mx = MouseX(), my = MouseY();
    if (play::True(f.snap)) {
        mx = Snap(self, mx, f.grid_size);
        my = Snap(self, my, f.grid_size);
    }
    const double rx = Own(self, OWN_rx), ry = Own(self, OWN_ry);
    double sx = rx * (mx - Own(self, OWN_xsz)) / f.sprite_w;
    double sy = ry * (my - Own(self, OWN_ysz)) / f.sprite_h;
    if (!Flag(self, OWN_free_asp)) sx = sy = std::max(sx, sy);
    play::SetVar(self, VAR_image_xscale, sx);
    play::SetVar(self, VAR_image_yscale, sy);
    play::SetVar(self, VAR_x, mx - rx * Var(self, VAR_image_xscale) * f.sprite_w / 2);
    play::SetVar(self, VAR_y, my - ry * Var(self, VAR_image_yscale) * f.sprite_h / 2);
}

// One handle, drawn, tested and (while a resize runs) applied; true when the
// pointer is on it.
bool Handle(CInstance* self, DrawFrame& f, int i)
{
    const Corner c = CornerOf(f, i);
    DrawSquare(self, f, c.hx, c.hy);
    const bool hovered = Hovered(self, f, c);
    if (hovered) {
        ClaimMouse(self, f);
        SetOwn(self, OWN_st, i);
        if (MousePressed(self, kLeftButton)) StartResize(self, c);
    } else {
        ReleaseAll(self, f);
    }
    if (Flag(self, OWN_b)) {
        ClaimMouse(self, f);
        ResizeStep(self, f);
        HoldCoolDown(self, f);
        if (MouseReleased(self, kLeftButton)) SetOwn(self, OWN_b, 0);
    }
    return hovered;
}

void Box(CInstance* self, DrawFrame& f)
{
    DrawBox(self, f);
    bool onHandle = false;
    for (int i = 0; i < 4; ++i) onHandle = Handle(self, f, i) || onHandle;
    if (!onHandle) SetOwn(self, OWN_st, -1);
}

// --- Rotation ring and knob -------------------------------------------------

bool RingShown(CInstance* self)
{
    return Flag(self, OWN_can_chg) && Flag(self, OWN_can_ang) && Flag(self, OWN_can_grab) &&
           !Flag(self, OWN_grab) && !GlobalFlag(OWN_multiple_instances) && !GlobalFlag(OWN_multiselect) &&
           !Flag(self, OWN_b) && !Flag(self, OWN_menu);
}

// Each frame the angle moves by kTurnRate x sin of what is left to turn, so
// it settles pointing at the pointer; it is never wrapped.
void Turn(CInstance* self, DrawFrame& f, double knobX, double knobY)
{
    if (play::PointDistance(self, knobX, knobY, MouseX(), MouseY()) < 10 * Zoom()) {
        if (MousePressed(self, kLeftButton)) SetOwn(self, OWN_an, 1);
        ClaimMouse(self, f);
    }
    if (!Flag(self, OWN_an)) {
        ReleaseAll(self, f);
        return;
    }
    ClaimMouse(self, f);
    const double x = Var(self, VAR_x), y = Var(self, VAR_y);
    const double d = play::PointDirection(self, x, y, MouseX(), MouseY()) - Var(self, VAR_image_angle);
    play::AddVar(self, VAR_image_angle, kTurnRate * play::SinDegrees(self, d));
    if (MouseReleased(self, kLeftButton)) SetOwn(self, OWN_an, 0);
    HoldCoolDown(self, f);
}

// A triangle strip between two circles round (cx, cy), a pair of vertices
// every `step` degrees from 0 up to and including 360, so the band closes.
void Band(CInstance* self, double cx, double cy, double inner, double outer, double step)
{
    Fn(self, FN_draw_primitive_begin, {kTriangleStrip});
    for (double a = 0; !play::Less(360, a); a += step) {
        const double c = Fn(self, FN_dcos, {a}), s = Fn(self, FN_dsin, {a});
        Fn(self, FN_draw_vertex, {cx + inner * c, cy + inner * s});
        Fn(self, FN_draw_vertex, {cx + outer * c, cy + outer * s});
    }
    Fn(self, FN_draw_primitive_end, {});
}

double RingSteps(CInstance* self)
{
    const bool fine = !Flag(self, OWN_is_mobile) && !play::Less(Var(self, VAR_fps), kFineRingFps);
    return fine ? kFineRingSteps : kCoarseRingSteps;
}

void Ring(CInstance* self, DrawFrame& f)
{
    const double radius = std::max(play::PointDistance(self, f.box_left, f.box_top, f.box_right, f.box_bottom),
                                   play::PointDistance(self, f.box_right, f.box_bottom, f.box_left, f.box_top)) + 5;
    const double x = Var(self, VAR_x), y = Var(self, VAR_y), angle = Var(self, VAR_image_angle), z = Zoom();
    const double knobX = x + play::LengthdirX(self, radius + 9, angle) * z - 1;
    const double knobY = y + play::LengthdirY(self, radius + 9, angle) * z - 1;
    Turn(self, f, knobX, knobY);
    // The ring and the knob take the colour in force (the box's blue when it
    // was drawn).
    Band(self, x, y, (radius + 8) * z, (radius + 10) * z, 360 / RingSteps(self));
    Fn(self, FN_draw_circle, {knobX, knobY, 3 * z, 0});
    Band(self, knobX + 1, knobY + 1, 8 * z, 10 * z, 360 / kKnobSteps);
}

}  // namespace

void Handles_Draw(CInstance* self, DrawFrame& f)
{
    if (BoxShown(self, f)) Box(self, f);
    else SetOwn(self, OWN_st, -1);
    if (RingShown(self)) Ring(self, f);
}

}  // namespace edtool
