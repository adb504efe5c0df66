// The two room notices: the photosensitivity warning (object 41), drawn below
// the instance's own icon, and the beta notice (object 42), centred in the
// room and hung from the top of the current view. Each picks its text once,
// at creation, from the current language; "#" in a text is a line break.
#include "bridge/Bridge_Units_Decl.h"
#include "frontend/Frontend_Glue.h"

using namespace bridge;
using play::Fn;

namespace {

constexpr double kFont = 2, kWhite = 16777215, kScale = 0.8;

constexpr const char* kWarning[] = {
    "-Advertencia de ataques epilepticos fotosensivos-##Este juego contiene cambios de colores rápidos, por favor "
    "juegue con una luz encendida y manténgase alejado de la pantalla.",
    "-Warning of photosensitive epileptic seizures-##This game contains quick color changes, please play with a light "
    "on and stay away from the screen.",
    "-Advertência de convulsões epilépticas fotossensíveis-##Este jogo contém mudanças rápidas de cor, por favor, "
    "jogue com uma luz acesa e fique longe da tela.",
};
constexpr const char* kBeta[] = {
    "-Juego en fase beta-##Este videojuego está todavía en desarrollo. Es posible que la versión que esté a punto de "
    "jugar sea muy inestable y algunas funciones y/o archivos del juego dejarán de funcionar en futuras versiones.##"
    "Lamentamos las molestias.",
    "-Game in beta-##This game is still in development. It is possible that the version that is about to play is very "
    "unstable and some features and/or game files will stop working in future versions.##We apologize for the "
    "inconvenience.",
    "-Game em beta-##Este jogo ainda está em desenvolvimento. É possível que a versão que está prestes a ser "
    "reproduzida seja muito instável e alguns recursos e/ou arquivos do jogo parem de funcionar em versões futuras.##"
    "Pedimos desculpas pelo inconveniente.",
};

// The text of the current language; with none of the three the variable
// stays unset.
void ChooseText(CInstance* self, OwnName v, const char* const (&texts)[3])
{
    const frontend::Language lang = frontend::CurrentLanguage();
    if (lang != frontend::kNoLanguage) play::SetOwnText(self, v, texts[lang]);
}

void StartText(CInstance* self)
{
    Fn(self, FN_draw_set_font, {kFont});
    Fn(self, FN_draw_set_halign, {1});
    Fn(self, FN_draw_set_colour, {kWhite});
}

void EndText(CInstance* self)
{
    Fn(self, FN_draw_set_colour, {-1});
    Fn(self, FN_draw_set_halign, {-1});
    Fn(self, FN_draw_set_font, {-1});
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_epilepsy_warning)
LX_GAMEPLAY_PRECREATE(obj_beta_text)

void lxs_Object_obj_epilepsy_warning_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_epilepsy_warning_Create_0");
    ChooseText(self, OWN_tx, kWarning);
}

void lxs_Object_obj_epilepsy_warning_Draw_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_epilepsy_warning_Draw_0");
    Fn(self, FN_draw_self, {});
    frame.SetLine(1);
    StartText(self);
    Temp text;
    frontend::Frontend_HashToNewline(self, Own_Ref(self, OWN_tx), &text.value);
    frontend::Frontend_TextWrapped(self, play::Var(self, VAR_x), play::Var(self, VAR_y) + 45, &text.value, -1,
                                   play::G(OWN_ideal_width), kScale);
    frame.SetLine(2);
    EndText(self);
}

void lxs_Object_obj_beta_text_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_beta_text_Create_0");
    ChooseText(self, OWN_txt, kBeta);
    frame.SetLine(1);
    play::SetVar(self, VAR_x, play::Var(self, VAR_room_width) / 2);
    play::SetVar(self, VAR_y, play::Var(self, VAR_room_height) / 2);
}

void lxs_Object_obj_beta_text_Draw_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_beta_text_Draw_0");
    StartText(self);
    frame.SetLine(1);
    Temp text;
    frontend::Frontend_HashToNewline(self, Own_Ref(self, OWN_txt), &text.value);
    const double top = play::G(OWN_y_camera) + frontend::Frontend_TextHeight(self, &text.value) / 2;
    frontend::Frontend_TextWrapped(self, play::Var(self, VAR_x), top, &text.value, -1, play::G(OWN_ideal_width),
                                   kScale);
    frame.SetLine(2);
    EndText(self);
}
