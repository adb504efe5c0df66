// The object selector panel: its tab, slide, cells and scrolling, and the
// choice of the type to place. The cells are rendered into a surface `t`
// times their screen size (the Draw GUI event draws it scaled down), so the
// icons fitted to 20 pixels stay smooth; a hidden panel costs no surface work.
#include <algorithm>
#include <cmath>

#include "editor/Editor_Interface.h"
#include "editor/Editor_Step.h"

using namespace bridge;
using play::Fn;
using play::Lerp;
using play::Own;
using play::OwnElement;
using play::SetOwn;
using play::SetOwnElement;

namespace editor {
namespace {

constexpr double kCellFrame = 4, kChosenTint = 7733094;

double HoverTint(CInstance* self) { return Fn(self, FN_make_colour_rgb, {255, 251, 133}); }

void Ease(CInstance* self, OwnName v, double target)
{
    SetOwn(self, v, Lerp(Own(self, v), target, 0.3));
}

void Tooltip(CInstance* self, const char* es, const char* en, const char* pt)
{
    const char* texts[] = {es, en, pt};
    const frontend::Language l = frontend::CurrentLanguage();
    if (l != frontend::kNoLanguage) play::SetOwnText(self, OWN_data_txt, texts[l]);
    SetOwn(self, OWN_over_something, 1);
    SetOwn(self, OWN_data_act, 1);
}

bool TabReleased(CInstance* self)
{
    return Left_Released(self) && play::Same(Own(self, OWN_time_to_wait), 2);
}

void OpenTab(CInstance* self, double px, double py)
{
    const double x = Own(self, OWN_select_x);
    if (!Gui_Inside(self, px, py, x + 140, 70, 185, 101)) {
        Ease(self, OWN_select_x, 0);
        SetOwn(self, OWN_data_act, 0);
        return;
    }
    Ease(self, OWN_select_x, -5);
    if (TabReleased(self)) SetOwn(self, OWN_selector, 0);
    Tooltip(self, "Cerrar editor", "Close selector", "Fechar editor");
}

void ClosedTab(CInstance* self, double px, double py)
{
    if (!Gui_Inside(self, px, py, -1, 70, 45, 101) || play::True(Own(self, OWN_cvg1))) {
        Ease(self, OWN_select_x, -141);
        if (!play::True(Own(self, OWN_over_something))) SetOwn(self, OWN_data_act, 0);
        return;
    }
    Ease(self, OWN_select_x, -136);
    if (TabReleased(self)) SetOwn(self, OWN_selector, 1);
    Tooltip(self, "Objetos", "Objects", "Objetos");
}

// The surface, resized while it lives, made again when lost (at the panel's
// full height: the next step resizes it), then cleared as the target.
void Surface(CInstance* self, double ymax, double t)
{
    const double surf = Own(self, OWN_surf_buttons);
    if (play::True(Fn(self, FN_surface_exists, {surf}))) {
        Fn(self, FN_surface_resize, {surf, 140 * t, (ymax - 55) * t});
    } else {
        SetOwn(self, OWN_surf_buttons, Fn(self, FN_surface_create, {140 * t, ymax * t}));
    }
    Fn(self, FN_surface_set_target, {Own(self, OWN_surf_buttons)});
    Fn(self, FN_draw_clear_alpha, {0, 0});
}

struct Cell {
    double cx, cy, sc, ox, oy, sprite;
};

Cell Place(CInstance* self, int32_t i)
{
    Cell c{};
    c.sprite = OwnElement(self, OWN_obj_sprites, i);
    const double w = Fn(self, FN_sprite_get_width, {c.sprite}), h = Fn(self, FN_sprite_get_height, {c.sprite});
    const double q = i / 3.0;
    c.cx = 20 + 36 * (i % 3);
    c.cy = Own(self, OWN_select_y) + 20 + 36 * (q - (q - std::trunc(q)));
    c.sc = play::Clamp(20 / std::max(w, h), 0, 1);
    c.ox = Fn(self, FN_sprite_get_xoffset, {c.sprite}) * c.sc - w * c.sc / 2;
    c.oy = Fn(self, FN_sprite_get_yoffset, {c.sprite}) * c.sc - h * c.sc / 2;
    return c;
}

// Hover, grow, pick and tooltip of one cell, then its frame and icon.
void RunCell(CInstance* self, const EditorStep& step, int32_t i, double ymax, double t)
{
    const Cell c = Place(self, i);
    if (!(c.cy > -35 && c.cy < ymax - 1)) return;
    const bool hovered = play::True(Own(self, OWN_selector)) &&
                         Gui_Inside(self, step.gui_mouse_x, step.gui_mouse_y, c.cx - 16,
                                    play::Clamp(56 + c.cy - 16, 56, ymax), c.cx + 16,
                                    play::Clamp(56 + c.cy + 16, 56, ymax));
    const double scale = OwnElement(self, OWN_btn_sel, i);
    if (hovered) {
        SetOwnElement(self, OWN_btn_sel_col, i, HoverTint(self));
        SetOwnElement(self, OWN_btn_sel, i, Lerp(scale, Left_Held(self) ? 1.2 : 1, 0.3));
        if (Left_Released(self)) SetOwn(self, OWN_type, i);
        SetOwn(self, OWN_data_act, 1);
        RValue_Assign(Own_Ref(self, OWN_data_txt), RValue_ArrayElementPtr(Own_Ref(self, OWN_what_is), i));
        SetOwn(self, OWN_over_something, 1);
    } else {
        SetOwnElement(self, OWN_btn_sel_col, i, -1);
        SetOwnElement(self, OWN_btn_sel, i, Lerp(scale, 1, 0.3));
        if (!play::True(Own(self, OWN_over_something))) SetOwn(self, OWN_data_act, 0);
    }
    if (play::Same(Own(self, OWN_type), i)) SetOwnElement(self, OWN_btn_sel_col, i, kChosenTint);
    const double b = OwnElement(self, OWN_btn_sel, i), col = OwnElement(self, OWN_btn_sel_col, i);
    Fn(self, FN_draw_sprite_ext, {kSprToolbar, kCellFrame, c.cx * t, c.cy * t, b * t, b * t, 0, col, 1});
    Fn(self, FN_draw_sprite_ext,
       {c.sprite, 0, (c.cx + c.ox) * t, (c.cy + c.oy) * t, b * c.sc * t, b * c.sc * t, 0, col, 1});
}

void EaseArrow(CInstance* self, int32_t k, bool over)
{
    SetOwnElement(self, OWN_sb, k, Lerp(OwnElement(self, OWN_sb, k), over ? 1.2 : 1, 0.3));
}

// The wheel over the grid, the arrows' feedback and clicks, then the scroll
// bounds: -floor(n / 3) rows down to 0.
void Scroll(CInstance* self, const EditorStep& step, double ymax, int32_t n)
{
    if (step.gui_mouse_x < 140 && step.gui_mouse_y > 50 && step.gui_mouse_y < ymax + 5) {
        const double turn = Fn(self, FN_mouse_wheel_up, {}) - Fn(self, FN_mouse_wheel_down, {});
        SetOwn(self, OWN_select_y_mult, Own(self, OWN_select_y_mult) + turn);
    }
    const double px = Fn(self, FN_device_mouse_x_to_gui, {0}), py = Fn(self, FN_device_mouse_y_to_gui, {0});
    const bool up = Gui_Inside(self, px, py, 113, 57, 129, 66);
    const bool down = Gui_Inside(self, px, py, 112, ymax - 9, 128, ymax);
    const bool held = Left_Held(self);
    EaseArrow(self, 0, held && up);
    EaseArrow(self, 1, held && down);
    if (Left_Released(self)) {
        if (up) SetOwn(self, OWN_select_y_mult, Own(self, OWN_select_y_mult) + 1);
        if (down) SetOwn(self, OWN_select_y_mult, Own(self, OWN_select_y_mult) - 1);
    }
    const double mult = play::Clamp(Own(self, OWN_select_y_mult), -std::floor(n / 3.0), 0);
    SetOwn(self, OWN_select_y_mult, mult);
    Ease(self, OWN_select_y, 36 * mult);
}

}  // namespace

void EditorStage_Selector(CInstance* self, EditorStep& step)
{
    const double ymax = play::G(OWN_ideal_height) - 30;
    SetOwn(self, OWN_ymaxsel, ymax);
    SetOwn(self, OWN_over_something, 0);
    const double px = Fn(self, FN_device_mouse_x_to_gui, {0}), py = Fn(self, FN_device_mouse_y_to_gui, {0});
    if (play::True(Own(self, OWN_selector))) OpenTab(self, px, py);
    else ClosedTab(self, px, py);
    const double t = Own(self, OWN_editor_quality) * 3;
    SetOwn(self, OWN_t, t);
    if (!(Own(self, OWN_select_x) > -120)) return;
    Surface(self, ymax, t);
    const int32_t n = Own_Length(self, OWN_obj_sprites);
    for (int32_t i = 0; i < n; ++i) RunCell(self, step, i, ymax, t);
    Scroll(self, step, ymax, n);
    Fn(self, FN_surface_reset_target, {});
}

}  // namespace editor
