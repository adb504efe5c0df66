// The editor's Draw GUI event and its first stretch: the position and frame
// rate readouts, the object selector bar's frame, tab and rendered cells, the
// toolbar (seven buttons that open the pause menu and the sheets or start a
// save or a test run), the zoom slider, the one tooltip and the dimming. The
// blocks only set the controller's variables; its Step carries them out.
#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Interface.h"

using namespace bridge;
using play::Fn;
using play::G;
using play::Lerp;
using play::Own;
using play::OwnElement;
using play::SetOwn;
using play::SetOwnElement;
using play::True;

namespace editor {
namespace {

constexpr double kBlue = 0xFF0000, kRed = 0x0000FF, kGreen = 0x00FF00, kYellow = 0x00FFFF;
constexpr int32_t kButtons = 7;

// The toolbar's labels: Spanish, English, Portuguese.
const char* const kLabels[3][kButtons] = {
    {"Pausa", "Configuración", "Guía del editor", "Rehacer (NOT AVAIABLE)", "Deshacer (NOT AVAIABLE)",
     "Guardar nivel", "Testear nivel"},
    {"Pause", "Settings", "Editor guide", "Redo (NOT AVAIABLE)", "Undo (NOT AVAIABLE)", "Save level",
     "Test level"},
    {"Pausar", "Configuração", "Guia do Editor", "Refazer (NOT AVAIABLE)", "Desfazer (NOT AVAIABLE)",
     "Salvar nível", "Nível de teste"},
};
const char* const kSaveText[3] = {"Preparando para guardar...", "Preparing to save...", "Preparando para salvar..."};
const char* const kTestText[3] = {"Preparando testeo...", "Preparing test...", "Preparando o teste..."};

// An axis arrow from (x1, y1) with a head of 5, over a line that stops 2
// pixels short of its tip.
void Arrow(CInstance* self, double colour, double x1, double y1, double x2, double y2)
{
    Draw_Colour(self, colour);
    Fn(self, FN_draw_arrow, {x1, y1, x2, y2, 5});
    Fn(self, FN_draw_line_width, {x1, y1, x2 - (x2 - x1) / 15, y2 - (y2 - y1) / 15, 1});
}

void FrameRate(CInstance* self)
{
    const double fps = play::Var(self, VAR_fps);
    double jx = 0, jy = 0, colour = kGreen;
    if (fps < 30) {
        colour = kRed;
        jx = Fn(self, FN_random, {2});
        jy = Fn(self, FN_random, {2});
    } else if (fps < 50) {
        colour = kYellow;
    }
    Draw_Colour(self, colour);
    Draw_TextScaled(self, 15 + jx, 35 + jy, "FPS: " + Printed(self, fps), 0.5, 0.5);
}

// A save or a test run starts with its message in the player's language; a
// language none of the three is repaired instead and the message left.
void Message(CInstance* self, const char* const texts[3])
{
    const frontend::Language l = frontend::CurrentLanguage();
    if (l == frontend::kNoLanguage) {
        play::SetG(OWN_text_change, 1);
        Temp english("Inglés");
        Global_Set(OWN_languaje, &english.value);
        return;
    }
    play::SetOwnText(self, OWN_tt, texts[l]);
}

void OpenSheet(CInstance* self, OwnName flag, int32_t k)
{
    SetOwn(self, flag, 1);
    SetOwnElement(self, OWN_xdest, k, 0);
    SetOwnElement(self, OWN_sp, k, 2);
}

void Act(CInstance* self, int32_t i, bool enabled)
{
    if (!enabled) {
        if (i == 6) SetOwnElement(self, OWN_timer, 1, 2);
        if (i == 5) SetOwnElement(self, OWN_timer, 3, 2);
        return;
    }
    switch (i) {
    case 0: SetOwn(self, OWN_pause_editor, 1); break;
    case 1: OpenSheet(self, OWN_settings, 1); break;
    case 2: OpenSheet(self, OWN_help, 0); break;
    case 5:
        SetOwn(self, OWN_start_opt, 0);
        Message(self, kSaveText);
        SetOwnElement(self, OWN_timer, 3, 15);
        SetOwn(self, OWN_saving, 1);
        break;
    case 6:
        SetOwn(self, OWN_start_opt, 0);
        Message(self, kTestText);
        SetOwnElement(self, OWN_timer, 1, 2);
        SetOwn(self, OWN_test, 1);
        break;
    default: break;
    }
}

bool Enabled(CInstance* self, int32_t i)
{
    const bool players = !play::Same(Own(self, OWN_player_nmb), 0), exits = !play::Same(Own(self, OWN_end_nmb), 0);
    if (i == 3 || i == 4) return false;
    if (i == 5) return players && exits;
    if (i == 6) return players;
    return true;
}

void Button(CInstance* self, const GuiFrame& f, int32_t i)
{
    const double b = 21 + 36 * i, M = f.M;
    const bool enabled = Enabled(self, i);
    const double s = OwnElement(self, OWN_interface_bscale, i), frame = OwnElement(self, OWN_array_btn_editor, i);
    Fn(self, FN_draw_sprite_ext,
       {kSprToolbar, frame, f.W - b * M, 21 * M, (i == 3 ? -s : s) * M, s * M, 0, enabled ? -1 : kDarkGrey, 1});
    const bool hovered = Gui_Inside(self, f.mx, f.my, f.W - (b + 16) * M, 4 * M, f.W - (b - 16) * M, 37 * M) &&
                         !True(Own(self, OWN_cvg1)) && play::Same(Own(self, OWN_time_to_wait), 2);
    if (!hovered) {
        SetOwnElement(self, OWN_interface_bscale, i, Lerp(s, 1, 0.3));
        if (!True(Own(self, OWN_over_something))) SetOwn(self, OWN_data_act, 0);
        return;
    }
    SetOwnElement(self, OWN_interface_bscale, i, Lerp(s, Left_Held(self) && enabled ? 1.2 : 1, 0.3));
    if (i < kButtons) play::SetOwnText(self, OWN_data_txt, kLabels[Lang()][i]);
    SetOwn(self, OWN_over_something, 1);
    SetOwn(self, OWN_data_act, 1);
    if (Left_Released(self)) Act(self, i, enabled);
}

}  // namespace

void Gui_Readouts(CInstance* self, const GuiFrame&)
{
    Draw_Font(self, kFontSmall);
    Fn(self, FN_draw_set_halign, {0});
    Arrow(self, kBlue, 10, 5, 10, 35);
    Draw_TextScaled(self, 9, 37, "y", 0.5, 0.5);
    Draw_TextScaled(self, 15, 25, "Mouse Y: " + Printed(self, G(OWN_mouseY)), 0.5, 0.5);
    Arrow(self, kRed, 5, 10, 35, 10);
    Draw_TextScaled(self, 37, 7, "x", 0.5, 0.5);
    Draw_TextScaled(self, 15, 15, "Mouse X: " + Printed(self, G(OWN_mouseX)), 0.5, 0.5);
    FrameRate(self);
}

void Gui_SelectorBar(CInstance* self, const GuiFrame&)
{
    const double X = Own(self, OWN_select_x), Y = Own(self, OWN_ymaxsel);
    Draw_Colour(self, kWhite);
    Gui_Rect(self, X, 55, X + 140, Y);
    Gui_Rect(self, X, 50, X + 135, Y + 5);
    Draw_Colour(self, kBlack);
    Gui_Rect(self, X, 60, X + 135, Y - 5);
    Gui_Rect(self, X, 55, X + 130, Y);
    Draw_Colour(self, -1);
    Fn(self, FN_draw_sprite, {kSprTab, Own(self, OWN_selector) + 1, X + 141, 70});
    if (!(X > -120)) return;
    const double t = Own(self, OWN_t);
    Fn(self, FN_draw_surface_ext, {Own(self, OWN_surf_buttons), X, 56, 1 / t, 1 / t, 0, -1, 1});
    const double up = OwnElement(self, OWN_sb, 0), down = OwnElement(self, OWN_sb, 1);
    Fn(self, FN_draw_sprite_ext, {kSprArrow, 0, X + 121, 61, up, up, -90, -1, 1});
    Fn(self, FN_draw_sprite_ext, {kSprArrow, 0, X + 120, Y - 5, down, down, 90, -1, 1});
}

void Gui_Toolbar(CInstance* self, GuiFrame& f)
{
    const int32_t n = Own_Length(self, OWN_array_btn_editor);
    f.M = play::Clamp(f.W / (81 + 36 * n), 0, 1);
    f.B = n > 0 ? 21 + 36 * (n - 1) : 0;
    f.G = n > 2 ? 93 * f.M : 0;
    for (int32_t i = 0; i < n; ++i) Button(self, f, i);
}

void Gui_ZoomSlider(CInstance* self, const GuiFrame& f)
{
    Fn(self, FN_draw_sprite_ext, {kSprZoom, 0, 45, f.H - 11, 0.8, 0.8, 0, -1, 1});
    Fn(self, FN_draw_sprite_ext, {kSprZoom, 1, G(OWN_zm) * 70 / 2.5 + 2.5, f.H - 11, 0.8, 0.8, 0, -1, 1});
    Draw_Align(self, 0, 1);
    Draw_Font(self, kFontSmall);
    Draw_Text(self, 85, f.H - 10, "Zoom");
    Draw_Font(self, -1);
    Draw_Align(self, -1, -1);
    if (Gui_Inside(self, f.mx, f.my, 0, f.H - 20, 85, f.H) && Left_Pressed(self) && True(G(OWN_can_create)) &&
        play::Same(Own(self, OWN_time_to_wait), 2))
        SetOwn(self, OWN_zoom_gui, 1);
    if (!True(Own(self, OWN_zoom_gui))) return;
    SetOwn(self, OWN_time_to_wait, 0);
    play::SetG(OWN_zm, f.mx * 2.5 / 70);
    if (Left_Released(self)) SetOwn(self, OWN_zoom_gui, 0);
}

void Gui_Tooltip(CInstance* self, const GuiFrame& f)
{
    const double a = Lerp(Own(self, OWN_data_alph), Own(self, OWN_data_act), 0.3);
    SetOwn(self, OWN_data_alph, a);
    if (!(a > 0.1)) return;
    Draw_Align(self, 1, 0);
    Draw_Font(self, kFontSmall);
    RValue* text = Own_Ref(self, OWN_data_txt);
    const double w = frontend::Frontend_TextWidth(self, text), h = frontend::Frontend_TextHeight(self, text);
    Draw_Colour(self, kBlack);
    Draw_Alpha(self, 0.7 * a);
    Draw_Rect(self, f.mx - w * 0.5 / 2 - 2, f.my + 5, f.mx + w * 0.5 / 2 + 2, f.my + h * 0.5 + 5);
    Draw_Colour(self, kWhite);
    Draw_Alpha(self, a);
    frontend::Frontend_TextScaled(self, f.mx, f.my + 6, text, 0.5, 0.5, 0);
    Draw_Alpha(self, 1);
}

void Gui_Dimming(CInstance* self, const GuiFrame& f)
{
    const double a = Own(self, OWN_gui_al);
    if (!(a > 0.01)) return;
    Draw_Alpha(self, a);
    Draw_Colour(self, kBlack);
    Draw_Rect(self, 0, 0, f.W, f.H);
    Draw_Alpha(self, 1);
}

}  // namespace editor

void lxs_Object_obj_editor_Draw_64(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_editor_Draw_64");
    editor::GuiFrame f = editor::Gui_Read(self);
    editor::Gui_Readouts(self, f);
    editor::Gui_SelectorBar(self, f);
    editor::Gui_Toolbar(self, f);
    editor::Gui_ZoomSlider(self, f);
    editor::Gui_Tooltip(self, f);
    editor::Gui_Dimming(self, f);
    editor::Pause_Run(self, f);
    editor::Help_Run(self, f);
    editor::Sheet_Run(self, f);
    editor::Gui_MessageLine(self, f);
    editor::Gui_Curtain(self, f);
    editor::Gui_OverInterface(self, f);
    editor::Gui_Hint(self, f);
    editor::Gui_BackButton(self);
    editor::Gui_Cursor(self);
    frontend::Frontend_ResetText(self);
    // Whether a sheet is open as the frame ends: the pause key of the next
    // frame skips the Escape that closed it in between.
    SetOwn(self, OWN_sheet_was_open, True(Own(self, OWN_help)) || True(Own(self, OWN_settings)) ? 1 : 0);
}
