// The Restore page of the settings sheet: four buttons that put the Grids,
// the Performance, the Others or all editor settings back to the defaults
// the editor starts with, in the running editor and in the settings file
// (one open and close for the whole group).
#include <utility>
#include <vector>

#include "editor/Editor_Interface.h"

using namespace bridge;
using play::Fn;

namespace editor {
namespace {

const char* const kLabels[4] = {"Reset grids", "Reset optimization", "Reset other config",
                                "Reset all editor config"};

struct Default {
    Setting setting;
    double value;
};

double QualityDefault(CInstance* self)
{
    const double os = play::Var(self, VAR_os_type);
    return play::Same(os, 4) || play::Same(os, 3) ? 0.75 : 1;
}

std::vector<Default> Group(CInstance* self, int32_t g)
{
    if (g == 0)
        return {{{OWN_grid_size, false, "grid_size"}, 16},
                {{OWN_grd_hcolor, false, "grd_hcolor"}, 0},
                {{OWN_grd_scolor, false, "grd_scolor"}, 0},
                {{OWN_al_grd, false, "al_grd"}, 0.5}};
    if (g == 1)
        return {{{OWN_ldm, true, "ldm"}, 0},
                {{OWN_draw_test_path, false, "draw_test_path"}, 1},
                {{OWN_test_nmb, false, "test_nmb"}, 500},
                {{OWN_path_quality, false, "path_quality"}, 1},
                {{OWN_editor_quality, false, "editor_quality"}, QualityDefault(self)}};
    return {{{OWN_scroll_zm, false, "scroll_zm"}, 0},
            {{OWN_move_wasd, false, "move_wasd"}, 0},
            {{OWN_prev_obj, false, "prev_obj"}, 1},
            {{OWN_decimal_nmb, true, "decimal_nmb"}, 1}};
}

void Reset(CInstance* self, int32_t button)
{
    std::vector<std::pair<const char*, double>> keys;
    for (int32_t g = 0; g < 3; ++g) {
        if (button != 3 && button != g) continue;
        for (const Default& d : Group(self, g)) {
            Setting_Set(self, d.setting, d.value);
            keys.emplace_back(d.setting.key, d.value);
        }
    }
    Settings_Write(self, keys);
    if (button == 1 || button == 3) Display_Refresh(self);
}

void Button(CInstance* self, const GuiFrame& f, double P, int32_t i)
{
    const double w = Text_Width(self, kLabels[i]), top = 70 + 30 * i, bottom = 95 + 30 * i;
    double fill = kBlack;
    if (Gui_Inside(self, f.mx, f.my, 70, top, 80 + w, bottom)) {
        fill = Left_Held(self) ? 0x808080 : kDarkGrey;
        if (Left_Released(self)) Reset(self, i);
    }
    Draw_Colour(self, fill);
    Draw_Rect(self, P + 70, top, P + 80 + w, bottom);
    Draw_Colour(self, -1);
    Draw_Border(self, P + 70, top, P + 80 + w, bottom, 1);
    Draw_TextScaled(self, P + 75, 84.5 + 30 * i, kLabels[i], 1, 1);
}

}  // namespace

void Sheet_Restore(CInstance* self, const GuiFrame& f, double P)
{
    Draw_Align(self, 0, 1);
    for (int32_t i = 0; i < 4; ++i) Button(self, f, P, i);
}

}  // namespace editor
