// What the blocks of the editor's interface share: the pointer and GUI size
// read once per event, hit tests, the mouse's left button, draw-state
// setters, texts, and the settings that the sheet's controls change and store.
#include "bridge/Bridge_Units_Decl.h"
#include <algorithm>

#include "editor/Editor_Interface.h"
#include "render/Window_Views.h"
#include "world/Code_Target.h"

using namespace bridge;
using play::Fn;

namespace editor {

GuiFrame Gui_Read(CInstance* self)
{
    GuiFrame f;
    f.mx = Fn(self, FN_device_mouse_x_to_gui, {0});
    f.my = Fn(self, FN_device_mouse_y_to_gui, {0});
    f.W = play::G(OWN_ideal_width);
    f.H = play::G(OWN_ideal_height);
    return f;
}

bool Gui_Inside(CInstance* self, double px, double py, double x1, double y1, double x2, double y2)
{
    Temp a(px), b(py), c(x1), d(y1), e(x2), g(y2), r;
    RValue* args[] = {&a.value, &b.value, &c.value, &d.value, &e.value, &g.value};
    lxs_Script_point_in_rectangle_to_gui(self, self, &r.value, 6, args);
    return Truthy(&r.value);
}

bool Left_Held(CInstance* self) { return play::True(Fn(self, FN_mouse_check_button, {1})); }
bool Left_Pressed(CInstance* self) { return play::True(Fn(self, FN_mouse_check_button_pressed, {1})); }
bool Left_Released(CInstance* self) { return play::True(Fn(self, FN_mouse_check_button_released, {1})); }

int32_t Own_Length(CInstance* self, OwnName v)
{
    Temp r;
    Call(self, self, FN_array_length_1d, &r.value, Own_Ref(self, v));
    return static_cast<int32_t>(r.Real());
}

void Draw_Colour(CInstance* self, double colour) { Fn(self, FN_draw_set_colour, {colour}); }
void Draw_Alpha(CInstance* self, double alpha) { Fn(self, FN_draw_set_alpha, {alpha}); }
void Draw_Font(CInstance* self, double font) { Fn(self, FN_draw_set_font, {font}); }
void Draw_Align(CInstance* self, double h, double v)
{
    Fn(self, FN_draw_set_halign, {h});
    Fn(self, FN_draw_set_valign, {v});
}

void Draw_Text(CInstance* self, double x, double y, const std::string& text)
{
    Temp t(text.c_str());
    frontend::Frontend_Text(self, x, y, &t.value);
}

void Draw_TextScaled(CInstance* self, double x, double y, const std::string& text, double sx, double sy)
{
    Temp t(text.c_str());
    frontend::Frontend_TextScaled(self, x, y, &t.value, sx, sy, 0);
}

double Text_Width(CInstance* self, const std::string& text)
{
    Temp t(text.c_str());
    return frontend::Frontend_TextWidth(self, &t.value);
}

double Text_Height(CInstance* self, const std::string& text)
{
    Temp t(text.c_str());
    return frontend::Frontend_TextHeight(self, &t.value);
}

void Draw_Rect(CInstance* self, double x1, double y1, double x2, double y2)
{
    Fn(self, FN_draw_rectangle, {x1, y1, x2, y2, 0});
}

double Gui_WindowLeft() { return Gui_WindowToGui()[12]; }

// Worked in single precision, as the rectangle's corners are: the eased
// edges of the closed selector and the open curtain come to rest a rounding
// short of their targets, which their corners drop.
void Gui_Rect(CInstance* self, double x1, double y1, double x2, double y2)
{
    if (float(std::max(x1, x2)) + 1.0f <= float(Gui_WindowLeft())) return;
    Draw_Rect(self, x1, y1, x2, y2);
}

void Draw_Border(CInstance* self, double x1, double y1, double x2, double y2, double width)
{
    Temp a(x1), b(y1), c(x2), d(y2), e(width), r;
    RValue* args[] = {&a.value, &b.value, &c.value, &d.value, &e.value};
    lxs_Script_draw_rectangle_border(self, self, &r.value, 5, args);
}

std::string Printed(CInstance* self, double value)
{
    Temp v(value), r;
    Call(self, self, FN_string, &r.value, &v);
    const char* text = RValue_GetStringText(&r.value);
    return text ? text : "";
}

std::string UiText(int32_t index)
{
    Temp t;
    frontend::Frontend_UiText(index, &t.value);
    const char* text = RValue_GetStringText(&t.value);
    return text ? text : "";
}

frontend::Language Lang()
{
    const frontend::Language l = frontend::CurrentLanguage();
    return l == frontend::kNoLanguage ? frontend::kEnglish : l;
}

double Setting_Get(CInstance* self, const Setting& s)
{
    return s.global ? play::G(s.var) : play::Own(self, s.var);
}

void Setting_Set(CInstance* self, const Setting& s, double value)
{
    if (s.global) play::SetG(s.var, value);
    else play::SetOwn(self, s.var, value);
}

void Settings_Write(CInstance* self, const std::vector<std::pair<const char*, double>>& keys)
{
    Temp file("User_data.zqx"), section("editor_settings"), r;
    Call(self, self, FN_ini_open, &r.value, &file);
    for (const auto& [key, value] : keys) {
        Temp k(key), v(value);
        Call(self, self, FN_ini_write_real, &r.value, &section, &k, &v);
    }
    Call(self, self, FN_ini_close, &r.value);
}

void Display_Refresh(CInstance*)
{
    Temp off(-1);
    Variable_SetSlotOnTarget(static_cast<int32_t>(kDisplayController), OWN_actual_width, ARRAY_INDEX_NONE,
                             &off.value);
    Variable_SetSlotOnTarget(static_cast<int32_t>(kDisplayController), OWN_actual_height, ARRAY_INDEX_NONE,
                             &off.value);
}

}  // namespace editor
