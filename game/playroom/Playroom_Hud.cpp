// The controller's Draw GUI event: the corner button, the split-screen
// divider, the veil with the start screen (attempt counter, prompt and
// countdown), then the pause menu, the level-complete panel and the debug
// overlay, the two bars of the screen wipe and the cursor. Also the drawing
// and pointer helpers the other Draw GUI pieces share.
#include "bridge/Bridge_Units_Decl.h"
#include "playroom/Playroom_Camera.h"

using namespace bridge;
using namespace play;

namespace room {

void Colour(CInstance* self, double colour) { Fn(self, FN_draw_set_colour, {colour}); }
void Alpha(CInstance* self, double alpha) { Fn(self, FN_draw_set_alpha, {alpha}); }
void Align(CInstance* self, double h, double v)
{
    Fn(self, FN_draw_set_halign, {h});
    Fn(self, FN_draw_set_valign, {v});
}
void Font(CInstance* self, double font) { Fn(self, FN_draw_set_font, {font}); }

void Text(CInstance* self, double x, double y, const std::string& text, double scale)
{
    Temp a(x), b(y), t(text.c_str()), xs(scale), ys(scale), angle(0), r;
    Call(self, self, FN_draw_text_transformed, &r.value, &a, &b, &t, &xs, &ys, &angle);
}

void Rect(CInstance* self, double x1, double y1, double x2, double y2)
{
    Fn(self, FN_draw_rectangle, {x1, y1, x2, y2, 0});
}

std::string Str(CInstance* self, const RValue* value)
{
    Temp copy, r;
    RValue_Assign(&copy.value, value);
    Call(self, self, FN_string, &r.value, &copy);
    const char* text = RValue_GetStringText(&r.value);
    return text ? text : "";
}

std::string Str(CInstance* self, double value)
{
    Temp t(value);
    return Str(self, &t.value);
}

void Pointer(CInstance* self, double& px, double& py)
{
    px = Fn(self, FN_device_mouse_x_to_gui, {0});
    py = Fn(self, FN_device_mouse_y_to_gui, {0});
}

bool InGui(CInstance* self, double px, double py, double x1, double y1, double x2, double y2)
{
    Temp a(px), b(py), c(x1), d(y1), e(x2), f(y2), r;
    RValue* args[] = {&a.value, &b.value, &c.value, &d.value, &e.value, &f.value};
    lxs_Script_point_in_rectangle_to_gui(self, self, &r.value, 6, args);
    return Truthy(&r.value);
}

bool LeftHeld(CInstance* self) { return True(Fn(self, FN_mouse_check_button, {1})); }
bool LeftReleased(CInstance* self) { return True(Fn(self, FN_mouse_check_button_released, {1})); }

}  // namespace room

using namespace room;

namespace {

constexpr double kWhite = 0xFFFFFF;
constexpr double kPauseButton = 98, kToolbar = 91, kStopFrame = 7, kCountdown = 84;

void CornerButton(CInstance* self)
{
    if (InEditor(self)) Fn(self, FN_draw_sprite, {kToolbar, kStopFrame, 18, 18});
    else Fn(self, FN_draw_sprite, {kPauseButton, 0, 22, 22});
}

void Divider(CInstance* self)
{
    if (!True(Own(self, OWN_pant_div))) return;
    const double w = IdealWidth(), h = IdealHeight();
    Colour(self, 0);
    Fn(self, FN_draw_line_width, {w / 2, -1, w / 2, h, 4});
    Colour(self, kWhite);
    Fn(self, FN_draw_line_width, {w / 2, -1, w / 2, h, 2});
}

// The attempt word by the language; another language has none.
std::string AttemptWord()
{
    Temp language;
    Global_Get(OWN_languaje, &language.value);
    const char* l = RValue_GetStringText(&language.value);
    const std::string name = l ? l : "";
    if (name == "Español") return "Intento ";
    if (name == "Inglés") return "Attempt ";
    if (name == "Portugués") return "Tentativo ";
    return "";
}

// The countdown's frame, or the prompt; the attempt label's target x.
double PromptOrCountdown(CInstance* self)
{
    const double w = IdealWidth(), h = IdealHeight();
    if (True(Own(self, OWN_gonna_start))) {
        const double n = 3 - Fn(self, FN_round, {Own(self, OWN_starting_time) / 7});
        const double big = n <= 0 ? 1 : 0;
        Fn(self, FN_draw_sprite_ext, {kCountdown, n, w / 2, h / 2, 1 + big, 1 + big, 0, -1, 1});
        return w * 2;
    }
    Text(self, w / 2, h / 2, "Press any button to start", 2);
    return w / 2;
}

void StartScreen(CInstance* self)
{
    Colour(self, kWhite);
    Align(self, 1, 1);
    Font(self, 2);
    const std::string word = AttemptWord();
    const double target = PromptOrCountdown(self);
    const double x = Own(self, OWN_att_x);
    SetOwn(self, OWN_att_x, x + Fn(self, FN_degtorad, {target - x}) * 7);
    Fn(self, FN_draw_set_valign, {0});
    Temp attempts;
    Global_Get(OWN_attempts, &attempts.value);
    Text(self, Own(self, OWN_att_x), 5, word + Str(self, &attempts.value));
    Align(self, -1, -1);
    Font(self, -1);
    Colour(self, -1);
}

void Veil(CInstance* self)
{
    if (Own(self, OWN_alph) <= 0.1) return;
    Colour(self, 0);
    Alpha(self, Own(self, OWN_alph));
    Rect(self, 0, 0, IdealWidth(), IdealHeight());
    Alpha(self, 1);
    if (!True(G(OWN_lvl_start))) StartScreen(self);
}

void Wipe(CInstance* self)
{
    const double w = IdealWidth(), h = IdealHeight();
    Colour(self, kWhite);
    Rect(self, -1, 0, Own(self, OWN_xp1), h / 2);
    Rect(self, w, h / 2, Own(self, OWN_xp2), h);
}

}  // namespace

void lxs_Object_obj_camera_Draw_64(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_camera_Draw_64");
    CornerButton(self);
    Divider(self);
    double px = 0, py = 0;
    Pointer(self, px, py);
    SetOwn(self, OWN_tpause, room::Clamped(Own(self, OWN_tpause) + 1, 0, 10));
    Veil(self);
    Hud_PauseMenu(self, px, py);
    Hud_CompletePanel(self);
    Hud_Debug(self);
    Wipe(self);
    Colour(self, -1);
    Temp mode(0), r;
    RValue* args[] = {&mode.value};
    lxs_Script_scr_cursor_sprite(self, other, &r.value, 1, args);
}
