// What covers the level editor and what the covers switch off: the cover
// flag taken early in the step, the help and settings sheets (a damped
// spring to the centre while open, an ease off to a side when closed), the
// two global gates of editing and placement, the dark layer's alpha and the
// first-use intro's fade.
#include "editor/Editor_Glue.h"

using namespace bridge;
using play::G;
using play::Lerp;
using play::Own;
using play::OwnElement;
using play::SetG;
using play::SetOwn;
using play::SetOwnElement;
using play::True;

namespace editor {

namespace {

constexpr double kEscape = 27;

bool Covered(CInstance* self)
{
    for (OwnName v : {OWN_pause_editor, OWN_settings, OWN_help, OWN_test, OWN_saving})
        if (True(Own(self, v))) return true;
    if (play::Same(Own(self, OWN_init_effect), 0)) return true;
    return play::Same(Own(self, OWN_loaded), 0);
}

// An open sheet springs toward its rest; Escape closes it to a side chosen
// afresh.
void OpenSheet(CInstance* self, OwnName flag, int32_t k, bool escape)
{
    SetOwnElement(self, OWN_desp, k, OwnElement(self, OWN_xdest, k) - OwnElement(self, OWN_xda, k));
    const double speed = OwnElement(self, OWN_sp, k);
    SetOwnElement(self, OWN_sp, k, speed + 0.05 * OwnElement(self, OWN_desp, k) - 0.19 * speed);
    SetOwnElement(self, OWN_xda, k, OwnElement(self, OWN_xda, k) + OwnElement(self, OWN_sp, k));
    if (!escape) return;
    SetOwn(self, flag, 0);
    play::Fn(self, FN_randomize, {});
    const double w = G(OWN_ideal_width);
    SetOwnElement(self, OWN_xdest, k, play::Choose(self, {-w, w}));
    SetOwnElement(self, OWN_sp, k, 0);
    SetOwnElement(self, OWN_desp, k, 0);
}

// A closed sheet eases to the side it was closed to, a GUI width off centre.
void ClosedSheet(CInstance* self, int32_t k)
{
    const double w = G(OWN_ideal_width);
    const double target = OwnElement(self, OWN_xdest, k) < 0 ? -w : w;
    SetOwnElement(self, OWN_xda, k, Lerp(OwnElement(self, OWN_xda, k), target, 0.3));
}

void Sheets(CInstance* self)
{
    const bool escape = True(play::Fn(self, FN_keyboard_check_pressed, {kEscape}));
    const OwnName flags[] = {OWN_help, OWN_settings};
    for (int32_t k = 0; k < 2; ++k) {
        if (play::Same(Own(self, flags[k]), 1))
            OpenSheet(self, flags[k], k, escape);
        else
            ClosedSheet(self, k);
    }
}

void Covers(CInstance* self)
{
    SetG(OWN_can_place, 1);
    SetG(OWN_can_create, 1);
    if (True(Own(self, OWN_cvg1))) {
        SetG(OWN_can_place, 0);
        SetG(OWN_can_create, 0);
        SetOwn(self, OWN_gui_al, Lerp(Own(self, OWN_gui_al), 0.7, 0.1));
        SetOwn(self, OWN_selector, 0);
    } else if (True(Own(self, OWN_cvg2))) {
        SetG(OWN_can_place, 0);
    }
}

void IntroFade(CInstance* self)
{
    if (play::Same(Own(self, OWN_init_effect), 1)) {
        if (Own(self, OWN_init_al) < 0.1) SetOwn(self, OWN_init_editor, 1);
        SetOwn(self, OWN_init_al, Lerp(Own(self, OWN_init_al), 0, 0.1));
    } else {
        SetOwn(self, OWN_init_al, Lerp(Own(self, OWN_init_al), 0.7, 0.1));
    }
}

}  // namespace

void EditorStage_CoverFlag(CInstance* self, EditorStep&) { SetOwn(self, OWN_cvg1, Covered(self) ? 1 : 0); }

void EditorStage_PanelsAndCovers(CInstance* self, EditorStep&)
{
    Sheets(self);
    Covers(self);
    IntroFade(self);
    if (!True(Own(self, OWN_cvg1))) SetOwn(self, OWN_gui_al, Lerp(Own(self, OWN_gui_al), 0, 0.1));
}

}  // namespace editor
