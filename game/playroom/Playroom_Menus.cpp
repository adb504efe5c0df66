// The two modal panels of the controller's Draw GUI event, input and drawing
// together: the pause menu (its toggle, the backdrop and three buttons that
// slide in, continue, restart by killing the hero, leave) or, in a test run,
// the stop controls; and the level-complete panel that springs open after a
// win with its leave and replay buttons.
#include "playroom/Playroom_Camera.h"

using namespace bridge;
using namespace play;
using namespace room;

namespace {

constexpr double kWhite = 0xFFFFFF, kLabelGrey = 0x898989;
constexpr double kBackdrop = 65, kMenuButton = 99, kPanelButtons = 88;
constexpr double kEscape = 27, kGpStart = 32778;
constexpr int kTextContinue = 35, kTextExit = 37, kTextRestart = 46, kTextWon = 47;

double Button(CInstance* self, int i) { return OwnElement(self, OWN_xposb, i); }
void EaseButton(CInstance* self, int i, double target, double rate)
{
    SetOwnElement(self, OWN_xposb, i, Lerp(Button(self, i), target, rate));
}

void LeaveAfter(CInstance* self, int alarm)
{
    SetOwn(self, OWN_exit_game, 1);
    SetAlarm(self, alarm, RoomSpeed(self) * 0.4);
}

void Act(CInstance* self, int i)
{
    if (i == 0) {
        SetG(OWN_pause, 0);
    } else if (i == 1) {
        SetG(OWN_pause, 0);
        SetG(OWN_kill, 1);
    } else {
        LeaveAfter(self, 3);
    }
}

void OpenMenu(CInstance* self, double px, double py)
{
    SetOwn(self, OWN_alph, Lerp(Own(self, OWN_alph), 0.8, 0.2));
    SetOwn(self, OWN_xpos, Lerp(Own(self, OWN_xpos), 0, 0.2));
    for (int i = 0; i < 3; ++i) {
        if (!InGui(self, px, py, 0, 10 + 50 * i, 204, 50 + 50 * i)) {
            EaseButton(self, i, -20 - 20 * i, 0.2 - 0.05 * i);
            continue;
        }
        EaseButton(self, i, LeftHeld(self) ? -5 - 15 * i : -20 - 20 * i, 0.2);
        if (LeftReleased(self) && !True(Own(self, OWN_exit_game))) Act(self, i);
    }
}

void ClosedMenu(CInstance* self)
{
    SetOwn(self, OWN_alph, Lerp(Own(self, OWN_alph), 0, 0.2));
    SetOwn(self, OWN_xpos, Lerp(Own(self, OWN_xpos), -161, 0.2));
    for (int i = 0; i < 3; ++i) EaseButton(self, i, -224, 0.2 - 0.05 * i);
}

// Escape or the gamepad's Start while alive, or the corner button while
// playing; nothing once a leave or restart is under way.
void Toggle(CInstance* self, double px, double py)
{
    const bool alive = !True(G(OWN_IsDead));
    const bool fire = (True(Fn(self, FN_keyboard_check_pressed, {kEscape})) && alive) ||
                      (True(Fn(self, FN_gamepad_button_check_pressed, {G(OWN_device), kGpStart})) && alive) ||
                      (InGui(self, px, py, 5, 5, 38, 38) && !True(G(OWN_pause)) && LeftReleased(self));
    if (fire && !True(Own(self, OWN_exit_game))) SetG(OWN_pause, Same(G(OWN_pause), 1) ? 0 : 1);
}

std::string TextEntry(CInstance* self, int entry)
{
    Temp t;
    Global_GetElement(OWN_text, entry, &t.value);
    return Str(self, &t.value);
}

void DrawMenu(CInstance* self)
{
    Alpha(self, Own(self, OWN_alph));
    const double tall = Fn(self, FN_display_get_height, {}) / IdealHeight();
    for (double dx : {0.0, -20.0, -40.0})
        Fn(self, FN_draw_sprite_ext, {kBackdrop, 0, Own(self, OWN_xpos) + dx, 0, 1, tall, 0, -1, 0.3});
    Alpha(self, 1);
    for (int i = 0; i < 3; ++i) Fn(self, FN_draw_sprite_ext, {kMenuButton, 0, Button(self, i), 10.0 + 50 * i, 1, 1, 0, -1, 1});
    Colour(self, kLabelGrey);
    Align(self, 0, 1);
    Font(self, 0);
    Text(self, Button(self, 0) + 25, 40, TextEntry(self, kTextContinue), 1.2);
    Text(self, Button(self, 1) + 45, 90, TextEntry(self, kTextRestart), 1.2);
    Text(self, Button(self, 2) + 65, 140, TextEntry(self, kTextExit), 1.2);
    Align(self, -1, -1);
    Font(self, -1);
    Alpha(self, 1);
}

// A test run has no menu: the stop button and Escape kill the hero.
void StopControls(CInstance* self)
{
    double px = 0, py = 0;
    Pointer(self, px, py);
    if (InGui(self, px, py, 0, 0, 38, 38) && LeftReleased(self)) SetG(OWN_kill, 1);
    if (True(Fn(self, FN_keyboard_check_pressed, {kEscape}))) SetG(OWN_kill, 1);
}

// One of the panel's buttons: drawn, then grown while pressed; a release
// over it arms `alarm`.
void PanelButton(CInstance* self, int b, double frame, double side, int alarm)
{
    const double sz = Own(self, OWN_sz), cw = Own(self, OWN_cw), ch = Own(self, OWN_ch);
    const double scale = sz * OwnElement(self, OWN_bz, b);
    Fn(self, FN_draw_sprite_ext, {kPanelButtons, frame, cw + side * 80 * sz, ch + 60 * sz, scale, scale, 0, -1, 1});
    const double x1 = side > 0 ? cw + 48 * sz : cw - 112 * sz, x2 = side > 0 ? cw + 112 * sz : cw - 48 * sz;
    double px = 0, py = 0;
    Pointer(self, px, py);
    if (!InGui(self, px, py, x1, ch + 28 * sz, x2, ch + 92 * sz)) {
        SetOwnElement(self, OWN_bz, b, Lerp(OwnElement(self, OWN_bz, b), 1, 0.3));
        return;
    }
    SetOwnElement(self, OWN_bz, b, Lerp(OwnElement(self, OWN_bz, b), LeftHeld(self) ? 1.2 : 1, 0.3));
    if (LeftReleased(self)) LeaveAfter(self, alarm);
}

void Spring(CInstance* self)
{
    SetOwn(self, OWN_desp, 1 - Own(self, OWN_sz));
    SetOwn(self, OWN_sp, Own(self, OWN_sp) + 0.05 * Own(self, OWN_desp) - 0.19 * Own(self, OWN_sp));
    SetOwn(self, OWN_sz, Own(self, OWN_sz) + Own(self, OWN_sp));
}

void PanelBox(CInstance* self)
{
    const double sz = Own(self, OWN_sz), cw = Own(self, OWN_cw), ch = Own(self, OWN_ch);
    Colour(self, 0);
    Alpha(self, Own(self, OWN_alph));
    Rect(self, 0, 0, IdealWidth(), IdealHeight());
    Alpha(self, 1);
    Colour(self, kWhite);
    Rect(self, cw - 150 * sz, ch - 60 * sz, cw + 150 * sz, ch + 60 * sz);
    Colour(self, 0);
    Rect(self, cw - 145 * sz, ch - 55 * sz, cw + 145 * sz, ch + 55 * sz);
}

}  // namespace

namespace room {

void Hud_PauseMenu(CInstance* self, double px, double py)
{
    if (Own(self, OWN_tpause) < 10 || !True(G(OWN_lvl_start))) return;
    if (InEditor(self)) {
        StopControls(self);
        return;
    }
    if (True(G(OWN_pause)) && !True(G(OWN_won))) OpenMenu(self, px, py);
    else ClosedMenu(self);
    Toggle(self, px, py);
    DrawMenu(self);
}

void Hud_CompletePanel(CInstance* self)
{
    if (!True(G(OWN_won)) || InEditor(self)) return;
    Spring(self);
    PanelBox(self);
    PanelButton(self, 0, 6, 1, 3);
    PanelButton(self, 1, 7, -1, 4);
    const double sz = Own(self, OWN_sz);
    Font(self, 2);
    Align(self, 1, 1);
    Colour(self, kWhite);
    Text(self, Own(self, OWN_cw), Own(self, OWN_ch), TextEntry(self, kTextWon), sz);
    Font(self, -1);
    Align(self, -1, -1);
    Colour(self, -1);
}

}  // namespace room
