// The support notice (object 54): a text asking players to support the
// developer, a wide button that opens the support page, and the back button,
// whose release waits 36 steps (alarm 0) before the game goes to room 3.
// The texts are fixed when the notice is made.
#include <algorithm>

#include "bridge/Bridge_Units_Decl.h"
#include "frontend/Frontend_Glue.h"
#include "frontend/Frontend_Links.h"

using namespace bridge;
using play::Fn;

namespace {

constexpr double kFont = 2, kMenuRoom = 3;
constexpr double kIdle = 0x404040, kHover = 0x808080, kWhite = 0xFFFFFF;

// Fourteen lines joined by CR LF; lines 2, 9 and 13 are empty and every other
// line from the third on opens with two tabs.
#define LX_T "\t\t"
#define LX_NL "\r\n"
constexpr const char* kNotice[] = {
    "¡Glimmo necesita tu ayuda!" LX_NL LX_NL
    LX_T "¡Tazzlewick está trabajando en un servidor de pago para el juego," LX_NL
    LX_T "para dejar el alojamiento web gratuito que usamos ahora y" LX_NL
    LX_T "tener más libertad para Glimmo! Además de buscar" LX_NL
    LX_T "comprar Ludaxis Kestra 2 para evitar problemas" LX_NL
    LX_T "legales con TrevantGames. Sin embargo, todo esto requiere" LX_NL
    LX_T "de un gasto y por eso pedimos tu ayuda." LX_NL LX_NL
    LX_T "Al donar en nuestra página de Patreon, ¡estarás ayudando" LX_NL
    LX_T "a Tazzlewick para poder mejorar tanto Glimmo como" LX_NL
    LX_T "otros de sus proyectos futuros!" LX_NL LX_NL
    LX_T "¡Por favor, ayúdanos a mejorar Glimmo!",
    "Glimmo needs your help!" LX_NL LX_NL
    LX_T "Tazzlewick is working on a paid server for the game," LX_NL
    LX_T "so as to leave the free web hosting we use now and" LX_NL
    LX_T "to have more freedom for Glimmo! In addition to searching" LX_NL
    LX_T "buy Ludaxis Kestra 2 to avoid legal problems" LX_NL
    LX_T "with TrevantGames. However, all this requires" LX_NL
    LX_T "of an expense and that's why we ask for your help." LX_NL LX_NL
    LX_T "By donating on our Patreon page, you will be helping" LX_NL
    LX_T "to Tazzlewick to improve both Glimmo and" LX_NL
    LX_T "others of his future projects!" LX_NL LX_NL
    LX_T "Please help us improve Glimmo!",
    "Glimmo precisa de sua ajuda!" LX_NL LX_NL
    LX_T "Tazzlewick está trabalhando em um servidor pago para o jogo," LX_NL
    LX_T "para deixar a hospedagem web gratuita que usamos agora e" LX_NL
    LX_T "ter mais liberdade para o Glimmo! Além de pesquisar" LX_NL
    LX_T "compre o Ludaxis Kestra 2 para evitar problemas legais" LX_NL
    LX_T "com TrevantGames. No entanto, tudo isso requer" LX_NL
    LX_T "de uma despesa e é por isso que pedimos sua ajuda." LX_NL LX_NL
    LX_T "Ao doar na nossa página do Patreon, você estará ajudando" LX_NL
    LX_T "para Tazzlewick para melhorar o Glimmo e" LX_NL
    LX_T "outros de seus futuros projetos!" LX_NL LX_NL
    LX_T "Por favor, ajude-nos a melhorar o Glimmo!",
};
#undef LX_NL
#undef LX_T
constexpr const char* kCaption[] = {"Ir a Patreon", "Go to Patreon", "Vá para Patreon"};

void OpenSupportPage(CInstance* self)
{
    Temp r, url(frontend::Link_Address(frontend::Link::Support)), target("_blank");
    Call(self, self, FN_url_open_ext, &r.value, &url, &target);
}

// The page button: a bar over the whole width at the bottom.
void PageButton(CInstance* self, const frontend::Mouse& m, double w, double h)
{
    const bool inside = frontend::Frontend_Inside(m.x, m.y, 5, h - 25, w - 5, h - 5);
    if (inside && m.released) OpenSupportPage(self);
    Fn(self, FN_draw_set_colour, {inside ? kHover : kIdle});
    Fn(self, FN_draw_rectangle, {5, h - 25, w - 5, h - 5, 0});
    Fn(self, FN_draw_set_colour, {kWhite});
    frontend::Frontend_Text(self, w / 2, h - 15, Own_Ref(self, OWN_btn_txt));
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_patreon)

void lxs_Object_obj_patreon_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_patreon_Create_0");
    const frontend::Language lang = frontend::CurrentLanguage();
    if (lang == frontend::kNoLanguage) {
        play::SetOwnText(self, OWN_txt, "ERROR_PATREONTXT");
        play::SetOwnText(self, OWN_btn_txt, "ERROR_PATREONBTNTXT");
        return;
    }
    play::SetOwnText(self, OWN_txt, kNotice[lang]);
    play::SetOwnText(self, OWN_btn_txt, kCaption[lang]);
}

void lxs_Object_obj_patreon_Draw_64(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_patreon_Draw_64");
    const double w = play::G(OWN_ideal_width), h = play::G(OWN_ideal_height);
    const frontend::Mouse m = frontend::Mouse_Read(self);
    Fn(self, FN_draw_set_font, {kFont});
    Fn(self, FN_draw_set_halign, {1});
    Fn(self, FN_draw_set_valign, {0});
    frame.SetLine(1);
    RValue* txt = Own_Ref(self, OWN_txt);
    const double side = std::min(frontend::Frontend_TextWidth(self, txt), frontend::Frontend_TextHeight(self, txt));
    // Never enlarged; a text without size is drawn at its own size.
    const double scale = side > 0 ? play::Clamp(std::min(w - 50, h - 40) / side, 0, 1) : 1;
    frontend::Frontend_TextScaled(self, w / 2, 10, txt, scale, scale, 0);
    frame.SetLine(2);
    Fn(self, FN_draw_set_halign, {1});
    Fn(self, FN_draw_set_valign, {1});
    PageButton(self, m, w, h);
    frame.SetLine(3);
    Temp r;
    lxs_Script_scr_button_back(self, self, &r.value, 0, nullptr);
}

void lxs_Object_obj_patreon_Alarm_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_patreon_Alarm_0");
    Fn(self, FN_room_goto, {kMenuRoom});
}
