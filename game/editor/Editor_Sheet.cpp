// The settings sheet: its frame, page titles and page arrows, the slider
// control its pages share (taken by a press, dragged with the pointer, the
// value stored once on release), and the Grids page with the grid's hue,
// saturation, opacity and cell size and a preview of one cell.
#include <cmath>
#include <string>

#include "editor/Editor_Interface.h"

using namespace bridge;
using play::Fn;
using play::Own;
using play::OwnElement;
using play::SetOwnElement;

namespace editor {
namespace {

constexpr int32_t kSettingsSheet = 1, kLastPage = 3, kPreviewText = 111;

const char* const kGrids[3] = {"Casillas", "Grids", "Grades"};
const char* const kPerformance[3] = {"Rendimiento | página ", "Performance | page ", "Desempenho | página "};
const char* const kOthers[3] = {"Otros | página ", "Others | página ", "Outros | página "};
const char* const kRestore[3] = {"Restaurar", "Restore", "Restaurar"};
const char* const kSize[3] = {"Tamaño: ", "Size: ", "Tamanho: "};

std::string Title(CInstance* self, double page, frontend::Language l)
{
    switch (static_cast<int32_t>(page)) {
    case 0: return kGrids[l];
    case 1: return kPerformance[l] + Printed(self, OwnElement(self, OWN_sett_page, 1) + 1);
    case 2: return kOthers[l] + Printed(self, OwnElement(self, OWN_sett_page, 2) + 1);
    default: return kRestore[l];
    }
}

// A language none of the three is repaired for the next frame; this frame
// shows the English texts.
frontend::Language SheetLanguage()
{
    const frontend::Language l = frontend::CurrentLanguage();
    if (l != frontend::kNoLanguage) return l;
    play::SetG(OWN_text_change, 1);
    Temp english("Inglés");
    Global_Set(OWN_languaje, &english.value);
    return frontend::kEnglish;
}

double MapColour(double mx, double l) { return play::Clamp((mx - l) * 255 / 140, 0, 255); }
double MapAlpha(double mx, double l) { return play::Clamp((mx - l) * 1 / 140, 0, 1); }
double MapSize(double mx, double l) { return play::Clamp(std::nearbyint((mx - l) * 56 / 140) + 8, 8, 64); }

const Setting kGridSettings[4] = {
    {OWN_grd_hcolor, false, "grd_hcolor"},
    {OWN_grd_scolor, false, "grd_scolor"},
    {OWN_al_grd, false, "al_grd"},
    {OWN_grid_size, false, "grid_size"},
};

// The fan over the saturation and opacity tracks: alpha a at the left
// corners and b at the right.
void Gradient(CInstance* self, double c, int32_t i, double a, double b)
{
    const double top = 69 + 21 * i, bottom = 81 + 21 * i;
    Fn(self, FN_draw_primitive_begin, {6});
    Draw_Alpha(self, a);
    Fn(self, FN_draw_vertex, {c - 70, top});
    Draw_Alpha(self, b);
    Fn(self, FN_draw_vertex, {c + 70, top});
    Fn(self, FN_draw_vertex, {c + 70, bottom});
    Draw_Alpha(self, a);
    Fn(self, FN_draw_vertex, {c - 70, bottom});
    Fn(self, FN_draw_primitive_end, {});
}

double KnobOffset(int32_t i, double v)
{
    if (i < 2) return v * 140 / 255;
    if (i == 2) return v * 140;
    return (v - 8) * 140 / 56;
}

void GridRow(CInstance* self, const GuiFrame& f, double c, int32_t i, const double v[4], frontend::Language l)
{
    const double hue = v[0];
    const double tint = i == 1 ? Fn(self, FN_make_color_hsv, {hue, 255, 255}) : kWhite;
    if (i == 3) {
        Draw_Colour(self, kWhite);
        Fn(self, FN_draw_set_valign, {1});
        Draw_TextScaled(self, c, 75.5 + 21 * i, kSize[l] + Printed(self, Own(self, OWN_grid_size)), 0.5, 0.5);
        Fn(self, FN_draw_set_valign, {0});
    }
    Fn(self, FN_draw_sprite_ext, {kSprTracks, double(i), c, 75.0 + 21 * i, 1, 1, 0, tint, 1});
    if (i == 1) Gradient(self, c, i, 1, 0);
    if (i == 2) {
        Draw_Colour(self, Fn(self, FN_make_color_hsv, {hue, v[1], 255}));
        Gradient(self, c, i, 0, 1);
    }
    Draw_Alpha(self, 1);
    Fn(self, FN_draw_sprite, {kSprKnob, 2, c - 70 + KnobOffset(i, v[i]), 62.0 + 21 * i});
    static double (*const kMaps[4])(double, double) = {MapColour, MapColour, MapAlpha, MapSize};
    const double l0 = f.W / 2 - 70;
    Slider_Run(self, f,
               {i, l0, 68.0 + 21 * i, f.W / 2 + 70, 80.0 + 21 * i, kMaps[i], l0, kGridSettings[i], true, {0, 1, 2, 3},
                nullptr});
}

}  // namespace

void Slider_Run(CInstance* self, const GuiFrame& f, const Slider& s)
{
    if (Gui_Inside(self, f.mx, f.my, s.x1, s.y1, s.x2, s.y2) &&
        (!s.needsOpen || play::True(Own(self, OWN_settings))) && Left_Pressed(self)) {
        bool taken = false;
        for (int32_t j : s.watched) taken = taken || play::True(OwnElement(self, OWN_slide_active, j));
        if (!taken) SetOwnElement(self, OWN_slide_active, s.k, 1);
    }
    if (!play::True(OwnElement(self, OWN_slide_active, s.k))) return;
    const double value = s.map(f.mx, s.l);
    Setting_Set(self, s.setting, value);
    if (!Left_Released(self)) return;
    SetOwnElement(self, OWN_slide_active, s.k, 0);
    Settings_Write(self, {{s.setting.key, value}});
    if (s.after) s.after(self);
}

void Sheet_Grids(CInstance* self, const GuiFrame& f, double P)
{
    const frontend::Language l = Lang();
    const double c = P + f.W / 2;
    const double v[4] = {Own(self, OWN_grd_hcolor), Own(self, OWN_grd_scolor), Own(self, OWN_al_grd),
                         Own(self, OWN_grid_size)};
    for (int32_t i = 0; i < 4; ++i) GridRow(self, f, c, i, v, l);
    Draw_Colour(self, kWhite);
    Draw_Align(self, 1, 0);
    Draw_Text(self, c, 148.5, UiText(kPreviewText));
    const double g = Own(self, OWN_grid_size);
    Draw_Colour(self, Fn(self, FN_make_color_hsv, {Own(self, OWN_grd_hcolor), Own(self, OWN_grd_scolor), 255}));
    Draw_Alpha(self, Own(self, OWN_al_grd));
    Draw_Border(self, c - g / 2, 169.5, c + g / 2, 169.5 + g, 1);
    Draw_Alpha(self, 1);
}

void Sheet_Run(CInstance* self, const GuiFrame& f)
{
    const double X = OwnElement(self, OWN_xda, kSettingsSheet);
    if (!(15 - f.W < X && X < f.W - 15)) return;
    const frontend::Language l = SheetLanguage();
    double page = OwnElement(self, OWN_sett_page, 0);
    if (play::True(Own(self, OWN_settings))) page = Sheet_PageTurn(self, f, X, page, kLastPage);
    page = play::Clamp(page, 0, kLastPage);
    SetOwnElement(self, OWN_sett_page, 0, page);
    Sheet_Frame(self, f, X);
    Draw_Font(self, kFontSmall);
    Draw_Colour(self, kWhite);
    Draw_Align(self, 1, 0);
    Draw_Text(self, X + f.W / 2, 45, Title(self, page, l));
    switch (static_cast<int32_t>(page)) {
    case 0: Sheet_Grids(self, f, X); break;
    case 1: Sheet_Performance(self, f, X); break;
    case 2: Sheet_Others(self, f, X); break;
    default: Sheet_Restore(self, f, X); break;
    }
    Draw_Colour(self, kWhite);
}

}  // namespace editor
