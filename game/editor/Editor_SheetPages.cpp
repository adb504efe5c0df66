// The Performance and Others pages of the settings sheet, two sub-pages each:
// check-box rows and slider rows. A change acts on the running editor at once
// and is stored at once; the controls react at their resting places, also
// while the sheet slides.
#include <cmath>
#include <string>
#include <vector>

#include "editor/Editor_Interface.h"

using namespace bridge;
using play::Fn;
using play::Lerp;
using play::Own;
using play::OwnElement;
using play::SetOwnElement;

namespace editor {
namespace {

struct Toggle {
    int32_t label;
    Setting setting;
};

// A slider row: its label, the value it shows (v) with the knob's range
// m..M, the value's text, and the mapping from the pointer's x.
struct SliderRow {
    std::string label;
    Setting setting;
    double v, m, M;
    std::string text;
    double (*map)(double mx, double l);
    void (*after)(CInstance* self);
};

const Toggle kPerformanceToggles[] = {{101, {OWN_ldm, true, "ldm"}},
                                      {102, {OWN_draw_test_path, false, "draw_test_path"}}};
const Toggle kOthersToggles[] = {{108, {OWN_scroll_zm, false, "scroll_zm"}},
                                 {109, {OWN_move_wasd, false, "move_wasd"}},
                                 {110, {OWN_prev_obj, false, "prev_obj"}}};

double MapLength(double x, double) { return std::nearbyint(play::Clamp((x - 80) * 500 / 80, 25, 500)); }
double MapQuality(double x, double) { return std::nearbyint(play::Clamp(std::fabs((x - 160) * 10 / 80), 1, 10)); }
double MapEditorQuality(double x, double) { return play::Clamp((x - 80) * 0.75 / 80, 0, 0.75) + 0.25; }
double MapDecimals(double x, double) { return std::nearbyint(play::Clamp((x - 80) * 5 / 80, 0, 5)); }

void ToggleRow(CInstance* self, const GuiFrame& f, double P, int32_t i, const Toggle& t)
{
    const double size = OwnElement(self, OWN_btn_sz, i);
    double value = Setting_Get(self, t.setting);
    if (Gui_Inside(self, f.mx, f.my, 62, 62 + 22 * i, 78, 78 + 22 * i)) {
        SetOwnElement(self, OWN_btn_sz, i, Lerp(size, Left_Held(self) ? 1.2 : 1, 0.4));
        if (Left_Released(self)) {
            value = play::True(value) ? 0 : 1;
            Setting_Set(self, t.setting, value);
            Settings_Write(self, {{t.setting.key, value}});
        }
    } else {
        SetOwnElement(self, OWN_btn_sz, i, Lerp(size, 1, 0.4));
    }
    const double s = OwnElement(self, OWN_btn_sz, i);
    Fn(self, FN_draw_sprite_ext, {kSprCheck, value, P + 70, 70.0 + 22 * i, s, s, 0, -1, 1});
    Draw_Text(self, P + 81, 72.0 + 22 * i, UiText(t.label));
}

void RunSlider(CInstance* self, const GuiFrame& f, double P, int32_t i, const SliderRow& r, int32_t rows)
{
    Draw_TextScaled(self, P + 60, 73.0 + 45 * i, r.label, 0.8, 0.8);
    Fn(self, FN_draw_sprite, {kSprZoom, 0, P + 120, 93.0 + 45 * i});
    std::vector<int32_t> watched;
    for (int32_t j = 0; j < rows; ++j) watched.push_back(j);
    Slider_Run(self, f,
               {i, 75, 85.0 + 45 * i, 165, 101.0 + 45 * i, r.map, 80, r.setting, false, watched, r.after});
    Fn(self, FN_draw_sprite, {kSprZoom, 1, P + 80 + (r.v - r.m) * 80 / (r.M - r.m), 93.0 + 45 * i});
    Draw_Text(self, P + 172, 95.0 + 45 * i, r.text);
}

// The sub-page index, clamped and stored, before the rows run.
int32_t SubPage(CInstance* self, int32_t slot)
{
    const double k = play::Clamp(OwnElement(self, OWN_sett_page, slot), 0, 1);
    SetOwnElement(self, OWN_sett_page, slot, k);
    return static_cast<int32_t>(k);
}

// The arrows turn without a range check (the next frame's clamp brings the
// index back); they are drawn by the index the rows were built from.
void SubPageArrows(CInstance* self, const GuiFrame& f, double P, int32_t slot, int32_t k)
{
    double next = k;
    if (Gui_Inside(self, f.mx, f.my, 64, 44, 76, 56)) {
        if (Left_Released(self)) next -= 1;
    } else if (Gui_Inside(self, f.mx, f.my, f.W - 76, 44, f.W - 64, 56) && Left_Released(self)) {
        next += 1;
    }
    SetOwnElement(self, OWN_sett_page, slot, next);
    Fn(self, FN_draw_sprite_ext, {kSprArrow, 0, P + 70, 50, 1, 1, 0, -1, k != 0 ? 1.0 : 0.3});
    Fn(self, FN_draw_sprite_ext, {kSprArrow, 0, P + f.W - 70, 50, -1, 1, 0, -1, k != 1 ? 1.0 : 0.3});
}

std::vector<SliderRow> PerformanceSliders(CInstance* self)
{
    const double length = Own(self, OWN_test_nmb), quality = Own(self, OWN_path_quality);
    const double editorQuality = Own(self, OWN_editor_quality);
    return {
        {UiText(103), {OWN_test_nmb, false, "test_nmb"}, length, 25, 500, Printed(self, length) + UiText(106),
         MapLength, nullptr},
        {UiText(104), {OWN_path_quality, false, "path_quality"}, 11 - quality, 1, 10,
         Printed(self, (11 - quality) * 100 / 10) + UiText(107), MapQuality, nullptr},
        {UiText(105), {OWN_editor_quality, false, "editor_quality"}, editorQuality, 0.25, 1,
         Printed(self, editorQuality * 100) + UiText(107), MapEditorQuality, Display_Refresh},
    };
}

std::vector<SliderRow> OthersSliders(CInstance* self)
{
    const double decimals = play::G(OWN_decimal_nmb);
    return {{"Decimals number", {OWN_decimal_nmb, true, "decimal_nmb"}, decimals, 0, 5,
             Printed(self, decimals + 1) + " decimals", MapDecimals, nullptr}};
}

void Sliders(CInstance* self, const GuiFrame& f, double P, const std::vector<SliderRow>& rows)
{
    const int32_t n = static_cast<int32_t>(rows.size());
    for (int32_t i = 0; i < n; ++i) RunSlider(self, f, P, i, rows[size_t(i)], n);
}

}  // namespace

void Sheet_Performance(CInstance* self, const GuiFrame& f, double P)
{
    Draw_Align(self, 0, 1);
    const int32_t k = SubPage(self, 1);
    if (k == 0) {
        for (int32_t i = 0; i < 2; ++i) ToggleRow(self, f, P, i, kPerformanceToggles[i]);
    } else {
        Sliders(self, f, P, PerformanceSliders(self));
    }
    SubPageArrows(self, f, P, 1, k);
}

void Sheet_Others(CInstance* self, const GuiFrame& f, double P)
{
    Draw_Align(self, 0, 1);
    const int32_t k = SubPage(self, 2);
    if (k == 0) {
        for (int32_t i = 0; i < 3; ++i) ToggleRow(self, f, P, i, kOthersToggles[i]);
    } else {
        Sliders(self, f, P, OthersSliders(self));
    }
    SubPageArrows(self, f, P, 2, k);
}

}  // namespace editor
