// The settings screen's pages after "Video": the three volume sliders, the
// touch notice, and "Others" with the precise-data switch and the slider of
// objects handled per frame. A slider is grabbed by a press on it, follows
// the mouse wherever it goes while the button stays down and writes its key
// once, at the release.
#include <string>

#include "frontend/Frontend_Controls.h"
#include "frontend/Frontend_Settings.h"

using namespace bridge;
using frontend::Frontend_Inside;
using play::Fn;

namespace {

constexpr double kLevelBar = 79, kForceSlider = 75, kFont = 2;
constexpr double kForceMax = 50;
constexpr OwnName kVolumes[] = {OWN_fx_volume, OWN_mus_volume, OWN_gen_volume};
constexpr const char* kVolumeKeys[] = {"fx_volume", "mus_volume", "gen_volume"};

bool Held(CInstance* self, int32_t r) { return play::True(play::OwnElement(self, OWN_in_use, r)); }

void VolumeSlider(CInstance* self, const settings::Frame& f, int32_t r)
{
    const bool none = !Held(self, 0) && !Held(self, 1) && !Held(self, 2);
    if (f.canUse && Frontend_Inside(f.m.x, f.m.y, 31, 68 + 38 * r, 129, 93 + 38 * r) && f.pressed && none)
        play::SetOwnElement(self, OWN_in_use, r, 1);
    if (Held(self, r)) {
        play::SetG(kVolumes[r], play::Clamp((f.m.x - 31) / 98, 0, 1));
        if (f.m.released) {
            play::SetOwnElement(self, OWN_in_use, r, 0);
            frontend::Ini_StoreReal(self, "game_settings", kVolumeKeys[r], play::G(kVolumes[r]));
        }
    }
    RValue* shownValue = frontend::OwnCell(self, OWN_set_array2d, 1, r);
    const double shown = shownValue ? RValue_GetReal(shownValue) : 0;
    const double y = f.dy + 68 + 38 * r;
    Fn(self, FN_draw_sprite, {kLevelBar, 1, 80, f.dy + 80 + 38 * r});
    Fn(self, FN_draw_sprite_part, {kLevelBar, 0, 0, 0, shown * 98, 25, 31, y});
    // The level heard: this slider's level times the general volume.
    if (r < 2) {
        const double green = Fn(self, FN_make_colour_rgb, {52, 235, 100});
        Fn(self, FN_draw_sprite_part_ext,
           {kLevelBar, 0, 0, 0, play::G(OWN_gen_volume) * shown * 98, 25, 31, y, 1, 1, green, 0.5 * f.al});
    }
    Fn(self, FN_draw_set_font, {kFont});
    Fn(self, FN_draw_set_halign, {0});
    frontend::Frontend_DrawText(self, 135, f.dy + 85 + 38 * r,
                                frontend::Frontend_Printed(self, Fn(self, FN_round, {shown * 100})) + "%");
    Fn(self, FN_draw_set_halign, {1});
    RValue* label = frontend::OwnCell(self, OWN_txt_array2d, 1, r);
    Temp none2("");
    frontend::Frontend_TextScaled(self, 80, f.dy + 63 + 38 * r, label ? label : &none2.value, 0.8, 0.8, 0);
    Fn(self, FN_draw_set_halign, {-1});
    Fn(self, FN_draw_set_font, {-1});
}

// Stored with ini_write_string, so the file holds "1" or "0".
void FlipPreciseData(CInstance* self, int32_t)
{
    play::SetG(OWN_prec_data, play::True(play::G(OWN_prec_data)) ? 0 : 1);
    Temp value(play::G(OWN_prec_data));
    frontend::Ini_WriteValue(self, "game_settings", "prec_data", &value.value);
}

void ForceSlider(CInstance* self, const settings::Frame& f)
{
    Fn(self, FN_draw_set_halign, {1});
    frontend::Frontend_DrawText(self, 70, f.dy + 94, "Force CPU");
    Fn(self, FN_draw_set_halign, {0});
    const double count = play::G(OWN_force_cpu);
    const char* unit = count <= 1 ? " Object per frame" : " Objects per frame";
    frontend::Frontend_DrawText(self, 125, f.dy + 115, frontend::Frontend_Printed(self, count) + unit);
    Fn(self, FN_draw_sprite, {kForceSlider, 0, 70, f.dy + 112});
    if (f.canUse && Frontend_Inside(f.m.x, f.m.y, 25, 107, 115, 117) && f.pressed)
        play::SetOwnElement(self, OWN_in_use, 0, 1);
    if (Held(self, 0)) {
        play::SetG(OWN_force_cpu, Fn(self, FN_round, {play::Clamp((f.m.x - 30) * kForceMax / 80, 1, kForceMax)}));
        if (f.m.released) {
            frontend::Ini_StoreReal(self, "game_settings", "force_cpu", play::G(OWN_force_cpu));
            play::SetOwnElement(self, OWN_in_use, 0, 0);
        }
    }
    // The knob spreads the 50 counts over 80 pixels in 49 steps.
    const double knob = 30 + (play::G(OWN_force_cpu) - 1) * 80 / (kForceMax - 1);
    Fn(self, FN_draw_sprite, {kForceSlider, 1, knob, f.dy + 112});
}

}  // namespace

namespace settings {

void Settings_AudioPage(CInstance* self, const Frame& f)
{
    for (int32_t r = 0; r < 3; ++r) VolumeSlider(self, f, r);
}

void Settings_TouchPage(CInstance* self, const Frame& f)
{
    Fn(self, FN_draw_set_halign, {1});
    Fn(self, FN_draw_set_valign, {1});
    frontend::Frontend_DrawText(self, f.w / 2, f.h / 2 + f.dy, "Coming soon...");
}

void Settings_OthersPage(CInstance* self, const Frame& f)
{
    Settings_ToggleRow(self, f, 3, 0, FlipPreciseData);
    ForceSlider(self, f);
}

}  // namespace settings
