// The developers' overlay of the controller's Draw GUI event: Ctrl+Shift+F4
// switches it, and while the global debug is 1 it shows the display and GUI
// sizes, the frame rate, the version texts, the platform, the hero's
// position, speeds and directions, the controller's position, whether a
// block overlaps the hero, the number of controllers and the gamepad's left
// stick.
#include "playroom/Playroom_Camera.h"

using namespace bridge;
using namespace play;
using namespace room;

namespace {

constexpr double kF4 = 115, kControl = 17, kShift = 16, kAxisLh = 32785;
constexpr double kWhite = 0xFFFFFF;

bool SwitchKeys(CInstance* self)
{
    return True(Fn(self, FN_keyboard_check_pressed, {kF4})) && True(Fn(self, FN_keyboard_check, {kControl})) &&
           True(Fn(self, FN_keyboard_check, {kShift}));
}

std::string Lines(CInstance* self, const std::string& text)
{
    Temp t(text.c_str()), r;
    Call(self, self, FN_string_hash_to_newline, &r.value, &t);
    const char* s = RValue_GetStringText(&r.value);
    return s ? s : "";
}

void Line(CInstance* self, double x, double y, const std::string& text)
{
    Temp a(x), b(y), t(text.c_str()), r;
    Call(self, self, FN_draw_text, &r.value, &a, &b, &t);
}

std::string OwnText(CInstance* self, CInstance* inst, OwnName v) { return Str(self, Own_Ref(inst, v)); }

void Blocked(CInstance* self, CInstance* hero)
{
    if (!hero) SetOwnText(self, OWN_txtd, "-1");
    else SetOwnText(self, OWN_txtd, Same(Own(hero, OWN_desblock), kNoone) ? "Noone" : "Blocked!");
}

void LowerLeft(CInstance* self)
{
    const double g = Fn(self, FN_display_get_gui_height, {});
    Temp aspect, fps;
    Global_Get(OWN_aspect_ratio, &aspect.value);
    Builtin_Get(self, VAR_fps, ARRAY_INDEX_NONE, &fps.value);
    Line(self, 5, g - 20,
         Lines(self, Str(self, Fn(self, FN_display_get_width, {})) + " x " + Str(self, Fn(self, FN_display_get_height, {})) +
                         " (" + Str(self, &aspect.value) + ") " + Str(self, &fps.value) + "fps"));
    Line(self, 5, g - 35, Lines(self, "Alpha Build ") + "0.2.5.3");
    Line(self, 5, g - 50, Lines(self, "Runtime ") + "2.2.2.326");
    Line(self, 5, g - 65, Lines(self, "Os_type: ") + OwnText(self, self, OWN_os));
}

void UpperRight(CInstance* self, CInstance* hero)
{
    Fn(self, FN_draw_set_halign, {2});
    const double x = IdealWidth() - 5;
    auto row = [&](double y, const std::string& text) { Line(self, x, y, Lines(self, text)); };
    row(5, "DEBUG_ON");
    row(20, Str(self, IdealWidth()) + " x " + Str(self, IdealHeight()));
    if (hero) {
        row(35, Str(self, Var(hero, VAR_x)));
        row(50, Str(self, Var(hero, VAR_y)));
        row(65, OwnText(self, hero, OWN_vh));
        row(80, OwnText(self, hero, OWN_vv));
        row(125, OwnText(self, hero, OWN_vdirect));
        row(140, OwnText(self, hero, OWN_hdirect));
    }
    row(95, Str(self, Var(self, VAR_x)));
    row(110, Str(self, Var(self, VAR_y)));
    row(155, OwnText(self, self, OWN_txtd));
    row(170, Str(self, Fn(self, FN_instance_number, {OBJ_CAMERA})));
    Line(self, x, 185, "axislh: " + Str(self, Fn(self, FN_gamepad_axis_value, {G(OWN_device), kAxisLh})));
    Fn(self, FN_draw_set_halign, {0});
}

}  // namespace

namespace room {

void Hud_Debug(CInstance* self)
{
    if (!Same(G(OWN_debug), 1)) {
        if (SwitchKeys(self)) SetG(OWN_debug, 1);
        return;
    }
    CInstance* hero = FirstHero(self);
    Blocked(self, hero);
    if (SwitchKeys(self)) SetG(OWN_debug, 0);
    const double gw = Fn(self, FN_display_get_gui_width, {}), gh = Fn(self, FN_display_get_gui_height, {});
    Colour(self, 0);
    Alpha(self, 0.5);
    Rect(self, 0, gh - 65, 250, gh);
    Rect(self, gw - 130, 0, gw, 220);
    Colour(self, kWhite);
    Alpha(self, 1);
    LowerLeft(self);
    UpperRight(self, hero);
}

}  // namespace room
