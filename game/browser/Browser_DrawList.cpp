// The browser's Draw GUI pass, first half: the mode screen (four cards two
// to a page, all but the editor card covered and marked "Coming Soon", the
// page arrows, the back button) and the level list screen (the loading bar
// while a scan runs, else the two buttons and one row per level on screen).
// Rows off screen are skipped before their summary is decoded.
#include <string>

#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Glue.h"

using namespace bridge;
using frontend::Frontend_TextScaled;
using play::Fn;
using play::Own;
using play::OwnElement;

namespace browser {
namespace {

constexpr int32_t kCardCount = 4;
constexpr int32_t kWorlds = 43, kEmptyList = 38, kUnverified = 114, kVerified = 113, kSolo = 115, kMulti = 116;
constexpr int32_t kWentWrong = 117, kUpdateGame = 118;
constexpr double kArrowFrame = 5, kRefreshFrame = 7, kNewLevelFrame = 11;

double RoundDown(CInstance* self, double x)
{
    Temp v(x), r;
    RValue* args[] = {&v.value};
    lxs_Script_round_down(self, self, &r.value, 1, args);
    return r.Real();
}

void CardName(int32_t i, RValue* out)
{
    static const char* const kNames[kCardCount] = {nullptr, "Online", "Editor", ""};
    if (i == 0) return UiText(kWorlds, out);
    RValue_Release(out);
    RValue_InitString(out, i < kCardCount ? kNames[i] : "");
}

void Card(CInstance* self, int32_t i, int32_t n, double d, double alpha)
{
    const double w = W(), h = H(), s = OwnElement(self, OWN_sz, i);
    const double x = w / 2 + RoundDown(self, i / 2.0) * w + (i % 2 ? 90 : -90) - Own(self, OWN_page_x);
    const double y = h / 2 + d;
    Fn(self, FN_draw_sprite_ext, {kCardSprite, double(i), x, y, s, s, 0, -1, alpha});
    Temp name;
    CardName(i, &name.value);
    Frontend_TextScaled(self, x, h / 2 - 80 * s + d, &name.value, 1.8 * s, 1.8 * s, 0);
    if (i == 2) return;  // only the editor card is available
    Fn(self, FN_draw_sprite_ext, {kCardSprite, double(n - 1), x, y, s, s, 0, -1, 0.8 * alpha});
    Temp soon("Coming Soon");
    Frontend_TextScaled(self, x + 10 * s, h / 2 - 15 * s + d, &soon.value, 1.8 * s, 1.8 * s, -55);
}

void LoadingBar(CInstance* self, double d)
{
    const double w = W(), h = H();
    Fn(self, FN_draw_set_colour, {kWhite});
    Fn(self, FN_draw_set_halign, {1});
    Fn(self, FN_draw_set_valign, {1});
    Fn(self, FN_draw_set_font, {kSmallFont});
    const double s = Fn(self, FN_dsin, {Own(self, OWN_sload)});
    const double x1 = play::Clamp(w / 2 - 75 + 150 * s, w / 2 - 75, w / 2 + 75);
    const double x2 = play::Clamp(w / 2 + 75 + 150 * s, w / 2 - 75, w / 2 + 75);
    Temp text("Loading...");
    Frontend_TextScaled(self, w / 2, h / 2 - 5 + d, &text.value, 0.8, 0.8, 0);
    if (!play::Same(s, -1) && !play::Same(s, 1)) Fn(self, FN_draw_rectangle, {x1, h / 2 + 9 + d, x2, h / 2 + 10 + d, 0});
    frontend::Frontend_ResetText(self);
}

double FitScale(CInstance* self, const std::string& text, double room, double most)
{
    Temp t(text.c_str());
    const double width = frontend::Frontend_TextWidth(self, &t.value);
    return width > 0 ? play::Clamp(room / width, 0, most) : most;
}

std::string Ui(int32_t index)
{
    Temp t;
    UiText(index, &t.value);
    const char* s = RValue_GetStringText(&t.value);
    return s ? s : "";
}

std::string InfoLine(const SummaryMap& m)
{
    const bool verified = static_cast<int>(m.Real("lvl_verify")) == 1;
    const bool multi = static_cast<int>(m.Real("lvl_pant_div")) == 1;
    return m.Text("lvl_size") + " | " + m.Text("lvl_date") + " | " + Ui(verified ? kVerified : kUnverified) +
           " | " + m.Text("lvl_lx_version") + " | " + Ui(multi ? kMulti : kSolo);
}

void Texts(CInstance* self, const SummaryMap& m, double top, int32_t i)
{
    const double w = W();
    Fn(self, FN_draw_set_font, {kListFont});
    Fn(self, FN_draw_set_halign, {0});
    Fn(self, FN_draw_set_valign, {0});
    const std::string name = m.Text("lvl_name");
    const double zn = FitScale(self, name, w - 150, 1);
    Temp nameText(name.c_str());
    Frontend_TextScaled(self, 75, top + 10 + 55 * i, &nameText.value, zn, zn, 0);
    Fn(self, FN_draw_set_font, {kSmallFont});
    const std::string info = InfoLine(m);
    const double zi = FitScale(self, info, w - 150, 1);
    Fn(self, FN_draw_set_valign, {2});
    Temp infoText(info.c_str());
    Frontend_TextScaled(self, 75, top + 55 + 55 * i, &infoText.value, zi, zi, 0);
}

// A level from a newer game, or not saved: the row is darkened and says why.
void Warning(CInstance* self, const SummaryMap& m, double top, int32_t i, double alpha)
{
    const bool newer = m.Newer();
    if (!newer && play::True(m.Real("lvl_saved"))) return;
    const double w = W();
    Fn(self, FN_draw_set_colour, {kBlack});
    Fn(self, FN_draw_set_alpha, {0.8 * alpha});
    Fn(self, FN_draw_rectangle, {70, top + 5 + 55 * i, w - 70, top + 55 + 55 * i, 0});
    Fn(self, FN_draw_set_colour, {kWhite});
    Fn(self, FN_draw_set_alpha, {alpha});
    Fn(self, FN_draw_set_halign, {1});
    Fn(self, FN_draw_set_valign, {1});
    Temp text;
    UiText(newer ? kUpdateGame : kWentWrong, &text.value);
    Frontend_TextScaled(self, w / 2, top + 25.5 + 55 * i, &text.value, 1, 1, 0);
}

void Border(CInstance* self, double x1, double y1, double x2, double y2)
{
    Temp a(x1), b(y1), c(x2), e(y2), width(2), r;
    RValue* args[] = {&a.value, &b.value, &c.value, &e.value, &width.value};
    lxs_Script_draw_rectangle_border(self, self, &r.value, 5, args);
}

void Row(CInstance* self, double top, int32_t i, double alpha)
{
    const double w = W(), h = H(), y1 = top + 5 + 55 * i, y2 = top + 55 + 55 * i;
    if (Fn(self, FN_rectangle_in_rectangle, {0, 0, w, h, 70, y1, w - 70, y2}) == 0) return;
    Fn(self, FN_draw_set_colour, {Fn(self, FN_make_color_hsv, {0, 0, OwnElement(self, OWN_lvls_col, i)})});
    Fn(self, FN_draw_rectangle, {70, y1, w - 70, y2, 0});
    Fn(self, FN_draw_set_colour, {kWhite});
    RValue* json = RValue_ArrayElementPtr(Own_Ref(self, OWN_lvls), i);
    if (!json) return;
    SummaryMap m(self, json);
    Texts(self, m, top, i);
    Warning(self, m, top, i, alpha);
    Fn(self, FN_draw_set_colour, {kWhite});
    Border(self, 70, y1, w - 70, y2);
}

void Rows(CInstance* self, double d, double alpha)
{
    Temp n;
    Call(self, self, FN_array_length_1d, &n.value, Own_Ref(self, OWN_lvls));
    if (n.Real() < 1) {
        Fn(self, FN_draw_set_colour, {kWhite});
        Fn(self, FN_draw_set_halign, {1});
        Fn(self, FN_draw_set_valign, {1});
        Fn(self, FN_draw_set_font, {kSmallFont});
        Temp text;
        UiText(kEmptyList, &text.value);
        frontend::Frontend_Text(self, W() / 2, H() / 2 + d, &text.value);
        return;
    }
    const double top = d + Own(self, OWN_y_btn);
    const RowSpan rows = VisibleRows(top, static_cast<int32_t>(n.Real()));
    for (int32_t i = rows.first; i < rows.end; ++i) Row(self, top, i, alpha);
}

}  // namespace

void Draw_Modes(CInstance* self)
{
    const double w = W(), h = H(), alpha = OwnElement(self, OWN_al, 0);
    const auto n = static_cast<int32_t>(Fn(self, FN_sprite_get_number, {kCardSprite}));
    const double a = OwnElement(self, OWN_sz, n), b = OwnElement(self, OWN_sz, n + 1);
    const double d = -h / 2 + h / 2 * alpha;
    Fn(self, FN_draw_set_halign, {1});
    Fn(self, FN_draw_set_valign, {0});
    Fn(self, FN_draw_set_font, {kListFont});
    Fn(self, FN_draw_set_alpha, {alpha});
    for (int32_t i = 0; i < n; ++i) Card(self, i, n, d, alpha);
    const double page = Own(self, OWN_page);
    if (!play::Same(page, 0)) Fn(self, FN_draw_sprite_ext, {kButtonSprite, kArrowFrame, 18, h / 2 + d, -a, a, 0, -1, alpha});
    if (!play::Same(page, 1)) Fn(self, FN_draw_sprite_ext, {kButtonSprite, kArrowFrame, w - 18, h / 2 + d, b, b, 0, -1, alpha});
    Temp live(OwnElement(self, OWN_can_use, 0)), offset(d), fade(alpha), r;
    RValue* args[] = {&live.value, &offset.value, &fade.value};
    lxs_Script_scr_button_back(self, self, &r.value, 3, args);
    Fn(self, FN_draw_set_font, {-1});
    Fn(self, FN_draw_set_halign, {-1});
    Fn(self, FN_draw_set_valign, {-1});
    Fn(self, FN_draw_set_alpha, {1});
}

void Draw_List(CInstance* self, double d)
{
    const double w = W(), h = H(), alpha = OwnElement(self, OWN_al, 3);
    Fn(self, FN_draw_set_alpha, {alpha});
    if (ScanRunning(self)) return LoadingBar(self, d);
    const double refresh = OwnElement(self, OWN_btn_sz_sel, 0), add = OwnElement(self, OWN_btn_sz_sel, 1);
    Fn(self, FN_draw_sprite_ext, {kButtonSprite, kRefreshFrame, 35, h - 35 + d, refresh, refresh, 0, -1, alpha});
    Fn(self, FN_draw_sprite_ext, {kButtonSprite, kNewLevelFrame, w - 35, h - 35 + d, add, add, 0, -1, alpha});
    Rows(self, d, alpha);
    frontend::Frontend_ResetText(self);
}

}  // namespace browser
