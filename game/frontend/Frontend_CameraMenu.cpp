// The camera of the front-end rooms (object 26): sizes view 0 to the GUI and
// publishes its corner, draws the white wipe that opens at room start and
// closes once a screen has announced it is leaving the room, scrolls the view
// in scroll mode (drag on the bar, wheel, right stick), toggles the debug
// switch on Ctrl+Shift+F4 and draws the menus' cursor last.
#include <cstdint>

#include "bridge/Bridge_Units_Decl.h"
#include "frontend/Frontend_Glue.h"
#include "world/Code_Target.h"

using namespace bridge;
using play::Clamp;
using play::Fn;
using play::Lerp;
using play::Own;
using play::SetOwn;

namespace {

constexpr double kKeyF4 = 115, kKeyCtrl = 17, kKeyShift = 16;
constexpr double kRightStickV = 32788, kStickDeadZone = 0.07;
constexpr double kThumb = 60, kBar = 40;
constexpr int32_t kDisplayController = 23;
constexpr double kWhite = 16777215;

double W() { return play::G(OWN_ideal_width); }
double H() { return play::G(OWN_ideal_height); }

double ViewCamera(CInstance* self) { return play::Var(self, VAR_view_camera, 0); }

void DebugKey(CInstance* self)
{
    if (!play::True(Fn(self, FN_keyboard_check_pressed, {kKeyF4}))) return;
    if (!play::True(Fn(self, FN_keyboard_check, {kKeyCtrl}))) return;
    if (!play::True(Fn(self, FN_keyboard_check, {kKeyShift}))) return;
    play::SetG(OWN_debug, play::Same(play::G(OWN_debug), 1) ? 0 : 1);
}

void Wipe(CInstance* self)
{
    const double w = W();
    bool closing = false;
    if (play::True(play::G(OWN_move_to_room))) {
        SetOwn(self, OWN_time, Own(self, OWN_time) - 1);
        const double limit = play::Var(self, VAR_room_speed) * 0.7;
        closing = Own(self, OWN_time) < limit && !play::Same(Own(self, OWN_time), limit);
    }
    SetOwn(self, OWN_xp1, Lerp(Own(self, OWN_xp1), closing ? w + 5 : -1, 0.2));
    SetOwn(self, OWN_xp2, Lerp(Own(self, OWN_xp2), closing ? -6 : w, 0.2));
}

void PlaceView(CInstance* self)
{
    const double w = W(), h = H();
    play::SetG(OWN_x_camera, play::Var(self, VAR_x) - w / 2);
    play::SetG(OWN_y_camera, play::Var(self, VAR_y) - h / 2);
    const double camera = ViewCamera(self);
    Fn(self, FN_camera_set_view_pos, {camera, play::G(OWN_x_camera), play::G(OWN_y_camera)});
    Fn(self, FN_camera_set_view_size, {camera, w, h});
}

// The three inputs add up in the order drag, wheel, stick; the wanted thumb
// position is bounded last, so this step's input already acts on the eases.
void Scroll(CInstance* self)
{
    const double w = W(), h = H();
    if (play::True(Fn(self, FN_device_mouse_check_button, {0, 1})) &&
        Fn(self, FN_device_mouse_x_to_gui, {0}) > w - kBar)
        SetOwn(self, OWN_move_camera, 1);
    if (play::True(Own(self, OWN_move_camera))) {
        SetOwn(self, OWN_mouseypos, Fn(self, FN_device_mouse_y_to_gui, {0}) - kThumb / 2);
        if (play::True(Fn(self, FN_device_mouse_check_button_released, {0, 1}))) SetOwn(self, OWN_move_camera, 0);
    }
    double wanted = Own(self, OWN_mouseypos);
    wanted += (Fn(self, FN_mouse_wheel_down, {}) - Fn(self, FN_mouse_wheel_up, {})) * 10;
    const double device = play::G(OWN_device);
    const double stick = Fn(self, FN_gamepad_axis_value, {device, kRightStickV});
    if (stick > kStickDeadZone || stick < -kStickDeadZone)
        wanted += Fn(self, FN_gamepad_axis_value, {device, kRightStickV}) * 5;
    const double length = Own(self, OWN_length), half = play::Var(self, VAR_room_height) / 2;
    const double y = Lerp(play::Var(self, VAR_y), wanted * length / (h - kThumb) + half, 0.5);
    SetOwn(self, OWN_y1, Clamp(Lerp(Own(self, OWN_y1), wanted, 0.5), 0, h - kThumb));
    SetOwn(self, OWN_y2, Clamp(Lerp(Own(self, OWN_y2), wanted + kThumb, 0.5), kThumb, h));
    // The engine's clamp gives its upper bound when the lower one exceeds it.
    play::SetVar(self, VAR_y, half > length ? length : Clamp(y, half, length));
    SetOwn(self, OWN_mouseypos, Clamp(wanted, 0, h - kThumb));
}

void DrawBar(CInstance* self)
{
    const double w = W(), h = H();
    Fn(self, FN_draw_set_colour, {0});
    Fn(self, FN_draw_set_alpha, {0.5});
    Fn(self, FN_draw_rectangle, {w - kBar, 0, w, h, 0});
    Fn(self, FN_draw_set_colour, {kWhite});
    Fn(self, FN_draw_set_alpha, {0.2});
    Fn(self, FN_draw_rectangle, {w - kBar, 0, w, h, 0});
    Fn(self, FN_draw_set_alpha, {1});
    Fn(self, FN_draw_rectangle, {w - kBar, Own(self, OWN_y1), w, Own(self, OWN_y2), 0});
    Fn(self, FN_draw_set_colour, {-1});
}

// actual_width and actual_height of every display controller: its sizing
// redoes the window and the GUI at its next run.
void ResizeDisplay()
{
    Temp off(-1);
    Variable_SetSlotOnTarget(kDisplayController, OWN_actual_width, ARRAY_INDEX_NONE, &off.value);
    Variable_SetSlotOnTarget(kDisplayController, OWN_actual_height, ARRAY_INDEX_NONE, &off.value);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_camera_menu)

void lxs_Object_obj_camera_menu_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_camera_menu_Create_0");
    const double w = W(), h = H();
    play::SetG(OWN_attempts, 1);
    play::SetVar(self, VAR_image_alpha, 0);
    play::SetVar(self, VAR_depth, -1);
    play::SetVar(self, VAR_x, play::Var(self, VAR_room_width) / 2);
    play::SetVar(self, VAR_y, play::Var(self, VAR_room_height) / 2);
    frame.SetLine(1);
    SetOwn(self, OWN_xp1, w + 1);
    SetOwn(self, OWN_xp2, -1);
    SetOwn(self, OWN_time, play::Var(self, VAR_room_speed));
    play::SetG(OWN_move_to_room, 0);
    SetOwn(self, OWN_slider, 0);
    SetOwn(self, OWN_move_camera, 0);
    SetOwn(self, OWN_y1, 0);
    SetOwn(self, OWN_y2, kThumb);
    SetOwn(self, OWN_mouseypos, 0);
    frame.SetLine(2);
    const double resolution = play::G(OWN_resolution);
    const double surface = play::Var(self, VAR_application_surface);
    Fn(self, FN_surface_resize, {surface, w * resolution, h * resolution});
    Fn(self, FN_camera_set_view_size, {ViewCamera(self), w, h});
    SetOwn(self, OWN_length, 400);
    frame.SetLine(3);
    ResizeDisplay();
}

void lxs_Object_obj_camera_menu_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_camera_menu_Step_0");
    DebugKey(self);
    frame.SetLine(1);
    Wipe(self);
    frame.SetLine(2);
    PlaceView(self);
    frame.SetLine(3);
    if (play::True(Own(self, OWN_slider))) Scroll(self);
}

void lxs_Object_obj_camera_menu_Draw_64(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_camera_menu_Draw_64");
    if (play::True(Own(self, OWN_slider))) DrawBar(self);
    frame.SetLine(1);
    const double w = W(), h = H();
    Fn(self, FN_draw_set_colour, {kWhite});
    Fn(self, FN_draw_rectangle, {-1, 0, Own(self, OWN_xp1), h / 2, 0});
    Fn(self, FN_draw_rectangle, {w, h / 2, Own(self, OWN_xp2), h, 0});
    frame.SetLine(2);
    Temp r, mode(1);
    RValue* args[] = {&mode.value};
    lxs_Script_scr_cursor_sprite(self, self, &r.value, 1, args);
}
