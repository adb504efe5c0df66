#include "frontend/Frontend_Glue.h"

#include <cstring>

using namespace bridge;

namespace frontend {

Language CurrentLanguage()
{
    static const char* const kNames[] = {"Español", "Inglés", "Portugués"};
    Temp lang;
    Global_Get(OWN_languaje, &lang.value);
    const char* text = RValue_GetStringText(&lang.value);
    if (!text) return kNoLanguage;
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(text, kNames[i]) == 0) return static_cast<Language>(i);
    return kNoLanguage;
}

Mouse Mouse_Read(CInstance* self)
{
    Mouse m;
    m.x = play::Fn(self, FN_device_mouse_x_to_gui, {0});
    m.y = play::Fn(self, FN_device_mouse_y_to_gui, {0});
    m.held = play::True(play::Fn(self, FN_mouse_check_button, {1}));
    m.released = play::True(play::Fn(self, FN_mouse_check_button_released, {1}));
    return m;
}

bool Frontend_Inside(double px, double py, double x1, double y1, double x2, double y2)
{
    const float x = static_cast<float>(px), y = static_cast<float>(py);
    return static_cast<float>(x1) <= x && x <= static_cast<float>(x2) && static_cast<float>(y1) <= y &&
           y <= static_cast<float>(y2);
}

void Frontend_Text(CInstance* self, double x, double y, RValue* text)
{
    Temp px(x), py(y), r;
    Call(self, self, FN_draw_text, &r.value, &px, &py, text);
}

void Frontend_TextScaled(CInstance* self, double x, double y, RValue* text, double sx, double sy, double angle)
{
    Temp px(x), py(y), psx(sx), psy(sy), pa(angle), r;
    Call(self, self, FN_draw_text_transformed, &r.value, &px, &py, text, &psx, &psy, &pa);
}

void Frontend_TextWrapped(CInstance* self, double x, double y, RValue* text, double sep, double width, double scale)
{
    Temp px(x), py(y), ps(sep), pw(width), psx(scale), psy(scale), pa(0), r;
    Call(self, self, FN_draw_text_ext_transformed, &r.value, &px, &py, text, &ps, &pw, &psx, &psy, &pa);
}

double Frontend_TextWidth(CInstance* self, RValue* text)
{
    Temp r;
    Call(self, self, FN_string_width, &r.value, text);
    return play::NoValue(&r.value) ? 0 : r.Real();
}

double Frontend_TextHeight(CInstance* self, RValue* text)
{
    Temp r;
    Call(self, self, FN_string_height, &r.value, text);
    return play::NoValue(&r.value) ? 0 : r.Real();
}

void Frontend_HashToNewline(CInstance* self, RValue* text, RValue* out)
{
    Call(self, self, FN_string_hash_to_newline, out, text);
}

void Frontend_UiText(int32_t index, RValue* out) { Global_GetElement(OWN_text, index, out); }

void Frontend_ResetText(CInstance* self)
{
    play::Fn(self, FN_draw_set_font, {-1});
    play::Fn(self, FN_draw_set_halign, {-1});
    play::Fn(self, FN_draw_set_valign, {-1});
    play::Fn(self, FN_draw_set_colour, {-1});
}

}  // namespace frontend
