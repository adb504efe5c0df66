// The text line object (object 30), placed in rooms by the game data: at its
// own position it draws either a divider across the current view or one of
// seven labels (an interface text of the current language, the size of the
// application surface, or the system facts the display controller gathered).
// Whatever places an instance may set is_text and txt before it is drawn.
#include <cstdint>
#include <iterator>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Operators.h"
#include "bridge/Bridge_Units_Decl.h"

using namespace bridge;

namespace {

constexpr double kWhite = 0xFFFFFF;
constexpr double kLeft = 0, kCentre = 1, kMiddle = 1;

struct Label {
    double font, halign;
    int32_t text;    // index of global.text; -1 for the computed labels
    double dy;       // drawn at (x, y + dy)
    bool middle;     // vertical alignment middle
};
// By txt, 0 to 6; 2 (the surface size) and 5 (the system facts) are built.
constexpr Label kLabels[] = {
    {2, kCentre, 15, -7, false}, {0, kLeft, 6, -15, false}, {2, kLeft, -1, -9, false}, {0, kLeft, 7, -15, false},
    {0, kLeft, 3, -15, false},   {2, kLeft, -1, 0, false},  {2, kCentre, 34, 0, true},
};
constexpr int32_t kSurfaceLabel = 2, kFactsLabel = 5;

double BuiltinReal(CInstance* self, BuiltinVariable v)
{
    Temp t;
    Builtin_Get(self, v, ARRAY_INDEX_NONE, &t.value);
    return t.Real();
}

void Join(RValue* text, RValue* piece)
{
    RValue_AddAssign(text, piece);
}
void JoinText(RValue* text, const char* piece)
{
    Temp t(piece);
    Join(text, &t.value);
}
void JoinPrinted(CInstance* self, CInstance* other, RValue* text, RValue* value)
{
    Temp printed;
    Call(self, other, FN_string, &printed.value, value);
    Join(text, &printed.value);
}

void DrawText(CInstance* self, CInstance* other, double x, double y, RValue* text)
{
    Temp px(x), py(y), r;
    Call(self, other, FN_draw_text, &r.value, &px, &py, text);
}

// "(" + width + " x " + height + ")" of the application surface.
void SurfaceSize(CInstance* self, CInstance* other, RValue* out)
{
    Temp surface, w, h;
    Builtin_Get(self, VAR_application_surface, ARRAY_INDEX_NONE, &surface.value);
    Call(self, other, FN_surface_get_width, &w.value, &surface);
    Call(self, other, FN_surface_get_height, &h.value, &surface);
    RValue_SetString(out, "(");
    JoinPrinted(self, other, out, &w.value);
    JoinText(out, " x ");
    JoinPrinted(self, other, out, &h.value);
    JoinText(out, ")");
}

// One line per system fact: "i. name: value", 15 pixels apart.
void DrawFacts(CInstance* self, CInstance* other, double x, double y)
{
    const double count = Global_Real(OWN_os_map_size);
    for (int32_t i = 0; i < count; ++i) {
        Temp line, index(i), name, value;
        Call(self, other, FN_string, &line.value, &index);
        JoinText(&line.value, ". ");
        Global_GetElement(OWN_os_map_info, i, &name.value);
        Join(&line.value, &name.value);
        JoinText(&line.value, ": ");
        Global_GetElement(OWN_os_map_data, i, &value.value);
        JoinPrinted(self, other, &line.value, &value.value);
        DrawText(self, other, x, y + 15.0 * i, &line.value);
    }
}

void DrawLabel(CInstance* self, CInstance* other, int32_t txt)
{
    const Label& label = kLabels[txt];
    CallDo(self, other, FN_draw_set_font, label.font);
    CallDo(self, other, FN_draw_set_halign, label.halign);
    if (label.middle) CallDo(self, other, FN_draw_set_valign, kMiddle);
    const double x = BuiltinReal(self, VAR_x), y = BuiltinReal(self, VAR_y);
    if (txt == kFactsLabel) return DrawFacts(self, other, x, y);
    Temp text;
    if (txt == kSurfaceLabel) SurfaceSize(self, other, &text.value);
    else Global_GetElement(OWN_text, label.text, &text.value);
    DrawText(self, other, x, y + label.dy, &text.value);
}

// Two lines at the instance's height across the view: 4 pixels thick with 10
// pixels free at each end, then 2 pixels thick with 9.
void DrawDivider(CInstance* self, CInstance* other)
{
    const double left = Global_Real(OWN_x_camera), width = Global_Real(OWN_ideal_width);
    const double y = BuiltinReal(self, VAR_y);
    CallDo(self, other, FN_draw_line_width, left + 10, y, left + width - 10, y, 4);
    CallDo(self, other, FN_draw_line_width, left + 9, y, left + width - 9, y, 2);
}

// The label number txt holds, or -1 for any other value.
int32_t LabelOf(RValue* txt)
{
    for (int32_t k = 0; k < static_cast<int32_t>(std::size(kLabels)); ++k) {
        Temp t(k);
        if (Equal(txt, &t.value)) return k;
    }
    return -1;
}

}  // namespace

void lxs_Object_obj_line_text_PreCreate_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_line_text_PreCreate_0");
    Temp r;
    Call(self, other, FN_event_inherited, &r.value);
}

void lxs_Object_obj_line_text_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_line_text_Create_0");
    Own_SetReal(self, OWN_is_text, 0);
    frame.SetLine(1);
    Own_SetReal(self, OWN_txt, 0);
}

void lxs_Object_obj_line_text_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_line_text_Draw_0");
    CallDo(self, other, FN_draw_set_colour, kWhite);
    CallDo(self, other, FN_draw_set_font, 0);
    CallDo(self, other, FN_draw_set_halign, kLeft);
    frame.SetLine(1);
    if (Truthy(Own_Ref(self, OWN_is_text))) {
        const int32_t label = LabelOf(Own_Ref(self, OWN_txt));
        if (label >= 0) DrawLabel(self, other, label);
    } else {
        DrawDivider(self, other);
    }
    frame.SetLine(2);
    CallDo(self, other, FN_draw_set_halign, -1);
    CallDo(self, other, FN_draw_set_font, -1);
    CallDo(self, other, FN_draw_set_colour, -1);
}
