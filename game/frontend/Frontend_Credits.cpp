// The credits (object 25): the credits text of the current language, in
// which a line opening with "&B" is a heading drawn in a second font over a
// blank body line; the column scrolls up by itself, follows the wheel and a
// drag, and wraps around at both ends. Four link buttons open the developer's
// pages; the back button drops in from above.
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/Bridge_Units_Decl.h"
#include "frontend/Frontend_Controls.h"
#include "frontend/Frontend_Links.h"

using namespace bridge;
using frontend::Frontend_Inside;
using play::Fn;
using play::Lerp;
using play::Own;
using play::OwnElement;
using play::SetOwn;

namespace {

constexpr double kCreditsShown = 5;
constexpr double kCorner = 64, kLogo = 76, kLinkButtons = 101, kClosingMark = 111;
constexpr double kBodyFont = 2, kHeadingFont = 3;
constexpr const char* kVersion = "0.2.5.3";
constexpr frontend::Link kButtonLinks[] = {frontend::Link::Channel, frontend::Link::SocialFirst,
                                           frontend::Link::SocialSecond, frontend::Link::Server};

// The pieces of each language (Spanish, English, Portuguese): lines 1 to 14
// and 25 to 30, indented by two tabs as they are written, and the closing
// lines 32 to 34.
#define LX_L "\r\n\t\t"
struct Pieces {
    const char* first;
    const char* second;
    const char* closing;
};
constexpr Pieces kPieces[] = {
    {"&B-Desarrollador-" LX_L "Tazzlewick" LX_L " " LX_L "&B-Diseño de sprites-" LX_L "Tazzlewick" LX_L
     "Morrow Quill" LX_L " " LX_L "&B-Música-" LX_L "Ansel Drift" LX_L " " LX_L "&B-Sonidos FX-" LX_L
     "Tazzlewick" LX_L " " LX_L "&B-Agradecimientos especiales-" LX_L,
     "¡¡Y muchos más!!" LX_L LX_L "Gracias por apoyarme descargando" LX_L "este juego <3" LX_L " " LX_L "Versión ",
     LX_L LX_L LX_L "Programado en"},
    {"&B-Developer-" LX_L "Tazzlewick" LX_L " " LX_L "&B-Sprites designs-" LX_L "Tazzlewick" LX_L "Morrow Quill" LX_L
     " " LX_L "&B-Music-" LX_L "Ansel Drift" LX_L " " LX_L "&B-FX sounds-" LX_L "Tazzlewick" LX_L " " LX_L
     "&B-Special thanks-" LX_L,
     "And more!!" LX_L " " LX_L "Thanks for supporting me" LX_L "downloading this game <3" LX_L " " LX_L "Version ",
     LX_L LX_L LX_L "Programmed in"},
    {"&B-Desenvolvedor-" LX_L "Tazzlewick" LX_L " " LX_L "&B-Sprites design-" LX_L "Tazzlewick" LX_L
     "Morrow Quill" LX_L " " LX_L "&B-Música-" LX_L "Ansel Drift" LX_L " " LX_L "&B-FX sounds-" LX_L "Tazzlewick" LX_L
     " " LX_L "&B-Agradecimentos especiais-" LX_L,
     "E mais!!" LX_L " " LX_L "Obrigado por me apoiar baixando" LX_L "este jogo <3" LX_L " " LX_L "Versão ",
     LX_L LX_L LX_L "Programado no"},
};
// Line 31: the copyright line, closed by the current year.
constexpr const char* kCopyright = LX_L "© Tazzlewick 2019-";
#undef LX_L
constexpr const char* kHandles[] = {"pixelmoth", "RuneKettle", "lumen_fox", "Okra_Sol", "quietbyte",
                                    "Velvetbrick", "nodewalker", "Tamsin_R", "hollowpine", "cobaltjay"};

std::string Year(CInstance* self)
{
    const double now = Fn(self, FN_date_current_datetime, {});
    return frontend::Frontend_Printed(self, Fn(self, FN_date_get_year, {now}));
}

std::string Compose(CInstance* self, frontend::Language lang)
{
    std::string handles;
    for (const char* h : kHandles) handles += std::string("@") + h + "\n";
    const Pieces& p = kPieces[lang];
    return std::string(p.first) + handles + p.second + kVersion + kCopyright + Year(self) + p.closing;
}

std::string Without(std::string text, char c)
{
    std::string out;
    for (char k : text)
        if (k != c) out += k;
    return out;
}

// The pieces before each LF (a piece keeps its CR; the text after the last LF
// is no piece).
std::vector<std::string> Pieces_Of(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return out;
}

bool Heading(const std::string& piece) { return piece.compare(0, 2, "&B") == 0; }

void ReplaceFirst(std::string& text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

// Headings move to `headers`, one line there for every body line; their body
// lines become empty (the first) or a space.
void SplitHeadings(std::string& credits, std::string& headers)
{
    const std::vector<std::string> pieces = Pieces_Of(credits);
    std::string txt = credits;
    headers.clear();
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!Heading(pieces[i])) continue;
        std::string heading = pieces[i];
        ReplaceFirst(heading, "&B", "");
        headers += heading + "\n";
        for (size_t j = i + 1; j < pieces.size() && !Heading(pieces[j]); ++j) headers += " \n";
        ReplaceFirst(txt, pieces[i], i == 0 ? "" : " ");
    }
    credits = txt;
}

