// The browser's Step event before its countdowns: the screen flags and
// fades, the click guard, the mode screen's cards and page arrows, the level
// list (wheel scroll, row highlight and selection), the details panel (its
// slide, its edge surface, its fields and action buttons), the refresh and
// new-level buttons, and the new-level dialog's typing and accept.
#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Glue.h"

using namespace bridge;
using play::Lerp;
using play::Own;
using play::OwnElement;
using play::SetOwn;
using play::SetOwnElement;
using play::True;

namespace browser {
namespace {

constexpr double kScreens[4] = {1, 1.1, 1.2, 1.3};
constexpr double kListScreen = 1.3;
constexpr int32_t kEditorCard = 2;

void Ease(CInstance* self, OwnName v, int32_t i, double target, double f)
{
    SetOwnElement(self, v, i, Lerp(OwnElement(self, v, i), target, f));
}

bool DialogOpen(CInstance* self) { return True(Own(self, OWN_new_lvl)) || True(Own(self, OWN_going_to_dlt)); }
bool LevelSelected() { return True(play::GElement(OWN_lvl_data, 0)); }

double RoundDown(CInstance* self, double x)
{
    Temp v(x), r;
    RValue* args[] = {&v.value};
    lxs_Script_round_down(self, self, &r.value, 1, args);
    return r.Real();
}

void CardRelease(CInstance* self, int32_t i)
{
    SetOwn(self, OWN_wait, 0);
    if (i != kEditorCard) return;
    play::SetG(OWN_menu_active, kListScreen);
    if (play::NoValue(Own_Ref(self, OWN_lvls))) RequestScan(self, 5);
}

void Cards(CInstance* self, const frontend::Mouse& m)
{
    const double w = W(), h = H(), pageX = Own(self, OWN_page_x);
    const auto n = static_cast<int32_t>(play::Fn(self, FN_sprite_get_number, {kCardSprite}));
    for (int32_t i = 0; i < n; ++i) {
        const double cx = RoundDown(self, i / 2.0) * w + (i % 2 ? 90 : -90);
        const double x = w / 2 + cx - pageX;
        const bool inside = Inside(self, m.x, m.y, x - 75, h / 2 - 100, x + 75, h / 2 + 100);
        Ease(self, OWN_sz, i, inside && m.held ? 1.2 : 1, 0.2);
        if (inside && m.released) CardRelease(self, i);
    }
}

void Arrow(CInstance* self, const frontend::Mouse& m, int32_t scale, double x1, double x2, double step)
{
    const double h = H();
    const bool inside = Inside(self, m.x, m.y, x1, h / 2 - 20, x2, h / 2 + 20);
    Ease(self, OWN_sz, scale, inside && m.held ? 1.3 : 1, 0.2);
    if (inside && m.released) SetOwn(self, OWN_page, Own(self, OWN_page) + step);
}

void ModeScreen(CInstance* self, const frontend::Mouse& m)
{
    Cards(self, m);
    const auto n = static_cast<int32_t>(play::Fn(self, FN_sprite_get_number, {kCardSprite}));
    Arrow(self, m, n, 0, 25, -1);
    Arrow(self, m, n + 1, W() - 25, W(), 1);
}

double ListLength(CInstance* self, OwnName v)
{
    Temp n;
    Call(self, self, FN_array_length_1d, &n.value, Own_Ref(self, v));
    return n.Real();
}

void Scroll(CInstance* self)
{
    const double wheel = play::Fn(self, FN_mouse_wheel_up, {}) - play::Fn(self, FN_mouse_wheel_down, {});
    if (!DialogOpen(self) && !LevelSelected()) SetOwn(self, OWN_y_to, Own(self, OWN_y_to) + wheel * 35);
    const double lowest = -(55 * ListLength(self, OWN_lvls) - H() + 5);
    SetOwn(self, OWN_y_to, play::Fn(self, FN_clamp, {Own(self, OWN_y_to), lowest, 0}));
    SetOwn(self, OWN_y_btn, Lerp(Own(self, OWN_y_btn), Own(self, OWN_y_to), 0.2));
}

void SelectRow(CInstance* self, int32_t i)
{
    RValue* row = RValue_ArrayElementPtr(Own_Ref(self, OWN_lvls), i);
    if (!row) return;
    SetSelection(1, i, row);
    SummaryMap summary(self, row);
    Temp description, wrapped;
    summary.Get("lvl_description", &description.value);
    Wrap(self, &description.value, &wrapped.value);
    Own_Set(self, OWN_new_desc, &wrapped.value);
}

bool OnScreen(CInstance* self, double y1, double y2)
{
    return play::Fn(self, FN_rectangle_in_rectangle, {0, 0, W(), H(), 70, y1, W() - 70, y2}) != 0;
}

// Only rows on screen ease; rows are inert while a dialog is open or a
// level is selected.
void Rows(CInstance* self, const frontend::Mouse& m)
{
    const double top = H() / 2 * OwnElement(self, OWN_al, 3) - H() / 2 + Own(self, OWN_y_btn);
    const RowSpan rows = VisibleRows(top, static_cast<int32_t>(ListLength(self, OWN_lvls_col)));
    for (int32_t i = rows.first; i < rows.end; ++i) {
        const double y1 = top + 5 + 55 * i, y2 = top + 55 + 55 * i;
        if (!OnScreen(self, y1, y2)) continue;
        if (DialogOpen(self) || LevelSelected()) {
            Ease(self, OWN_lvls_col, i, 0, 0.2);
            continue;
        }
        const bool inside = Inside(self, m.x, m.y, 70, y1, W() - 70, y2);
        Ease(self, OWN_lvls_col, i, inside ? (m.held ? 150 : 100) : 0, 0.2);
        if (inside && m.released && play::Same(Own(self, OWN_wait), 2)) SelectRow(self, i);
    }
}

// The panel's slanted edge: a white band 15 pixels wide leaning from top
// right to bottom left, drawn once into its surface (again when lost).
void MakeEdge(CInstance* self)
{
    if (True(play::Fn(self, FN_surface_exists, {Own(self, OWN_line)}))) return;
    const double h = H();
    const double surface = play::Fn(self, FN_surface_create, {50, h + 2});
    SetOwn(self, OWN_line, surface);
    play::Fn(self, FN_surface_set_target, {surface});
    play::Fn(self, FN_draw_clear_alpha, {0, 0});
    play::Fn(self, FN_draw_set_alpha, {1});
    play::Fn(self, FN_draw_set_colour, {-1});
    play::Fn(self, FN_draw_primitive_begin, {5});
    play::Fn(self, FN_draw_vertex, {35, -1});
    play::Fn(self, FN_draw_vertex, {50, -1});
    play::Fn(self, FN_draw_vertex, {0, h + 1});
    play::Fn(self, FN_draw_vertex, {15, h + 1});
    play::Fn(self, FN_draw_primitive_end, {});
    play::Fn(self, FN_draw_set_colour, {-1});
    play::Fn(self, FN_surface_reset_target, {});
}

// Buttons 0, 1 and 3 open the level in room 4 or 5, or go to room 6, about
// 0.6 seconds later; button 2 opens the delete dialog.
void Act(CInstance* self, int32_t button)
{
    Temp json;
    Selected(&json.value);
    SummaryMap summary(self, &json.value);
    if (button == 2) return Delete_Open(self);
    if (!summary.CanOpen()) return;
    play::SetG(OWN_move_to_room, 1);
    const int32_t slot = button == 3 ? 3 : button + 1;
    SetOwnElement(self, OWN_timer, slot, play::Var(self, VAR_room_speed) * 0.6);
    if (button == 3) return;
    Temp file;
    summary.Get("lvl_file", &file.value);
    Global_Set(OWN_level_name, &file.value);
}

void ActionButtons(CInstance* self, const frontend::Mouse& m, double px)
{
    const double y = H() - 70;
    for (int32_t i = 0; i < 4; ++i) {
        const double x = px + 70 + 65 * i;
        const bool inside = !DialogOpen(self) && Inside(self, m.x, m.y, x - 28.8, y - 28.8, x + 28.8, y + 28.8);
        Ease(self, OWN_btn_lvl_sz, i, inside && m.held ? 1.1 : 0.9, 0.3);
        if (inside && m.released) Act(self, i);
    }
}

void Panel(CInstance* self, const frontend::Mouse& m)
{
    SetOwn(self, OWN_lvl_al, Lerp(Own(self, OWN_lvl_al), LevelSelected() ? 0.8 : 0, 0.2));
    MakeEdge(self);
    const double slide = Own(self, OWN_lvl_al);
    if (!(slide > 0.05)) return;
    const double px = PanelLeft(slide);
    Edit_Clicks(self, m, px);
    Edit_Typing(self);
    ActionButtons(self, m, px);
}

bool ListButtonsLive(CInstance* self)
{
    return !ScanRunning(self) && !DialogOpen(self) && !LevelSelected() && True(OwnElement(self, OWN_can_use, 3));
}

// The refresh (0) and new-level (1) buttons at the foot of the list.
bool ListButton(CInstance* self, const frontend::Mouse& m, int32_t k, double x1, double x2)
{
    const double h = H();
    const bool inside = ListButtonsLive(self) && Inside(self, m.x, m.y, x1, h - 60, x2, h - 10);
    Ease(self, OWN_btn_sz_sel, k, inside && m.held ? 1 : 0.8, 0.3);
    return inside && m.released;
}

}  // namespace

void Input_Screens(CInstance* self, const frontend::Mouse& m)
{
    const double menu = play::G(OWN_menu_active);
    bool live = false;
    for (int32_t i = 0; i < 4; ++i) {
        const bool on = play::Same(menu, kScreens[i]);
        SetOwnElement(self, OWN_can_use, i, on ? 1 : 0);
        Ease(self, OWN_al, i, on ? 1 : 0, 0.1);
        live = live || on;
    }
    SetOwn(self, OWN_wait, live ? play::Clamp(Own(self, OWN_wait) + 1, 0, 2) : 0);
    if (True(OwnElement(self, OWN_can_use, 0))) ModeScreen(self, m);
    SetOwn(self, OWN_page, play::Clamp(Own(self, OWN_page), 0, 1));
    SetOwn(self, OWN_page_x, Lerp(Own(self, OWN_page_x), W() * Own(self, OWN_page), 0.1));
}

void Input_List(CInstance* self, const frontend::Mouse& m)
{
    Scroll(self);
    play::Fn(self, FN_draw_set_font, {kListFont});
    Rows(self, m);
    Panel(self, m);
    play::Fn(self, FN_draw_set_font, {-1});
    if (ListButton(self, m, 0, 10, 60)) RequestScan(self, 5);
    if (ListButton(self, m, 1, W() - 60, W() - 10)) SetOwn(self, OWN_new_lvl, 1);
}

void Input_NewLevel(CInstance* self)
{
    if (!True(Own(self, OWN_new_lvl))) {
        SetOwn(self, OWN_ul_al, Lerp(Own(self, OWN_ul_al), 0, 0.1));
        return;
    }
    SetOwn(self, OWN_ul_al, Lerp(Own(self, OWN_ul_al), 1, 0.1));
    const bool typing = True(Own(self, OWN_new_lvl_chg));
    Ease(self, OWN_line_sz, 2, typing ? 1 : 0, 0.2);
    if (typing) {
        Temp typed;
        TypedText(self, kNameCap, &typed.value);
        Own_Set(self, OWN_new_lvl_name, &typed.value);
    }
    if (!True(Own(self, OWN_process_lvl))) return;
    RequestScan(self, 5);
    Temp r;
    RValue* args[] = {Own_Ref(self, OWN_new_lvl_name)};
    lxs_Script_scr_create_level(self, self, &r.value, 1, args);
    play::SetOwnText(self, OWN_new_lvl_name, "");
    SetOwn(self, OWN_new_lvl, 0);
    SetOwn(self, OWN_process_lvl, 0);
}

}  // namespace browser
