// The editor's pause menu: a translucent panel that slides in from the left
// with Continue, Save and exit, and Exit. Save and exit checks for a player
// and an exit and hands the save to the Step, or puts the reason on the
// message line; Exit leaves without saving 0.6 seconds later. Once a leave
// has begun the buttons are inert, so no save starts that the room change
// would cut short. Escape opens and closes the menu when nothing else holds
// the editor, but not in the step in which it closed a sheet.
#include "editor/Editor_Interface.h"

using namespace bridge;
using play::Fn;
using play::Lerp;
using play::Own;
using play::OwnElement;
using play::SetOwn;
using play::SetOwnElement;
using play::True;

namespace editor {
namespace {

// The text controller fills the text table one step after the game starts;
// an editor drawn in the game's first frame has no labels to show yet.
bool TextTableFilled()
{
    Temp texts;
    Global_Get(OWN_text, &texts.value);
    return texts.value.Kind() == VALUE_ARRAY;
}

constexpr double kLabelGrey = 0x898989;
constexpr int32_t kTextContinue = 35;

// Spanish (also for a language none of the three), English, Portuguese.
const char* const kSaving[3] = {"Preparando para guardar...", "Preparing to save...", "Preparando para salvar..."};
const char* const kNoPlayer[3] = {"Necesitas un jugador para guardar", "You need a player to save",
                                  "Você precisa de um jogador para salvar"};
const char* const kNoDoor[3] = {"Necesitas una puerta final para guardar", "You need a final door to save",
                                "Você precisa de uma porta final para salvar"};

const char* InLanguage(const char* const texts[3])
{
    const frontend::Language l = frontend::CurrentLanguage();
    return texts[l == frontend::kNoLanguage ? frontend::kSpanish : l];
}

void EasePos(CInstance* self, int32_t i, double target, double rate)
{
    SetOwnElement(self, OWN_pxpos, i, Lerp(OwnElement(self, OWN_pxpos, i), target, rate));
}

void SaveAndExit(CInstance* self)
{
    const double players = Own(self, OWN_player_nmb), exits = Own(self, OWN_end_nmb);
    if (players > 0 && exits > 0) {
        SetOwn(self, OWN_start_opt, 0);
        play::SetOwnText(self, OWN_tt, InLanguage(kSaving));
        SetOwnElement(self, OWN_timer, 3, 15);
        SetOwn(self, OWN_save_exit, 1);
        SetOwn(self, OWN_saving, 1);
    } else if (play::Same(players, 0)) {
        play::SetOwnText(self, OWN_tt, InLanguage(kNoPlayer));
        SetOwnElement(self, OWN_timer, 2, 180);
    } else if (play::Same(exits, 0)) {
        play::SetOwnText(self, OWN_tt, InLanguage(kNoDoor));
        SetOwnElement(self, OWN_timer, 2, 180);
    }
    SetOwn(self, OWN_pause_editor, 0);
}

void Act(CInstance* self, int32_t k)
{
    if (True(play::G(OWN_move_to_room))) return;
    if (k == 0) {
        SetOwn(self, OWN_pause_editor, 0);
    } else if (k == 1) {
        SaveAndExit(self);
    } else {
        play::SetG(OWN_move_to_room, 1);
        SetOwn(self, OWN_save_exit, 1);
        SetOwnElement(self, OWN_timer, 2, play::Var(self, VAR_room_speed) * 0.6);
    }
}

void Slide(CInstance* self, const GuiFrame& f)
{
    if (!True(Own(self, OWN_pause_editor))) {
        EasePos(self, 0, -162, 0.2);
        for (int32_t k = 0; k < 3; ++k) EasePos(self, k + 1, -225, 0.2 - 0.05 * k);
        return;
    }
    EasePos(self, 0, 0, 0.2);
    for (int32_t k = 0; k < 3; ++k) {
        if (!Gui_Inside(self, f.mx, f.my, 0, 10 + 50 * k, 204, 50 + 50 * k)) {
            EasePos(self, k + 1, -20 - 20 * k, 0.2 - 0.05 * k);
            continue;
        }
        EasePos(self, k + 1, Left_Held(self) ? -5 - 20 * k : -20 - 20 * k, 0.2);
        if (Left_Released(self)) Act(self, k);
    }
}

void PauseKey(CInstance* self)
{
    if (!True(Fn(self, FN_keyboard_check_pressed, {kVkEscape}))) return;
    const bool free = !True(Own(self, OWN_settings)) && !True(Own(self, OWN_help)) &&
                      play::Same(Own(self, OWN_time_to_wait), 2) && !True(Own(self, OWN_open_menu)) &&
                      !True(Own(self, OWN_saving)) && True(Own(self, OWN_loaded)) &&
                      !True(Own(self, OWN_sheet_was_open));
    if (free) SetOwn(self, OWN_pause_editor, True(Own(self, OWN_pause_editor)) ? 0 : 1);
}

// A label drawn from x to the right at scale s, and its glyphs, end before
// x + s * (width + height): no glyph reaches past its advance by a line's
// height. Wholly left of the window it shows nothing, and laying it out is
// most of the menu's cost while the menu rests hidden at the left edge.
bool LabelShows(CInstance* self, double x, RValue* label, double s, double left)
{
    if (!(x < left)) return true;
    const double w = frontend::Frontend_TextWidth(self, label), h = frontend::Frontend_TextHeight(self, label);
    return !(x + s * (w + h) < left);
}

void Draw(CInstance* self)
{
    const double tall = Fn(self, FN_display_get_height, {}) / play::G(OWN_ideal_height);
    const double x = OwnElement(self, OWN_pxpos, 0);
    for (double dx : {0.0, -20.0, -40.0})
        Fn(self, FN_draw_sprite_ext, {kSprStrip, 0, x + dx, 0, 1, tall, 0, kWhite, 0.3});
    for (int32_t k = 0; k < 3; ++k)
        Fn(self, FN_draw_sprite, {kSprMenuButton, 0, OwnElement(self, OWN_pxpos, k + 1), 10.0 + 50 * k});
    Draw_Colour(self, kLabelGrey);
    Draw_Align(self, 0, 1);
    Draw_Font(self, kFontButton);
    const double scales[3] = {1.2, 0.8, 1}, dx[3] = {25, 45, 65}, y[3] = {40, 85, 140};
    const double left = Gui_WindowLeft();
    for (int32_t k = 0; k < 3 && TextTableFilled(); ++k) {
        Temp label;
        frontend::Frontend_UiText(kTextContinue + k, &label.value);
        const double lx = OwnElement(self, OWN_pxpos, k + 1) + dx[k];
        if (LabelShows(self, lx, &label.value, scales[k], left))
            frontend::Frontend_TextScaled(self, lx, y[k], &label.value, scales[k], scales[k], 0);
    }
    Draw_Font(self, -1);
}

}  // namespace

void Pause_Run(CInstance* self, const GuiFrame& f)
{
    Slide(self, f);
    PauseKey(self);
    Draw(self);
}

}  // namespace editor
