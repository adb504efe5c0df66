// The main menu (object 50): a column of three buttons, three corner buttons,
// the rocking logo and the quit question, all over one selector,
// global.menu_active. A release stores the wanted selector value and starts
// countdown 0; the Step applies it when the countdown runs out, so a screen
// changes one Step after the release and the last of two releases wins.
#include <cstdint>

#include "bridge/Bridge_Units_Decl.h"
#include "frontend/Frontend_Glue.h"

using namespace bridge;
using frontend::Frontend_Inside;
using play::Fn;
using play::Lerp;
using play::Own;
using play::OwnElement;
using play::SetOwn;
using play::SetOwnElement;

namespace {

constexpr int32_t kColumn = 3, kCorners = 3, kTimers = 10;
constexpr double kColumnSprite = 109, kCornerSprite = 110, kLogoSprite = 76;
constexpr double kLabelFont = 4, kAnswerFont = 3;
constexpr double kLabelWidth = 125;
// Interface texts: the column's labels start at 1; the quit question.
constexpr int32_t kFirstLabel = 1, kQuestion = 48, kExit = 37, kCancel = 39;
// What a corner button selects: the quit question, nothing, the credits.
constexpr double kCornerGoto[kCorners] = {0, -1, 5};
constexpr double kIdle = 0xA0A0A0, kHover = 0xDBDBDB, kBlack = 0, kWhite = 0xFFFFFF;

double Width() { return play::G(OWN_ideal_width); }
double Height() { return play::G(OWN_ideal_height); }
// The centre of the first column button.
double ColumnTop(CInstance* self) { return Height() / 2 - (Own(self, OWN_btn_nmb) / 2) * 40 + 15; }
double Corner(CInstance* self, int32_t row, int32_t col) { return OwnElement(self, OWN_arr_btn2, row * 32000 + col); }

void Select(CInstance* self, double value)
{
    SetOwn(self, OWN_goto, value);
    SetOwnElement(self, OWN_timer, 0, 2);
}

void ColumnStep(CInstance* self, const frontend::Mouse& m, bool usable, bool hidden)
{
    const double y0 = ColumnTop(self);
    for (int32_t i = 0; i < static_cast<int32_t>(Own(self, OWN_btn_nmb)); ++i) {
        const bool inside = usable && Frontend_Inside(m.x, m.y, 0, y0 + 40 * i - 17, 175, y0 + 40 * i + 17);
        const double target = inside ? (m.held ? -5 : -25) : (hidden ? -205 : -25);
        SetOwnElement(self, OWN_x_arr, i, Lerp(OwnElement(self, OWN_x_arr, i), target, 0.2));
        if (inside && m.released) Select(self, i + 1);
    }
}

void CornerStep(CInstance* self, const frontend::Mouse& m, bool usable, bool hidden)
{
    for (int32_t i = 0; i < kCorners; ++i) {
        const bool inside = usable && Frontend_Inside(m.x, m.y, Corner(self, i, 0), Corner(self, i, 1),
                                                      Corner(self, i, 2), Corner(self, i, 3));
        const double target = inside ? (m.held ? 0 : 1) : (hidden ? 6 : 1);
        SetOwnElement(self, OWN_x_arr_2, i, Lerp(OwnElement(self, OWN_x_arr_2, i), target, 0.2));
        if (inside && m.released) Select(self, kCornerGoto[i]);
    }
}

void Countdowns(CInstance* self)
{
    for (int32_t k = 0; k < kTimers; ++k) {
        const double left = OwnElement(self, OWN_timer, k);
        if (!(left > 0)) continue;
        SetOwnElement(self, OWN_timer, k, left - 1);
        if (left - 1 <= 0 && k == 0) play::SetG(OWN_menu_active, Own(self, OWN_goto));
    }
}

double Phase(double phase) { return phase > 359 ? 0 : phase; }

void DrawColumn(CInstance* self)
{
    const double y0 = ColumnTop(self);
    Fn(self, FN_draw_set_font, {kLabelFont});
    Fn(self, FN_draw_set_halign, {0});
    Fn(self, FN_draw_set_valign, {1});
    for (int32_t i = 0; i < static_cast<int32_t>(Own(self, OWN_btn_nmb)); ++i) {
        const double x = OwnElement(self, OWN_x_arr, i);
        Fn(self, FN_draw_sprite, {kColumnSprite, double(i), x, y0 + 40 * i});
        Temp label;
        frontend::Frontend_UiText(kFirstLabel + i, &label.value);
        // A label wider than the button is shrunk to fit; an empty one
        // (width 0) keeps scale 1.
        const double width = frontend::Frontend_TextWidth(self, &label.value);
        const double scale = width > 0 ? play::Clamp(kLabelWidth / width, 0, 1) : 1;
        frontend::Frontend_TextScaled(self, x + 30, y0 + 40 * i + 2, &label.value, scale, scale, 0);
    }
    Fn(self, FN_draw_set_font, {-1});
    Fn(self, FN_draw_set_halign, {-1});
    Fn(self, FN_draw_set_valign, {-1});
}

void DrawCorners(CInstance* self)
{
    const double w = Width(), h = Height();
    const double f0 = OwnElement(self, OWN_x_arr_2, 0), f1 = OwnElement(self, OWN_x_arr_2, 1);
    const double f2 = OwnElement(self, OWN_x_arr_2, 2);
    Fn(self, FN_draw_sprite_ext, {kCornerSprite, 0, -25 * f0, 0, 1, 1, 0, -1, 1});
    Fn(self, FN_draw_sprite_ext, {kCornerSprite, 1, -25 * f1, h - 50, 1, 1, 0, -1, 1});
    Fn(self, FN_draw_sprite_ext, {kCornerSprite, 2, w - 129 + 25 * f2, h - 50, 1, 1, 0, -1, 1});
}

void DrawLogo(CInstance* self)
{
    const double scale = 1 + 0.6 * Fn(self, FN_dsin, {Own(self, OWN_st1)});
    const double angle = 12 * Fn(self, FN_dsin, {Own(self, OWN_st2)});
    const double y = 40 - 140 * Own(self, OWN_al);
    Fn(self, FN_draw_sprite_ext, {kLogoSprite, 0, Width() - 160, y, scale, scale, angle, -1, 1});
}

// One answer of the quit question: its colour, and whether it was released.
bool Answer(CInstance* self, const frontend::Mouse& m, double x1, double y1, double x2, double y2)
{
    Temp px(m.x), py(m.y), a(x1), b(y1), c(x2), d(y2), in;
    RValue* args[] = {&px.value, &py.value, &a.value, &b.value, &c.value, &d.value};
    lxs_Script_point_in_rectangle_to_gui(self, self, &in.value, 6, args);
    const bool live = Truthy(&in.value) && play::Same(play::G(OWN_menu_active), 0);
    Fn(self, FN_draw_set_colour, {live ? kHover : kIdle});
    Fn(self, FN_draw_rectangle, {x1, y1, x2, y2, 0});
    return live && m.released;
}

void DrawAnswerTexts(CInstance* self, double w, double h, double r)
{
    Fn(self, FN_draw_set_font, {kLabelFont});
    Fn(self, FN_draw_set_halign, {1});
    Fn(self, FN_draw_set_valign, {1});
    Fn(self, FN_draw_set_colour, {kWhite});
    Temp question, exitText, cancel;
    frontend::Frontend_UiText(kQuestion, &question.value);
    frontend::Frontend_Text(self, w / 2, h / 2 - 15, &question.value);
    Fn(self, FN_draw_set_font, {kAnswerFont});
    frontend::Frontend_UiText(kExit, &exitText.value);
    frontend::Frontend_Text(self, w / 2 + 72.5, h / 2 + r + 2, &exitText.value);
    frontend::Frontend_UiText(kCancel, &cancel.value);
    frontend::Frontend_Text(self, w / 2 - 72.5, h / 2 + r + 2, &cancel.value);
}

void DrawQuitQuestion(CInstance* self)
{
    const frontend::Mouse m = frontend::Mouse_Read(self);
    const double w = Width(), h = Height(), r = 20, shown = Own(self, OWN_al_exit);
    Fn(self, FN_draw_set_colour, {kBlack});
    Fn(self, FN_draw_set_alpha, {0.8 * shown});
    Fn(self, FN_draw_rectangle, {0, 0, w, h, 0});
    Fn(self, FN_draw_rectangle, {0, h / 2 - 45, w, h / 2 + 45, 0});
    Fn(self, FN_draw_set_alpha, {shown});
    if (Answer(self, m, w / 2 - 140, h / 2 + r - 10, w / 2 - 5, h / 2 + r + 10)) Select(self, -1);
    if (Answer(self, m, w / 2 + 5, h / 2 + r - 10, w / 2 + 140, h / 2 + r + 10)) {
        play::SetG(OWN_move_to_room, 1);
        play::SetAlarm(self, 0, play::Var(self, VAR_room_speed) * 0.6);
    }
    DrawAnswerTexts(self, w, h, r);
    Fn(self, FN_draw_set_alpha, {1});
    Fn(self, FN_draw_line_width, {-5, h / 2 - 50, -5 + (w + 10) * shown, h / 2 - 50, 2});
    Fn(self, FN_draw_line_width, {w + 5 - (w + 10) * shown, h / 2 + 50, w + 5, h / 2 + 50, 2});
    frontend::Frontend_ResetText(self);
}

bool GlobalExists(CInstance* self, const char* name)
{
    Temp r, text(name);
    Call(self, self, FN_variable_global_exists, &r.value, &text.value);
    return Truthy(&r.value);
}

void SetCorners(CInstance* self, double w, double h)
{
    const double rows[kCorners][4] = {{-1, -1, 129, 50}, {0, h - 50, 129, h}, {w - 129, h - 50, w, h}};
    Temp table;
    for (int32_t i = 0; i < kCorners; ++i)
        for (int32_t j = 0; j < 4; ++j) {
            Temp v(rows[i][j]);
            RValue_SetArrayElement(&table.value, &v.value, i * 32000 + j);
        }
    Own_Set(self, OWN_arr_btn2, &table.value);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_main_menu)

void lxs_Object_obj_main_menu_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_main_menu_Create_0");
    if (!GlobalExists(self, "menu_active")) play::SetG(OWN_menu_active, -1);
    frame.SetLine(1);
    play::SetVar(self, VAR_depth, 5);
    frame.SetLine(2);
    SetOwn(self, OWN_al, 0);
    SetOwn(self, OWN_btn_nmb, kColumn);
    play::SetOwnArray(self, OWN_x_arr, {-25, -25, -25});
    SetOwn(self, OWN_can_use, 0);
    SetOwn(self, OWN_goto, -1);
    play::SetOwnArray(self, OWN_x_arr_2, {1, 1, 1});
    SetOwn(self, OWN_stv, 2);
    SetOwn(self, OWN_st1, 0);
    SetOwn(self, OWN_st2, 90);
    SetOwn(self, OWN_al_exit, 0);
    SetCorners(self, Width(), Height());
    play::SetOwnArray(self, OWN_timer, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

void lxs_Object_obj_main_menu_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_main_menu_Step_0");
    const double menu = play::G(OWN_menu_active);
    const bool usable = play::Same(menu, -1);
    SetOwn(self, OWN_can_use, usable ? 1 : 0);
    SetOwn(self, OWN_al, Lerp(Own(self, OWN_al), menu > 0 ? 1 : 0, 0.1));
    SetOwn(self, OWN_al_exit, Lerp(Own(self, OWN_al_exit), play::Same(menu, 0) ? 1 : 0, 0.1));
    frame.SetLine(1);
    const frontend::Mouse m = frontend::Mouse_Read(self);
    const bool hidden = menu > 0 && !play::Same(menu, 0);
    ColumnStep(self, m, usable, hidden);
    CornerStep(self, m, usable, hidden);
    frame.SetLine(2);
    Countdowns(self);
    frame.SetLine(3);
    SetOwn(self, OWN_st1, Phase(Own(self, OWN_st1) + Own(self, OWN_stv)));
    SetOwn(self, OWN_st2, Phase(Own(self, OWN_st2) + Own(self, OWN_stv) * 0.5));
}

void lxs_Object_obj_main_menu_Draw_64(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_main_menu_Draw_64");
    const double al = Own(self, OWN_al);
    Fn(self, FN_draw_sprite_ext, {kLogoSprite, 0, Width() / 2, Height() / 2, 2, 2, 0, -1, 0.15 * al});
    frame.SetLine(1);
    DrawColumn(self);
    frame.SetLine(2);
    DrawCorners(self);
    DrawLogo(self);
    frame.SetLine(3);
    if (Own(self, OWN_al_exit) > 0) DrawQuitQuestion(self);
}

void lxs_Object_obj_main_menu_Alarm_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_main_menu_Alarm_0");
    Fn(self, FN_game_end, {});
}