double HeightIn(CInstance* self, double font, const std::string& text)
{
    Fn(self, FN_draw_set_font, {font});
    Temp t(text.c_str());
    return frontend::Frontend_TextHeight(self, &t.value);
}

// The text changes only when it is composed, so its heights are measured
// then: the body in both fonts, and the headings with one more line.
void Measure(CInstance* self, const std::string& credits, const std::string& headers)
{
    play::SetOwnArray(self, OWN_text_heights,
                      {HeightIn(self, kBodyFont, credits), HeightIn(self, kHeadingFont, credits),
                       HeightIn(self, kHeadingFont, headers + "\n")});
    Fn(self, FN_draw_set_font, {-1});
}

std::string OwnText(CInstance* self, OwnName v)
{
    const char* s = RValue_GetStringText(Own_Ref(self, v));
    return s ? s : "";
}

void SetOwnString(CInstance* self, OwnName v, const std::string& text)
{
    Temp t(text.c_str());
    Own_Set(self, v, &t.value);
}

double BodyHeight(CInstance* self) { return OwnElement(self, OWN_text_heights, 0); }

// ---------------------------------------------------------------- step

void Move(CInstance* self, bool canUse, double my, double wheel, bool released)
{
    if (canUse && wheel != 0) {
        SetOwn(self, OWN_new_ypos, Own(self, OWN_new_ypos) + wheel * 25);
    } else if (play::True(Own(self, OWN_in_use))) {
        SetOwn(self, OWN_new_ypos, my + Own(self, OWN_ym));
        SetOwn(self, OWN_time_to_wait, 0);
        if (released) SetOwn(self, OWN_in_use, 0);
    } else if (canUse) {
        SetOwn(self, OWN_new_ypos, Own(self, OWN_new_ypos) - 1);
    }
}

void Restart(CInstance* self, double at, double my)
{
    SetOwn(self, OWN_ypos, at);
    SetOwn(self, OWN_new_ypos, at);
    SetOwn(self, OWN_ym, at - my);
}

