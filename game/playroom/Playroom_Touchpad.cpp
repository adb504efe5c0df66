// The on-screen touch controls (obj_touchpad): a stick or two arrows at the
// bottom left and a jump button at the bottom right of the GUI layer, worked
// by up to two touch points (device 0 and 1) and turned into the global flags
// move_to_left, move_to_right and move_to_jump. Everything is scaled by the
// setting gamepad_size; nothing acts or shows unless touch_controls is on.
#include "playroom/Playroom_Camera.h"

using namespace bridge;
using namespace play;
using namespace room;

namespace {

constexpr double kMbLeft = 1, kRed = 255, kYellow = 65535;
constexpr double kStickBase = 71, kStickKnob = 72, kJumpButton = 73, kArrows = 74;
enum Control : int32_t { STICK = 0, JUMP = 1, LEFT_ARROW = 2, RIGHT_ARROW = 3 };

// a < b and a > b as the game compares: equal within the epsilon is neither.
bool Below(double a, double b) { return a < b && !Same(a, b); }
bool Above(double a, double b) { return a > b && !Same(a, b); }

struct Touch {
    CInstance* self;
    double g, w, h;

    bool Down(double d) const { return True(Fn(self, FN_device_mouse_check_button, {d, kMbLeft})); }
    bool Pressed(double d) const { return True(Fn(self, FN_device_mouse_check_button_pressed, {d, kMbLeft})); }
    bool Released(double d) const { return True(Fn(self, FN_device_mouse_check_button_released, {d, kMbLeft})); }
    double X(double d) const { return Fn(self, FN_device_mouse_x_to_gui, {d}); }
    double Y(double d) const { return Fn(self, FN_device_mouse_y_to_gui, {d}); }
    // Strictly inside x1 < x < x2, y1 < y < y2.
    bool Inside(double d, double x1, double x2, double y1, double y2) const
    {
        const double x = X(d), y = Y(d);
        return Above(x, x1) && Below(x, x2) && Above(y, y1) && Below(y, y2);
    }
    bool OnStick(double d) const { return Inside(d, 7 * g, 116 * g, h - 52 * g, h - 5 * g); }
    bool OnLeftArrow(double d) const { return Inside(d, 5 * g, 40 * g, h - 52 * g, h - 5); }
    bool OnRightArrow(double d) const { return Inside(d, 42 * g, 77 * g, h - 52 * g, h - 5); }
    bool OnJump(double d) const { return Inside(d, w - 66 * g, w - 5 * g, h - 61 * g, h); }
};

Touch Layout(CInstance* self) { return {self, G(OWN_gamepad_size), IdealWidth(), IdealHeight()}; }

double Held(CInstance* self, Control c) { return OwnElement(self, OWN_touchpad, c); }
void SetHeld(CInstance* self, Control c, double d) { SetOwnElement(self, OWN_touchpad, c, d); }
double Fade(CInstance* self, Control c) { return OwnElement(self, OWN_posx_device_alpha, c); }
void FadeTo(CInstance* self, Control c, double target, double rate)
{
    SetOwnElement(self, OWN_posx_device_alpha, c, Lerp(Fade(self, c), target, rate));
}

void LetGo(CInstance* self)
{
    SetG(OWN_move_to_jump, 0);
    SetG(OWN_move_to_left, 0);
    SetG(OWN_move_to_right, 0);
    SetOwnArray(self, OWN_touchpad, {0, 0, 0, 0});
}

// finger[0] works the movement control, finger[1] the jump button; device
// 1's side, when it is down, decides over device 0's.
void AssignFingers(const Touch& t)
{
    const double half = Fn(t.self, FN_display_get_gui_width, {}) / 2;
    for (double d : {0.0, 1.0}) {
        const bool down = t.Down(d);
        const double x = down ? t.X(d) : 0;
        if (down && Below(x, half)) SetOwnPair(t.self, OWN_finger, d, 1 - d);
        else if (down && Above(x, half)) SetOwnPair(t.self, OWN_finger, 1 - d, d);
        else {
            SetOwnPair(t.self, OWN_finger, 0, 0);
            LetGo(t.self);
        }
    }
}

void Stick(const Touch& t)
{
    CInstance* self = t.self;
    const double f = OwnElement(self, OWN_finger, 0);
    if (t.Down(f) && t.OnStick(f)) SetHeld(self, STICK, 1);
    if (!Same(Held(self, STICK), 1)) {
        SetOwn(self, OWN_posx_device, Lerp(Own(self, OWN_posx_device), 60 * t.g, 0.5));
        SetG(OWN_move_to_right, 0);
        SetG(OWN_move_to_left, 0);
        FadeTo(self, STICK, 0.4, 0.2);
        return;
    }
    const double x = t.X(f);
    SetOwn(self, OWN_posx_device, room::Clamped(Lerp(Own(self, OWN_posx_device), x, 0.5), 23 * t.g, 100 * t.g));
    FadeTo(self, STICK, 0.7, 0.5);
    SetG(OWN_move_to_right, Above(x, 70 * t.g) ? 1 : 0);
    SetG(OWN_move_to_left, Below(x, 50 * t.g) ? 1 : 0);
    if (t.Released(f)) SetHeld(self, STICK, 0);
}

void Arrow(const Touch& t, Control c, OwnName flag)
{
    CInstance* self = t.self;
    if (!Same(Held(self, c), 1)) {
        SetG(flag, 0);
        FadeTo(self, c, 0.4, 0.5);
        return;
    }
    SetG(flag, 1);
    FadeTo(self, c, 0.7, 0.5);
    if (t.Released(OwnElement(self, OWN_finger, 0))) SetHeld(self, c, 0);
}

void Arrows(const Touch& t)
{
    const double f = OwnElement(t.self, OWN_finger, 0);
    if (t.Down(f)) {
        SetHeld(t.self, LEFT_ARROW, t.OnLeftArrow(f) ? 1 : 0);
        SetHeld(t.self, RIGHT_ARROW, t.OnRightArrow(f) ? 1 : 0);
    }
    Arrow(t, LEFT_ARROW, OWN_move_to_left);
    Arrow(t, RIGHT_ARROW, OWN_move_to_right);
}

void Jump(const Touch& t)
{
    CInstance* self = t.self;
    const double f = OwnElement(self, OWN_finger, 1);
    if (!t.Down(f)) SetHeld(self, JUMP, 0);
    else if (t.OnJump(f)) SetHeld(self, JUMP, 1);
    if (Same(Held(self, JUMP), 1)) {
        FadeTo(self, JUMP, 0.7, 0.5);
        SetG(OWN_move_to_jump, t.Pressed(f) ? 1 : 0);
    } else {
        FadeTo(self, JUMP, 0.4, 0.2);
        SetG(OWN_move_to_jump, 0);
    }
}

bool StickMode() { return Same(G(OWN_joy_type), 1); }

void Piece(CInstance* self, double sprite, double frame, double x, double y, double g, double alpha)
{
    Fn(self, FN_draw_sprite_ext, {sprite, frame, x, y, g, g, 0, -1, alpha});
}

void DrawControls(const Touch& t)
{
    CInstance* self = t.self;
    const double g = t.g, y = t.h - 28 * g;
    if (StickMode()) {
        Piece(self, kStickBase, 0, 60 * g, y, g, Fade(self, STICK));
        Piece(self, kStickKnob, 0, Own(self, OWN_posx_device), y, g, Fade(self, STICK) + 0.2);
    } else {
        Piece(self, kArrows, 0, 22 * g, y, g, Fade(self, LEFT_ARROW));
        Piece(self, kArrows, 1, 67 * g, y, g, Fade(self, RIGHT_ARROW));
    }
    Piece(self, kJumpButton, 0, t.w - 36 * g, t.h - 32 * g, g, Fade(self, JUMP));
}

void TouchMarks(const Touch& t)
{
    Colour(t.self, kRed);
    Fn(t.self, FN_draw_circle, {t.X(0), t.Y(0), 2.5, 0});
    Colour(t.self, kYellow);
    Fn(t.self, FN_draw_circle, {t.X(1), t.Y(1), 2.5, 0});
}

}  // namespace

