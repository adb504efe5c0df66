// The intro (object 44): the beta notice and the photosensitivity warning,
// each closed with "Continue", then a short scene whose phases the timeline
// tml_intro switches (the hero comes out of black, runs left, runs right and
// jumps; a picture shakes inside a growing circle), and last a white wipe
// before the next room. Everything is drawn and eased in the Draw GUI event,
// once per step.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bridge/Bridge_Units_Decl.h"
#include "frontend/Frontend_Glue.h"

using namespace bridge;
using play::Fn;
using play::Lerp;
using play::Own;
using play::SetOwn;

namespace {

constexpr double kRun = 6, kJump = 7, kFall = 8, kPicture = 83, kWarningIcon = 78;
constexpr double kFont = 2, kWhite = 16777215;
constexpr double kCrNone = -1, kCrDefault = 0;
constexpr double kSecondNoticeWait = 45;

// By language: the beta notice, then the photosensitivity warning.
constexpr const char* kNotices[3][2] = {
    {"-Juego en fase beta-\n\nEste videojuego está todavía en desarrollo. Es posible que la versión que esté a punto "
     "de jugar sea muy inestable y algunas funciones y/o archivos del juego dejarán de funcionar en futuras "
     "versiones.\n\nLamentamos las molestias.",
     "-Advertencia de ataques epilepticos fotosensivos-\n\nEste juego contiene cambios de colores rápidos, por favor "
     "juegue con una luz encendida y manténgase alejado de la pantalla."},
    {"-Game in beta-\n\nThis game is still in development. It is possible that the version that is about to play is "
     "very unstable and some features and/or game files will stop working in future versions.\n\nWe apologize for "
     "the inconvenience.",
     "-Warning of photosensitive epileptic seizures-\n\nThis game contains quick color changes, please play with a "
     "light on and stay away from the screen."},
    {"-Game em beta-\n\nEste jogo ainda está em desenvolvimento. É possível que a versão que está prestes a ser "
     "reproduzida seja muito instável e alguns recursos e/ou arquivos do jogo parem de funcionar em versões "
     "futuras.\n\nPedimos desculpas pelo inconveniente.",
     "-Advertência de convulsões epilépticas fotossensíveis-\n\nEste jogo contém mudanças rápidas de cor, por favor, "
     "jogue com uma luz acesa e fique longe da tela."},
};

struct Gui {
    double w, h, cx, cy;
    frontend::Mouse mouse;
};

double Event(CInstance* self) { return Own(self, OWN_event); }
bool TimelineRunning(CInstance* self) { return play::True(play::Var(self, VAR_timeline_running)); }

void EaseNotices(CInstance* self)
{
    const double event = Event(self);
    const double first = play::OwnElement(self, OWN_ad_al, 0), second = play::OwnElement(self, OWN_ad_al, 1);
    play::SetOwnElement(self, OWN_ad_al, 0, Lerp(first, play::Same(event, -2) ? 1 : 0, 0.05));
    play::SetOwnElement(self, OWN_ad_al, 1, Lerp(second, play::Same(event, -1) ? 1 : 0, 0.05));
}

void BlackCover(CInstance* self, const Gui& g)
{
    Fn(self, FN_draw_set_alpha, {Own(self, OWN_al)});
    Fn(self, FN_draw_rectangle_color, {0, 0, g.w, g.h, 0, 0, 0, 0, 0});
    Fn(self, FN_draw_set_alpha, {1});
}

void DrawHero(CInstance* self, const Gui& g, double sprite)
{
    const double sz = Own(self, OWN_sz);
    Fn(self, FN_draw_sprite_ext, {sprite, std::trunc(Own(self, OWN_frame)), g.cx + Own(self, OWN_xs),
                                  g.cy + Own(self, OWN_ys), sz, sz, 0, -1, 1});
}

void AddOwn(CInstance* self, OwnName v, double d) { SetOwn(self, v, Own(self, v) + d); }

void RunLeft(CInstance* self)
{
    const double lx = Own(self, OWN_lx);
    SetOwn(self, OWN_lx, lx + Fn(self, FN_sin, {Fn(self, FN_degtorad, {250 - lx})}) * 2);
    SetOwn(self, OWN_xs, Own(self, OWN_lx) * 2);
    SetOwn(self, OWN_ys, Lerp(Own(self, OWN_ys), 20, 0.05));
    SetOwn(self, OWN_sz, Lerp(Own(self, OWN_sz), 1, 0.1));
    AddOwn(self, OWN_frame, 0.4);
}

void RunRight(CInstance* self)
{
    SetOwn(self, OWN_lx, Lerp(Own(self, OWN_lx), 4, 0.1));
    SetOwn(self, OWN_sz, Lerp(Own(self, OWN_sz), 1, 0.1));
    AddOwn(self, OWN_xs, Own(self, OWN_lx));
    AddOwn(self, OWN_frame, 0.4);
}

// The jump: rising frames, one apex step drawn with subimage -1, then the
// falling frames.
void Jump(CInstance* self, const Gui& g)
{
    AddOwn(self, OWN_xs, 4);
    AddOwn(self, OWN_yspeed, 0.5);
    AddOwn(self, OWN_ys, Own(self, OWN_yspeed));
    const double speed = Own(self, OWN_yspeed);
    double sprite = kFall;
    if (speed < 0) {
        SetOwn(self, OWN_frame, std::min(Own(self, OWN_frame) + 0.2, 2.0));
        sprite = kJump;
    } else if (speed > -0.1 && speed < 0.1) {
        SetOwn(self, OWN_frame, 0);
        sprite = kJump;
    } else {
        SetOwn(self, OWN_frame, std::min(Own(self, OWN_frame) + 0.5, 4.0));
    }
    Fn(self, FN_draw_sprite, {sprite, std::trunc(Own(self, OWN_frame) - 1) + 0.0, g.cx + Own(self, OWN_xs),
                              g.cy + Own(self, OWN_ys)});
}

// choose(-1, 1) * random(5), the sign drawn first.
double ShakeOffset(CInstance* self)
{
    const double sign = Fn(self, FN_choose, {-1, 1});
    return sign * Fn(self, FN_random, {5});
}

void PictureAndCircle(CInstance* self, const Gui& g)
{
    if (play::True(Own(self, OWN_shake))) {
        SetOwn(self, OWN_sx, ShakeOffset(self));
        SetOwn(self, OWN_sy, ShakeOffset(self));
    } else {
        SetOwn(self, OWN_sx, 0);
        SetOwn(self, OWN_sy, 0);
    }
    const double x = g.w / 2 + Own(self, OWN_sx), y = g.h / 2 + Own(self, OWN_sy);
    Fn(self, FN_draw_sprite_ext, {kPicture, 0, x, y, 0.4, 0.4, 0, -1, 1});
    AddOwn(self, OWN_r, 20);
    Fn(self, FN_draw_set_alpha, {1 - Own(self, OWN_r) / 2500});
    Fn(self, FN_draw_set_circle_precision, {44});
    Fn(self, FN_draw_circle, {x, y, Own(self, OWN_r), 0});
    Fn(self, FN_draw_set_alpha, {1});
}

void Phase(CInstance* self, const Gui& g)
{
    const double event = Event(self);
    if (play::Same(event, 0)) {
        AddOwn(self, OWN_frame, 0.4);
        DrawHero(self, g, kRun);
        BlackCover(self, g);
    } else if (play::Same(event, 1)) {
        RunLeft(self);
        DrawHero(self, g, kRun);
    } else if (play::Same(event, 2)) {
        RunRight(self);
        DrawHero(self, g, kRun);
    } else if (play::Same(event, 3)) {
        Jump(self, g);
    } else if (play::Same(event, 4)) {
        PictureAndCircle(self, g);
    }
}

// The system cursor: hidden during the scene, the arrow during the notices,
// set only when it differs.
void SystemCursor(CInstance* self)
{
    const double wanted = Event(self) >= 0 ? kCrNone : kCrDefault;
    if (!play::Same(Fn(self, FN_window_get_cursor, {}), wanted)) Fn(self, FN_window_set_cursor, {wanted});
}

struct Notice {
    int32_t index;   // in ad_al and txt
    double textY;
    double liveWhile;  // the event value in which its button acts
};

void Continue(CInstance* self, const Notice& n)
{
    if (n.index == 0) return SetOwn(self, OWN_event, -1);
    SetOwn(self, OWN_event, -3);
    play::SetAlarm(self, 1, kSecondNoticeWait);
}

// The notice slides down from half a screen above as it fades in; its
// button's hit rectangle stays at the bottom of the GUI.
void DrawNotice(CInstance* self, const Gui& g, const Notice& n)
{
    const double opacity = play::OwnElement(self, OWN_ad_al, n.index);
    const double yy = -g.h / 2 + (g.h / 2) * opacity;
    if (n.index == 1) Fn(self, FN_draw_sprite_ext, {kWarningIcon, 0, g.cx, 50 + yy, 1, 1, 0, -1, opacity});
    Temp text;
    RValue_GetArrayElement(&text.value, Own_Ref(self, OWN_txt), n.index);
    frontend::Frontend_TextWrapped(self, g.cx, n.textY + yy, &text.value, -1, g.w - 20, 0.8);
    const bool live = play::Same(Event(self), n.liveWhile);
    const frontend::Mouse& m = g.mouse;
    double grey = 100;
    if (live && frontend::Frontend_Inside(m.x, m.y, g.w / 2 - 150, g.h - 30, g.w / 2 + 150, g.h - 10)) {
        grey = m.held ? 200 : 150;
        if (m.released) Continue(self, n);
    }
    Fn(self, FN_draw_set_colour, {Fn(self, FN_make_color_hsv, {0, 0, grey})});
    Fn(self, FN_draw_rectangle, {g.w / 2 - 150, g.h - 30 + yy, g.w / 2 + 150, g.h - 10 + yy, 0});
    Fn(self, FN_draw_set_valign, {1});
    Fn(self, FN_draw_set_colour, {kWhite});
    Temp label("Continue");
    frontend::Frontend_Text(self, g.w / 2, g.h - 17 + yy, &label.value);
}

void Notices(CInstance* self, const Gui& g)
{
    Fn(self, FN_draw_set_font, {kFont});
    Fn(self, FN_draw_set_valign, {0});
    Fn(self, FN_draw_set_halign, {1});
    const double first = play::OwnElement(self, OWN_ad_al, 0);
    Fn(self, FN_draw_set_alpha, {first});
    if (first > 0) DrawNotice(self, g, {0, 15, -2});
    Fn(self, FN_draw_set_valign, {0});
    const double second = play::OwnElement(self, OWN_ad_al, 1);
    Fn(self, FN_draw_set_alpha, {second});
    if (second > 0) DrawNotice(self, g, {1, 100, -1});
    Fn(self, FN_draw_set_alpha, {1});
    Fn(self, FN_draw_set_valign, {-1});
    Fn(self, FN_draw_set_halign, {-1});
    Fn(self, FN_draw_set_font, {-1});
    Fn(self, FN_draw_set_colour, {-1});
}

void Wipe(CInstance* self, const Gui& g)
{
    SetOwn(self, OWN_xp1, Lerp(Own(self, OWN_xp1), g.w + 5, 0.2));
    SetOwn(self, OWN_xp2, Lerp(Own(self, OWN_xp2), -6, 0.2));
    Fn(self, FN_draw_set_colour, {kWhite});
    Fn(self, FN_draw_rectangle, {-1, 0, Own(self, OWN_xp1), g.h / 2, 0});
    Fn(self, FN_draw_rectangle, {g.w, g.h / 2, Own(self, OWN_xp2), g.h, 0});
}

void SetTexts(CInstance* self)
{
    // Any other language value shows the English notices.
    frontend::Language lang = frontend::CurrentLanguage();
    if (lang == frontend::kNoLanguage) lang = frontend::kEnglish;
    Temp texts;
    for (int32_t i = 0; i < 2; ++i) {
        Temp t(kNotices[lang][i]);
        RValue_SetArrayElement(&texts.value, &t.value, i);
    }
    Own_Set(self, OWN_txt, &texts.value);
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_intro)

void lxs_Object_obj_intro_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_intro_Create_0");
    const struct {
        OwnName v;
        double d;
    } start[] = {{OWN_yspeed, 0}, {OWN_xs, 0},  {OWN_ys, 0},  {OWN_frame, 0}, {OWN_lx, 0},
                 {OWN_sz, 1.5},   {OWN_r, 0},   {OWN_al, 1},  {OWN_xp1, -1},  {OWN_xp2, play::G(OWN_ideal_width) + 1},
                 {OWN_event, -2}, {OWN_end_intro, 0}, {OWN_shake, 1}, {OWN_sx, 0}, {OWN_sy, 0}};
    for (const auto& s : start) SetOwn(self, s.v, s.d);
    frame.SetLine(1);
    play::SetVar(self, VAR_timeline_index, 0);
    play::SetVar(self, VAR_timeline_loop, 0);
    play::SetVar(self, VAR_timeline_running, 0);
    frame.SetLine(2);
    SetTexts(self);
    play::SetOwnPair(self, OWN_ad_al, 0, 0);
    frame.SetLine(3);
    Fn(self, FN_window_set_cursor, {kCrDefault});
}

void lxs_Object_obj_intro_Alarm_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_intro_Alarm_0");
    Fn(self, FN_room_goto_next, {});
}

void lxs_Object_obj_intro_Alarm_1(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_intro_Alarm_1");
    SetOwn(self, OWN_event, 0);
    play::SetVar(self, VAR_timeline_running, 1);
}

void lxs_Object_obj_intro_Draw_64(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_intro_Draw_64");
    const double w = play::G(OWN_ideal_width), h = play::G(OWN_ideal_height);
    const Gui g{w, h, w / 2, h / 2, frontend::Mouse_Read(self)};
    EaseNotices(self);
    if (Event(self) >= 0 && TimelineRunning(self)) SetOwn(self, OWN_al, Lerp(Own(self, OWN_al), 0, 0.1));
    frame.SetLine(1);
    Phase(self, g);
    SystemCursor(self);
    frame.SetLine(2);
    if (TimelineRunning(self)) BlackCover(self, g);
    Notices(self, g);
    frame.SetLine(3);
    if (play::True(Own(self, OWN_end_intro))) Wipe(self, g);
}