void Scroll(CInstance* self, bool canUse, double h)
{
    Fn(self, FN_draw_set_font, {kBodyFont});
    const double my = Fn(self, FN_device_mouse_y_to_gui, {0});
    const double wheel = Fn(self, FN_mouse_wheel_up, {}) - Fn(self, FN_mouse_wheel_down, {});
    SetOwn(self, OWN_time_to_wait, play::Clamp(Own(self, OWN_time_to_wait) + 1, 0, 2));
    Move(self, canUse, my, wheel, play::True(Fn(self, FN_mouse_check_button_released, {1})));
    SetOwn(self, OWN_ypos, Lerp(Own(self, OWN_ypos), Own(self, OWN_new_ypos), 0.1));
    if (canUse) {
        if (Own(self, OWN_ypos) > h + 41) Restart(self, -170 - BodyHeight(self), my);
        else if (Own(self, OWN_ypos) < -171 - BodyHeight(self)) Restart(self, h + 40, my);
    } else {
        SetOwn(self, OWN_new_ypos, h + 40);
        SetOwn(self, OWN_ym, h + 40);
    }
}

// ---------------------------------------------------------------- draw

void OpenLink(CInstance* self, int32_t i)
{
    if (i >= 4) return;
    Temp r, url(frontend::Link_Address(kButtonLinks[i])), target("_blank");
    Call(self, self, FN_url_open_ext, &r.value, &url, &target);
}

void LinkButtons(CInstance* self, const frontend::Mouse& m, double h, double al, bool canUse)
{
    const int32_t n = static_cast<int32_t>(Fn(self, FN_sprite_get_number, {kLinkButtons}));
    for (int32_t i = 0; i < n; ++i) {
        const bool inside = canUse && Frontend_Inside(m.x, m.y, 2, h - 22 - 26 * i, 22, h - 2 - 25 * i) &&
                            !play::True(Own(self, OWN_in_use));
        const double size = OwnElement(self, OWN_sb, i);
        play::SetOwnElement(self, OWN_sb, i, frontend::Control_Ease(size, inside, m.held, 1.3, 0.2));
        if (inside && m.released) OpenLink(self, i);
        const double drawn = OwnElement(self, OWN_sb, i);
        Fn(self, FN_draw_sprite_ext, {kLinkButtons, double(i), -26 + 39 * al, h - 13 - 24 * i, drawn, drawn, 0, -1, 1});
    }
}

void StartDrag(CInstance* self, const frontend::Mouse& m, double h)
{
    const double n = Fn(self, FN_sprite_get_number, {kLinkButtons});
    if (Frontend_Inside(m.x, m.y, 0, 0, 50, 60) || Frontend_Inside(m.x, m.y, 2, h - 2 - 26 * n, 24, h - 2)) return;
    SetOwn(self, OWN_ym, Own(self, OWN_new_ypos) - m.y);
    SetOwn(self, OWN_in_use, 1);
}

void Column(CInstance* self, double w, double h, double al)
{
    const double ypos = Own(self, OWN_ypos);
    Fn(self, FN_draw_sprite, {kCorner, 0, Own(self, OWN_xpos), h});
    Fn(self, FN_draw_set_alpha, {al});
    frontend::Frontend_Text(self, w / 2, ypos + 55, Own_Ref(self, OWN_credits));
    Fn(self, FN_draw_set_font, {kHeadingFont});
    const double headersHeight = OwnElement(self, OWN_text_heights, 2);
    const double scale = headersHeight > 0 ? BodyHeight(self) / headersHeight : 1;
    frontend::Frontend_TextScaled(self, w / 2, ypos + 55, Own_Ref(self, OWN_headers), scale, scale, 0);
    Fn(self, FN_draw_set_alpha, {1});
    Fn(self, FN_draw_sprite_ext, {kLogo, 0, w / 2, ypos, 1.1, 1.1, 0, -1, al});
    const double closing = ypos + OwnElement(self, OWN_text_heights, 1) + 115;
    Fn(self, FN_draw_sprite_ext, {kClosingMark, 0, w / 2, closing, 0.3, 0.3, 0, -1, al});
}

