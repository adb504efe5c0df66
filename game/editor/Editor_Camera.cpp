// The level editor's camera: the controller's position is the centre of view
// 0, whose size is the ideal view size times the zoom. The keys walk (or run
// with Shift), the wheel and O/P zoom (or the wheel scrolls, by setting), the
// middle button or Space with the left button drags the level, a finger
// drags it on phones. Speeds and the zoom ease by E(v, t) and stay in their
// bounds every step.
#include <cmath>

#include "editor/Editor_Glue.h"

using namespace bridge;
using play::G;
using play::Own;
using play::SetG;
using play::SetOwn;

namespace editor {

namespace {

constexpr double kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr double kA = 65, kD = 68, kO = 79, kP = 80, kS = 83, kW = 87;
constexpr double kShift = 16, kControl = 17, kSpace = 32;
constexpr double kMbLeft = 1, kMbMiddle = 3;

bool Held(CInstance* self, double key) { return play::True(play::Fn(self, FN_keyboard_check, {key})); }
double HeldNumber(CInstance* self, double key) { return Held(self, key) ? 1 : 0; }
bool Button(CInstance* self, Function f, double button) { return play::True(play::Fn(self, f, {button})); }
bool CanCreate() { return play::True(G(OWN_can_create)); }
double ViewCamera(CInstance* self) { return play::Var(self, VAR_view_camera, 0); }

// A speed this close to rest stops.
double Settled(double speed) { return speed > -0.01 && speed < 0.01 ? 0 : speed; }

// The view's corner follows the controller.
void CornerFollows(CInstance* self)
{
    const double zoom = G(OWN_zoom);
    SetG(OWN_x_camera, play::Var(self, VAR_x) - G(OWN_ideal_width) / 2 * zoom);
    SetG(OWN_y_camera, play::Var(self, VAR_y) - G(OWN_ideal_height) / 2 * zoom);
}

// The grabbed room point stays under the pointer: the view moves back by
// the pointer's move since the grab.
void DragStep(CInstance* self, EditorStep& step)
{
    step.gui_mouse_x = G(OWN_mouseX) - Own(self, OWN_PX);
    step.gui_mouse_y = G(OWN_mouseY) - Own(self, OWN_PY);
    SetOwn(self, OWN_time_to_wait, 0);
    const double camera = ViewCamera(self);
    SetG(OWN_x_camera, play::Fn(self, FN_camera_get_view_x, {camera}) - step.gui_mouse_x);
    SetG(OWN_y_camera, play::Fn(self, FN_camera_get_view_y, {camera}) - step.gui_mouse_y);
    play::SetVar(self, VAR_x, G(OWN_x_camera) + play::Fn(self, FN_camera_get_view_width, {camera}) / 2);
    play::SetVar(self, VAR_y, G(OWN_y_camera) + play::Fn(self, FN_camera_get_view_height, {camera}) / 2);
}

void Anchor(CInstance* self, double x, double y)
{
    SetOwn(self, OWN_PX, x);
    SetOwn(self, OWN_PY, y);
}

void DesktopDrag(CInstance* self, EditorStep& step)
{
    const bool space = Held(self, kSpace);
    const bool grab = Button(self, FN_mouse_check_button_pressed, kMbMiddle) ||
                      (space && Button(self, FN_mouse_check_button_pressed, kMbLeft));
    if (grab && CanCreate()) Anchor(self, G(OWN_mouseX), G(OWN_mouseY));
    const bool held = Button(self, FN_mouse_check_button, kMbMiddle) ||
                      (space && Button(self, FN_mouse_check_button, kMbLeft));
    if (held && CanCreate())
        DragStep(self, step);
    else
        CornerFollows(self);
}

bool Finger(CInstance* self, Function f) { return play::True(play::Fn(self, f, {0, kMbLeft})); }

// A finger drag starts once the finger has moved 10 x zoom room pixels from
// where it touched down.
void TouchDrag(CInstance* self, EditorStep& step)
{
    const bool canDrag = play::True(Own(self, OWN_can_drg_camera));
    if (Finger(self, FN_device_mouse_check_button_pressed) && CanCreate() && canDrag)
        Anchor(self, G(OWN_mouseX), G(OWN_mouseY));
    const double px = Own(self, OWN_PX), py = Own(self, OWN_PY);
    const double moved = play::PointDistance(self, px, py, G(OWN_mouseX), G(OWN_mouseY));
    if (moved > 10 * G(OWN_zoom) && CanCreate() && !play::Same(px, kNoAnchor) && !play::Same(py, kNoAnchor) &&
        play::Same(Own(self, OWN_drag_camera), 0) && canDrag) {
        SetOwn(self, OWN_drag_camera, 1);
        Anchor(self, G(OWN_mouseX), G(OWN_mouseY));
    } else if (Finger(self, FN_device_mouse_check_button_released)) {
        SetOwn(self, OWN_drag_camera, 0);
        Anchor(self, kNoAnchor, kNoAnchor);
    }
    if (play::True(Own(self, OWN_drag_camera)))
        DragStep(self, step);
    else
        CornerFollows(self);
}

}  // namespace

double Ease(CInstance* self, double v, double target) { return v + play::SinDegrees(self, target - v) * 10; }

double RoundEven(double v) { return std::nearbyint(v); }

void EditorStage_SettleCounter(CInstance* self, EditorStep&)
{
    SetOwn(self, OWN_time_to_wait, play::Clamp(Own(self, OWN_time_to_wait) + 1, 0, 2));
}

void EditorStage_KeyDirection(CInstance* self, EditorStep&)
{
    const bool arrowsOnly = play::True(Own(self, OWN_move_wasd)) || Held(self, kControl);
    auto either = [&](double arrow, double letter) {
        return Held(self, arrow) || (!arrowsOnly && Held(self, letter)) ? 1.0 : 0.0;
    };
    SetOwn(self, OWN_vve, either(kDown, kS) - either(kUp, kW));
    SetOwn(self, OWN_vhe, either(kRight, kD) - either(kLeft, kA));
    SetOwn(self, OWN_ves, Held(self, kShift) ? 5 : 0);
}

void EditorStage_Wheel(CInstance* self, EditorStep& step)
{
    if (step.over_selector) return SetOwn(self, OWN_wheel, 0);
    const double turn = play::Fn(self, FN_mouse_wheel_down, {}) - play::Fn(self, FN_mouse_wheel_up, {});
    if (play::True(Own(self, OWN_scroll_zm)))
        play::SetVar(self, VAR_y, play::Var(self, VAR_y) + turn * 10 * G(OWN_zoom));
    else
        SetOwn(self, OWN_wheel, turn);
}

void EditorStage_KeyMotion(CInstance* self, EditorStep&)
{
    if (!CanCreate()) {
        play::SetVar(self, VAR_hspeed, 0);
        play::SetVar(self, VAR_vspeed, 0);
        return;
    }
    const double ves = Own(self, OWN_ves);
    const double f = play::Same(ves, 0) ? Own(self, OWN_vemax) : ves;
    const double zoom = G(OWN_zoom);
    play::SetVar(self, VAR_hspeed, Ease(self, play::Var(self, VAR_hspeed), Own(self, OWN_vhe) * f * zoom));
    play::SetVar(self, VAR_vspeed, Ease(self, play::Var(self, VAR_vspeed), Own(self, OWN_vve) * f * zoom));
    play::SetVar(self, VAR_hspeed, Settled(play::Var(self, VAR_hspeed)));
    play::SetVar(self, VAR_vspeed, Settled(play::Var(self, VAR_vspeed)));
}

// Wheel down and P zoom out, wheel up and O zoom in.
void EditorStage_Zoom(CInstance* self, EditorStep&)
{
    if (!play::True(Own(self, OWN_scroll_zm))) SetG(OWN_zm, G(OWN_zm) + play::Sign(Own(self, OWN_wheel)) * 0.08);
    SetG(OWN_zm, G(OWN_zm) + (HeldNumber(self, kP) - HeldNumber(self, kO)) * 0.03);
    SetG(OWN_zoom, Ease(self, G(OWN_zoom), G(OWN_zm)));
    SetG(OWN_zoom, play::Clamp(G(OWN_zoom), 0.5, 2.5));
    SetG(OWN_zm, play::Clamp(G(OWN_zm), 0.5, 2.5));
}

void EditorStage_ViewSize(CInstance* self, EditorStep&)
{
    if (play::True(play::Var(self, VAR_view_visible, 1))) play::SetVar(self, VAR_view_visible, 0, 1);
    const double zoom = G(OWN_zoom);
    play::Fn(self, FN_camera_set_view_size,
             {ViewCamera(self), G(OWN_ideal_width) * zoom, G(OWN_ideal_height) * zoom});
}

void EditorStage_PositionBounds(CInstance* self, EditorStep&)
{
    play::SetVar(self, VAR_x, play::Clamp(play::Var(self, VAR_x), -kPositionBound, kPositionBound));
    play::SetVar(self, VAR_y, play::Clamp(play::Var(self, VAR_y), -kPositionBound, kPositionBound));
}

void EditorStage_ViewDrag(CInstance* self, EditorStep& step)
{
    const double os = play::Var(self, VAR_os_type);
    if (play::Same(os, OS_WINDOWS) || play::Same(os, OS_MACOSX) || play::Same(os, OS_LINUX))
        DesktopDrag(self, step);
    else if (play::Same(os, OS_IOS) || play::Same(os, OS_ANDROID))
        TouchDrag(self, step);
}

void EditorStage_ViewPosition(CInstance* self, EditorStep&)
{
    play::Fn(self, FN_camera_set_view_pos, {ViewCamera(self), G(OWN_x_camera), G(OWN_y_camera)});
}

}  // namespace editor
