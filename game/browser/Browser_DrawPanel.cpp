// The browser's Draw GUI pass, second half: the details panel (dimmed list,
// dark background with its slanted white edge, name and description fields
// with their underlines, the details line and the four action buttons) and
// the two dialogs, which take their own clicks here: the new-level dialog
// with its name field, and the delete dialog that turns into the deletion's
// progress once confirmed.
#include <string>

#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Glue.h"

using namespace bridge;
using frontend::Frontend_TextScaled;
using play::Fn;
using play::Own;
using play::OwnElement;
using play::SetOwn;

namespace browser {
namespace {

constexpr int32_t kCancel = 39, kCreate = 40, kNewLevel = 41, kDeleteQuestion = 44, kDelete = 45;
constexpr int32_t kUnverified = 114, kVerified = 113;

std::string Ui(int32_t index)
{
    Temp t;
    UiText(index, &t.value);
    const char* s = RValue_GetStringText(&t.value);
    return s ? s : "";
}

double WidthOf(CInstance* self, RValue* text) { return frontend::Frontend_TextWidth(self, text); }

void Background(CInstance* self, double px)
{
    const double w = W(), h = H();
    if (!play::True(Fn(self, FN_surface_exists, {Own(self, OWN_line)}))) return;
    Fn(self, FN_draw_set_colour, {kBlack});
    Fn(self, FN_draw_primitive_begin, {5});
    Fn(self, FN_draw_vertex, {px + 40, -1});
    Fn(self, FN_draw_vertex, {w + 1, -1});
    Fn(self, FN_draw_vertex, {px + 10, h + 1});
    Fn(self, FN_draw_vertex, {w + 1, h + 1});
    Fn(self, FN_draw_primitive_end, {});
    Fn(self, FN_draw_surface, {Own(self, OWN_line), px, 0});
}

// A field's dark underline, then its white focus line grown by `grow`.
void Underline(CInstance* self, double px, double y, double grow)
{
    Fn(self, FN_draw_set_colour, {kDarkGrey});
    Fn(self, FN_draw_line_width, {px + 45, y, px + 300, y, 1});
    Fn(self, FN_draw_set_colour, {kWhite});
    if (grow != 0) Fn(self, FN_draw_line_width, {px + 45, y, px + 45 + 255 * grow, y, 1});
}

void NameField(CInstance* self, const SummaryMap& m, double px)
{
    Temp name;
    if (play::True(Own(self, OWN_chg_name))) RValue_Assign(&name.value, Own_Ref(self, OWN_new_name));
    else m.Get("lvl_name", &name.value);
    const double width = WidthOf(self, &name.value);
    const double scale = width > 0 ? play::Clamp(245 / width, 0, 1) : 1;
    Frontend_TextScaled(self, px + 50, 52, &name.value, scale, scale, 0);
    Underline(self, px, 50, OwnElement(self, OWN_line_sz, 0));
}

void DescriptionField(CInstance* self, const SummaryMap& m, double px)
{
    Temp text;
    if (!play::True(Own(self, OWN_chg_desc)) && m.Text("lvl_description").empty()) {
        RValue_InitString(&text.value, "No description...");
        Fn(self, FN_draw_set_colour, {kDarkGrey});
    } else {
        RValue_Assign(&text.value, Own_Ref(self, OWN_new_desc));
    }
    Fn(self, FN_draw_set_font, {kListFont});
    Fn(self, FN_draw_set_valign, {0});
    const double scale = frontend::Frontend_TextHeight(self, &text.value) > 95 ? 0.55 : 0.8;
    Frontend_TextScaled(self, px + 50, 72, &text.value, scale, scale, 0);
    Underline(self, px, 153, OwnElement(self, OWN_line_sz, 1));
}

void Details(CInstance* self, const SummaryMap& m, double px)
{
    const bool verified = static_cast<int>(m.Real("lvl_verify")) == 1;
    const std::string line = "User: " + m.Text("lvl_user") + " | ID: " + m.Text("lvl_id") + " | " +
                             Ui(verified ? kVerified : kUnverified) + " | Attempts: " + m.Text("lvl_attempts");
    Fn(self, FN_draw_set_font, {kSmallFont});
    Fn(self, FN_draw_set_valign, {2});
    Temp text(line.c_str());
    const double width = WidthOf(self, &text.value);
    const double scale = width > 0 ? play::Clamp(275 / width, 0, 0.9) : 0.9;
    Frontend_TextScaled(self, px + 25, H() - 5, &text.value, scale, scale, 0);
}

// Buttons 0, 1 and 3 are grey for a level that cannot be opened; the delete
// button is white for every level.
void Buttons(CInstance* self, const SummaryMap& m, double px)
{
    const bool open = m.CanOpen();
    for (int32_t i = 0; i < 4; ++i) {
        const double colour = open || i == 2 ? -1 : kDarkGrey, s = OwnElement(self, OWN_btn_lvl_sz, i);
        Fn(self, FN_draw_sprite_ext, {kButtonSprite, double(i + 1), px + 70 + 65 * i, H() - 70, s, s, 0, colour, 1});
    }
}

void Summary(CInstance* self, double px)
{
    Temp json;
    Selected(&json.value);
    const char* text = RValue_GetStringText(&json.value);
    if (text && !text[0]) return;
    SummaryMap m(self, &json.value);
    Fn(self, FN_draw_set_halign, {0});
    Fn(self, FN_draw_set_valign, {2});
    Fn(self, FN_draw_set_colour, {kWhite});
    Fn(self, FN_draw_set_font, {kTitleFont});
    NameField(self, m, px);
    DescriptionField(self, m, px);
    Details(self, m, px);
    Buttons(self, m, px);
    frontend::Frontend_ResetText(self);
}

// The dimming layer and the band of a dialog, at 0.8 of its fade.
void Band(CInstance* self, double f, double edge)
{
    const double w = W(), h = H();
    Fn(self, FN_draw_set_colour, {kBlack});
    Fn(self, FN_draw_set_alpha, {0.8 * f});
    Fn(self, FN_draw_rectangle, {-edge, -edge, w + edge, h + edge, 0});
    Fn(self, FN_draw_rectangle, {0, h / 2 - 45, w, h / 2 + 45, 0});
    Fn(self, FN_draw_set_alpha, {f});
}

bool InGui(CInstance* self, const frontend::Mouse& m, double x1, double y1, double x2, double y2)
{
    Temp px(m.x), py(m.y), a(x1), b(y1), c(x2), d(y2), r;
    RValue* args[] = {&px.value, &py.value, &a.value, &b.value, &c.value, &d.value};
    lxs_Script_point_in_rectangle_to_gui(self, self, &r.value, 6, args);
    return Truthy(&r.value);
}

// Cancel (left) or accept (right) of a dialog: lit while the dialog is open
// and the pointer is over it; true on a release over it.
bool DialogButton(CInstance* self, const frontend::Mouse& m, bool open, double k, bool accept)
{
    const double w = W(), h = H();
    const double x1 = accept ? w / 2 + 5 : w / 2 - 140, x2 = accept ? w / 2 + 140 : w / 2 - 5;
    const bool live = open && InGui(self, m, x1, h / 2 + k - 10, x2, h / 2 + k + 10);
    Fn(self, FN_draw_set_colour, {live ? kHover : kIdle});
    Fn(self, FN_draw_rectangle, {x1, h / 2 + k - 10, x2, h / 2 + k + 10, 0});
    return live && m.released;
}

void Captions(CInstance* self, int32_t title, double titleY, int32_t accept, double k)
{
    const double w = W(), h = H();
    Fn(self, FN_draw_set_font, {kTitleFont});
    Fn(self, FN_draw_set_halign, {1});
    Fn(self, FN_draw_set_valign, {1});
    Fn(self, FN_draw_set_colour, {kWhite});
    Temp t, a, c;
    UiText(title, &t.value);
    frontend::Frontend_Text(self, w / 2, h / 2 + titleY, &t.value);
    Fn(self, FN_draw_set_font, {kListFont});
    UiText(accept, &a.value);
    frontend::Frontend_Text(self, w / 2 + 72.5, h / 2 + k + 2, &a.value);
    UiText(kCancel, &c.value);
    frontend::Frontend_Text(self, w / 2 - 72.5, h / 2 + k + 2, &c.value);
}

void Sweeps(CInstance* self, double f)
{
    const double w = W(), h = H();
    Fn(self, FN_draw_set_alpha, {1});
    Fn(self, FN_draw_line_width, {-5, h / 2 - 50, -5 + (w + 10) * f, h / 2 - 50, 2});
    Fn(self, FN_draw_line_width, {w + 5 - (w + 10) * f, h / 2 + 50, w + 5, h / 2 + 50, 2});
}

// A release anywhere takes the focus from the field that has it; a release
// inside the field gives it the focus only while the dialog is open.
void NameFocus(CInstance* self, const frontend::Mouse& m)
{
    if (!m.released) return;
    const double w = W(), h = H();
    const bool focused = play::True(Own(self, OWN_new_lvl_chg));
    if (play::True(Own(self, OWN_new_lvl)) && !focused && InGui(self, m, w / 2 - 180, h / 2 - 12, w / 2 + 180, h / 2 + 12)) {
        SetOwn(self, OWN_new_lvl_chg, 1);
        SetTyped(self, Own_Ref(self, OWN_new_lvl_name));
    } else if (focused) {
        SetOwn(self, OWN_new_lvl_chg, 0);
    }
}

void NameField(CInstance* self)
{
    const double w = W(), h = H(), grow = OwnElement(self, OWN_line_sz, 2);
    Fn(self, FN_draw_set_colour, {kDarkGrey});
    Fn(self, FN_draw_line_width, {w / 2 - 180, h / 2 + 12, w / 2 + 180, h / 2 + 12, 1});
    Fn(self, FN_draw_set_colour, {kWhite});
    if (grow != 0) Fn(self, FN_draw_line_width, {w / 2 - 180 * grow, h / 2 + 12, w / 2 + 180 * grow, h / 2 + 12, 1});
    Fn(self, FN_draw_set_font, {kSmallFont});
    frontend::Frontend_Text(self, w / 2, h / 2 + 2, Own_Ref(self, OWN_new_lvl_name));
}

}  // namespace

void Draw_Panel(CInstance* self)
{
    const double w = W(), h = H(), slide = Own(self, OWN_lvl_al);
    Fn(self, FN_draw_set_colour, {kBlack});
    Fn(self, FN_draw_set_alpha, {slide});
    Fn(self, FN_draw_rectangle, {-1, -1, w + 1, h + 1, 0});
    Fn(self, FN_draw_set_alpha, {1});
    Fn(self, FN_draw_set_colour, {kWhite});
    const double px = PanelLeft(slide);
    Background(self, px);
    Summary(self, px);
    Fn(self, FN_draw_set_colour, {-1});
}

void Draw_NewLevelDialog(CInstance* self)
{
    const frontend::Mouse m = frontend::Mouse_Read(self);
    const double k = 30, f = Own(self, OWN_ul_al);
    const bool open = play::True(Own(self, OWN_new_lvl));
    Band(self, f, 1);
    if (DialogButton(self, m, open, k, false)) SetOwn(self, OWN_new_lvl, 0);
    if (DialogButton(self, m, open, k, true)) SetOwn(self, OWN_process_lvl, 1);
    Captions(self, kNewLevel, -30, kCreate, k);
    NameFocus(self, m);
    NameField(self);
    Sweeps(self, f);
    frontend::Frontend_ResetText(self);
}

void Draw_DeleteDialog(CInstance* self)
{
    const bool open = play::True(Own(self, OWN_going_to_dlt));
    SetOwn(self, OWN_al_dlt, play::Lerp(Own(self, OWN_al_dlt), open ? 1 : 0, 0.1));
    const double f = Own(self, OWN_al_dlt), k = 20;
    if (!(f > 0)) return;
    const frontend::Mouse m = frontend::Mouse_Read(self);
    Band(self, f, 0);
    if (play::True(Own(self, OWN_deleting))) {
        Fn(self, FN_draw_set_font, {kTitleFont});
        Fn(self, FN_draw_set_halign, {1});
        Fn(self, FN_draw_set_valign, {1});
        Fn(self, FN_draw_set_colour, {kWhite});
        const std::string text = "Deleted " + Printed(self, Own(self, OWN_files_deleted)) + " files...";
        Temp t(text.c_str());
        frontend::Frontend_Text(self, W() / 2, H() / 2, &t.value);
    } else {
        if (DialogButton(self, m, open, k, false)) SetOwn(self, OWN_going_to_dlt, 0);
        if (DialogButton(self, m, open, k, true)) Delete_Start(self);
        Captions(self, kDeleteQuestion, -15, kDelete, k);
    }
    Sweeps(self, f);
    frontend::Frontend_ResetText(self);
}

}  // namespace browser
