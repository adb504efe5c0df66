#include "frontend/Frontend_Controls.h"

#include "bridge/Bridge_Units_Decl.h"
#include "runtime/Array_Ref.h"
#include "world/Code_Target.h"

using namespace bridge;

namespace frontend {

namespace {
constexpr int32_t kDisplayController = 23;
}

double Control_Ease(double size, bool inside, bool held, double grow, double factor)
{
    return play::Lerp(size, inside && held ? grow : 1, factor);
}

bool Mouse_Pressed(CInstance* self) { return play::True(play::Fn(self, FN_mouse_check_button_pressed, {1})); }

void Ini_Open(CInstance* self, const char* file)
{
    Temp r, name(file);
    Call(self, self, FN_ini_open, &r.value, &name.value);
}

void Ini_Close(CInstance* self)
{
    Temp r;
    Call(self, self, FN_ini_close, &r.value);
}

void Ini_WriteReal(CInstance* self, const char* section, const char* key, double value)
{
    Temp r, s(section), k(key), v(value);
    Call(self, self, FN_ini_write_real, &r.value, &s.value, &k.value, &v.value);
}

void Ini_WriteValue(CInstance* self, const char* section, const char* key, RValue* value)
{
    Temp r, s(section), k(key);
    Call(self, self, FN_ini_write_string, &r.value, &s.value, &k.value, value);
}

double Ini_ReadReal(CInstance* self, const char* section, const char* key, double fallback)
{
    Temp r, s(section), k(key), d(fallback);
    Call(self, self, FN_ini_read_real, &r.value, &s.value, &k.value, &d.value);
    return play::NoValue(&r.value) ? fallback : r.Real();
}

void Ini_StoreReal(CInstance* self, const char* section, const char* key, double value)
{
    Ini_Open(self);
    Ini_WriteReal(self, section, key, value);
    Ini_Close(self);
}

std::string Frontend_Printed(CInstance* self, double value)
{
    Temp v(value), text;
    Call(self, self, FN_string, &text.value, &v.value);
    const char* s = RValue_GetStringText(&text.value);
    return s ? s : "";
}

void Frontend_DrawText(CInstance* self, double x, double y, const std::string& text)
{
    Temp t(text.c_str());
    Frontend_Text(self, x, y, &t.value);
}

void Frontend_DrawTextScaled(CInstance* self, double x, double y, const std::string& text, double scale)
{
    Temp t(text.c_str());
    Frontend_TextScaled(self, x, y, &t.value, scale, scale, 0);
}

void Frontend_Border(CInstance* self, double x1, double y1, double x2, double y2, double width)
{
    Temp a(x1), b(y1), c(x2), d(y2), e(width), r;
    RValue* args[] = {&a.value, &b.value, &c.value, &d.value, &e.value};
    lxs_Script_draw_rectangle_border(self, self, &r.value, 5, args);
}

void SetOwnCell(CInstance* self, OwnName v, int32_t row, int32_t column, const RValue* value)
{
    RValue_SetArrayElement(Own_Ref(self, v), value, Cell(row, column));
}

RValue* OwnCell(CInstance* self, OwnName v, int32_t row, int32_t column)
{
    return RValue_ArrayElementPtr(Own_Ref(self, v), Cell(row, column));
}

void Display_RequestResize()
{
    Temp off(-1);
    Variable_SetSlotOnTarget(kDisplayController, OWN_actual_width, ARRAY_INDEX_NONE, &off.value);
    Variable_SetSlotOnTarget(kDisplayController, OWN_actual_height, ARRAY_INDEX_NONE, &off.value);
}

}  // namespace frontend