void lxs_Object_obj_touchpad_PreCreate_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_touchpad_PreCreate_0");
    Inherited(self, other);
}

void lxs_Object_obj_touchpad_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_touchpad_Create_0");
    (void)other;
    SetVar(self, VAR_depth, 100);
    SetVar(self, VAR_image_alpha, 0);
    SetOwn(self, OWN_posx_device, 60 * G(OWN_gamepad_size));
    SetOwnArray(self, OWN_touchpad, {0, 0, 0, 0});
    SetOwnArray(self, OWN_posx_device_alpha, {0.4, 0.4, 0.4, 0.4});
    SetG(OWN_move_to_right, 0);
    SetG(OWN_move_to_left, 0);
    SetG(OWN_move_to_jump, 0);
    SetOwnArray(self, OWN_finger, {0});
}

void lxs_Object_obj_touchpad_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_touchpad_Step_0");
    (void)other;
    if (!True(G(OWN_touch_controls)) || True(G(OWN_pause))) return;
    const Touch t = Layout(self);
    AssignFingers(t);
    if (StickMode()) Stick(t);
    else Arrows(t);
    Jump(t);
}

void lxs_Object_obj_touchpad_Draw_64(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_touchpad_Draw_64");
    (void)other;
    const Touch t = Layout(self);
    if (True(G(OWN_touch_controls))) DrawControls(t);
    if (True(G(OWN_debug))) TouchMarks(t);
    Colour(self, -1);
}