void BackButton(CInstance* self, double al, bool canUse)
{
    const bool enabled = canUse && !play::True(Own(self, OWN_in_use)) && play::Same(Own(self, OWN_time_to_wait), 2);
    Temp r, e(enabled ? 1.0 : 0.0), offset(-100 + 100 * al);
    RValue* list[] = {&e.value, &offset.value};
    lxs_Script_scr_button_back(self, self, &r.value, 2, list);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_credits_controller)

void lxs_Object_obj_credits_controller_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_credits_controller_Create_0");
    const double w = play::G(OWN_ideal_width), h = play::G(OWN_ideal_height);
    SetOwn(self, OWN_xpos, w + Fn(self, FN_sprite_get_width, {kCorner}) + 1);
    SetOwn(self, OWN_ypos, h + 40);
    SetOwn(self, OWN_new_ypos, h + 40);
    for (OwnName v : {OWN_ym, OWN_in_use, OWN_time_to_wait, OWN_al, OWN_can_use}) SetOwn(self, v, 0);
    SetOwnString(self, OWN_credits, "");
    SetOwnString(self, OWN_headers, "");
    play::SetOwnArray(self, OWN_text_heights, {0, 0, 0});
    frame.SetLine(1);
    const int32_t n = static_cast<int32_t>(Fn(self, FN_sprite_get_number, {kLinkButtons}));
    for (int32_t i = 0; i < n; ++i) play::SetOwnElement(self, OWN_sb, i, 1);
    play::SetVar(self, VAR_image_alpha, 0);
    play::SetVar(self, VAR_image_speed, 0);
    play::SetAlarm(self, 0, 1);
}

void lxs_Object_obj_credits_controller_Alarm_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_credits_controller_Alarm_0");
    const frontend::Language lang = frontend::CurrentLanguage();
    // Another language keeps the text held (empty on the first pass).
    std::string credits = lang == frontend::kNoLanguage ? OwnText(self, OWN_credits) : Compose(self, lang);
    credits = Without(credits, '\t');
    std::string headers;
    SplitHeadings(credits, headers);
    SetOwnString(self, OWN_credits, credits);
    SetOwnString(self, OWN_headers, headers);
    frame.SetLine(1);
    Measure(self, credits, headers);
}

void lxs_Object_obj_credits_controller_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_credits_controller_Step_0");
    const double w = play::G(OWN_ideal_width), h = play::G(OWN_ideal_height);
    const bool canUse = play::Same(play::G(OWN_menu_active), kCreditsShown);
    SetOwn(self, OWN_can_use, canUse ? 1 : 0);
    SetOwn(self, OWN_al, Lerp(Own(self, OWN_al), canUse ? 1 : 0, 0.1));
    SetOwn(self, OWN_xpos, Lerp(Own(self, OWN_xpos), canUse ? w : w + 300, 0.1));
    if (play::True(play::G(OWN_text_change))) play::SetAlarm(self, 0, 1);
    frame.SetLine(1);
    if (Own(self, OWN_al) > 0.02) Scroll(self, canUse, h);
}

void lxs_Object_obj_credits_controller_Draw_64(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_credits_controller_Draw_64");
    const double w = play::G(OWN_ideal_width), h = play::G(OWN_ideal_height), al = Own(self, OWN_al);
    const bool canUse = play::True(Own(self, OWN_can_use));
    const frontend::Mouse m = frontend::Mouse_Read(self);
    Fn(self, FN_draw_set_colour, {16777215});
    Fn(self, FN_draw_set_halign, {1});
    Fn(self, FN_draw_set_font, {kBodyFont});
    if (al > 0.02) LinkButtons(self, m, h, al, canUse);
    frame.SetLine(1);
    if (canUse && frontend::Mouse_Pressed(self)) StartDrag(self, m, h);
    frame.SetLine(2);
    if (al > 0.02) {
        Column(self, w, h, al);
        BackButton(self, al, canUse);
    }
    Fn(self, FN_draw_set_colour, {-1});
    Fn(self, FN_draw_set_halign, {-1});
    Fn(self, FN_draw_set_font, {-1});
}
