#pragma once
// The options panel on the real game: the instance tool fixture with the
// drawing built-ins answered by recorders, so that a test reads what the
// panel drew (rectangles, texts and sprites with the colour and alpha in
// force), a DrawFrame worked out from the instance as the Draw event does,
// and the panel opened, drawn and clicked frame by frame.
#include <cstdio>
#include <string>
#include <vector>

#include "EditorTool_Fixture.h"
#include "editor_tool/EditorTool_Panel.h"
#include "gameplay/Gameplay_Glue.h"
#include "levels/Level_Glue.h"
#include "runtime/Function_Registry.h"
#include "runtime/Value_Convert.h"

namespace paneltest {

inline std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
inline double& Colour()
{
    static double c = 0xFFFFFF;
    return c;
}
inline double& Alpha()
{
    static double a = 1;
    return a;
}

inline std::string Num(double d)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.10g", d);
    return b;
}
inline std::string Hex(double colour)
{
    char b[16];
    std::snprintf(b, sizeof b, "%06X", static_cast<unsigned>(static_cast<long long>(colour)) & 0xFFFFFFu);
    return b;
}
inline std::string Arg(int argc, RValue* args, int i)
{
    if (i >= argc) return "?";
    if (args[i].Kind() == VALUE_STRING) return std::string("\"") + RValue_GetStringText(&args[i]) + "\"";
    if (play::NoValue(&args[i])) return "undefined";
    return Num(RValue_GetReal(&args[i]));
}
inline std::string Args(int argc, RValue* args, int from, int to)
{
    std::string s;
    for (int i = from; i < to; ++i) s += (i > from ? " " : "") + Arg(argc, args, i);
    return s;
}
inline std::string State() { return " #" + Hex(Colour()) + " a" + Num(Alpha()); }

inline void Record(RValue& r, const std::string& call)
{
    Calls().push_back(call);
    RValue_Release(&r);
    RValue_InitReal(&r, 0);
}
inline void SetColour(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Colour() = argc > 0 ? RValue_GetReal(&args[0]) : 0;
    Record(r, "colour " + Hex(Colour()));
}
inline void SetAlpha(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Alpha() = argc > 0 ? RValue_GetReal(&args[0]) : 1;
    Record(r, "alpha " + Num(Alpha()));
}
inline void Rect(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Record(r, "rect " + Args(argc, args, 0, 4) + State());
}
inline void Text(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Record(r, "text " + Args(argc, args, 0, 5) + State());
}
inline void Sprite(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Record(r, "sprite " + Args(argc, args, 0, 4));
}
inline void SpriteExt(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Record(r, "sprite_ext " + Args(argc, args, 0, 9));
}

}  // namespace paneltest

struct EditorToolPanelTest : EditorToolTest {
    enum { LEFT = 1, RIGHT = 2, ESCAPE = 27 };

    void SetUp() override
    {
        EditorToolTest::SetUp();
        Function_Replace("draw_set_colour", paneltest::SetColour);
        Function_Replace("draw_set_alpha", paneltest::SetAlpha);
        Function_Replace("draw_rectangle", paneltest::Rect);
        Function_Replace("draw_text_transformed", paneltest::Text);
        Function_Replace("draw_sprite", paneltest::Sprite);
        Function_Replace("draw_sprite_ext", paneltest::SpriteExt);
        paneltest::Calls().clear();
        Global_SetReal(bridge::OWN_x_camera, 0);
        Global_SetReal(bridge::OWN_y_camera, 0);
        Global_SetReal(bridge::OWN_zoom, 1);
        Global_SetReal(bridge::OWN_ideal_width, 480);
        Global_SetReal(bridge::OWN_ideal_height, 270);
        Global_SetReal(bridge::OWN_decimal_nmb, 1);
    }

    static double Sprite(CInstance* t, bridge::Function f)
    {
        return play::Fn(t, f, {play::Var(t, bridge::VAR_sprite_index)});
    }
    // The frame's values the panel reads, as the Draw event works them out.
    edtool::DrawFrame FrameOf(CInstance* t)
    {
        edtool::DrawFrame f;
        f.in_view = true;
        f.box_right = Var(t, bridge::VAR_x) - Sprite(t, bridge::FN_sprite_get_xoffset) +
                      Sprite(t, bridge::FN_sprite_get_width) * Var(t, bridge::VAR_image_xscale);
        f.box_bottom = Var(t, bridge::VAR_y) - Sprite(t, bridge::FN_sprite_get_yoffset) +
                       Sprite(t, bridge::FN_sprite_get_height) * Var(t, bridge::VAR_image_yscale);
        f.time_to_wait = Own(editor, bridge::OWN_time_to_wait);
        return f;
    }
    // panel_x, panel_y.
    std::pair<double, double> PanelAt(CInstance* t)
    {
        const edtool::DrawFrame f = FrameOf(t);
        return {f.box_right + 25, f.box_bottom + 15};
    }
    // The middle of the instance's sprite box.
    std::pair<double, double> Middle(CInstance* t)
    {
        const edtool::DrawFrame f = FrameOf(t);
        return {f.box_right - Sprite(t, bridge::FN_sprite_get_width) / 2,
                f.box_bottom - Sprite(t, bridge::FN_sprite_get_height) / 2};
    }
    double RowY(CInstance* t, int pos) { return PanelAt(t).second + 23 + 25.0 * pos; }

    // One frame of the panel with the input as it stands; the input is let
    // go afterwards.
    void Draw(CInstance* t)
    {
        edtool::DrawFrame f = FrameOf(t);
        paneltest::Calls().clear();
        edtool::Panel_Draw(t, f);
        Clear();
    }
    // A selected instance with its panel fully open.
    CInstance* Opened(double x, double y, double type)
    {
        CInstance* t = Tool(x, y, type);
        Set(t, bridge::OWN_select, 1);
        Set(t, bridge::OWN_menu, 1);
        Set(t, bridge::OWN_al, 1);
        return t;
    }
    // A left release at (x, y) in the next frame.
    void ClickAt(CInstance* t, double x, double y)
    {
        MouseAt(x, y);
        ReleaseButton(LEFT);
        Draw(t);
    }
    // The texts drawn in this colour at this scale, in order.
    static std::vector<std::string> Texts(const std::string& colour, const std::string& scale)
    {
        std::vector<std::string> out;
        for (const std::string& c : paneltest::Calls()) {
            if (c.rfind("text ", 0) != 0 || c.find(" #" + colour) == std::string::npos) continue;
            const size_t q1 = c.find('"'), q2 = c.find('"', q1 + 1);
            const std::string rest = c.substr(q2 + 2);
            if (rest.rfind(scale + " ", 0) == 0) out.push_back(c.substr(q1 + 1, q2 - q1 - 1));
        }
        return out;
    }
    static bool Drew(const std::string& call)
    {
        for (const std::string& c : paneltest::Calls())
            if (c == call) return true;
        return false;
    }
    static std::string Log()
    {
        std::string s;
        for (const std::string& c : paneltest::Calls()) s += c + "\n";
        return s;
    }
    void SetField(CInstance* t, int pos, const char* text)
    {
        bridge::Temp v(text);
        RValue_SetArrayElement(bridge::Own_Ref(t, bridge::OWN_arg_txt), &v.value, pos);
    }
    std::string Field(CInstance* t, int pos)
    {
        return levelglue::Text(RValue_ArrayElementPtr(bridge::Own_Ref(t, bridge::OWN_arg_txt), pos));
    }
    void Typed(const char* text)
    {
        bridge::Temp v(text);
        bridge::Builtin_Set(editor, bridge::VAR_keyboard_string, ARRAY_INDEX_NONE, &v.value);
    }
    std::string KeyboardString()
    {
        bridge::Temp v;
        bridge::Builtin_Get(editor, bridge::VAR_keyboard_string, ARRAY_INDEX_NONE, &v.value);
        return levelglue::Text(&v.value);
    }
    double Width(CInstance* t, const char* text)
    {
        play::Fn(t, bridge::FN_draw_set_font, {2});
        bridge::Temp v(text), r;
        bridge::Call(t, t, bridge::FN_string_width, &r.value, &v);
        return r.Real();
    }
};
