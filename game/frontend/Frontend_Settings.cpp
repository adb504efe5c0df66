// The settings screen (object 49): four pages under a row of tabs, each
// control changing one setting's global and writing that key to the
// settings file in the frame of the change. The panel fades and slides with
// `al`; its inside tests stay at the controls' final places, so they react
// while the panel is still sliding in. This file holds the frame, the tabs
// and page "Video"; the other pages are in Frontend_SettingsPages.cpp.
#include "frontend/Frontend_Settings.h"

#include <string>

#include "bridge/Bridge_Units_Decl.h"
#include "frontend/Frontend_Controls.h"

using namespace bridge;
using frontend::Frontend_Inside;
using play::Fn;
using play::Lerp;
using play::OwnElement;
using play::SetOwnElement;

namespace {

constexpr double kSettingsShown = 3, kMenuRoom = 3;
constexpr double kCheckBox = 96, kResolutionArrows = 95, kLanguageArrow = 93, kFont = 2;
constexpr int32_t kPages = 4, kOptions = 10, kSizes = 10;
// Interface texts.
constexpr int32_t kVideoText = 6, kOthersText = 99, kResolutionText = 15, kLanguageText = 34;
constexpr const char* kLanguages[] = {"Español", "Inglés", "Portugués"};

// A setting shown on page "Video": its label and its global.
struct VideoRow {
    int32_t text;
    OwnName global;  // OWN_COUNT: the window's full-screen state
    const char* key;
};
constexpr VideoRow kVideoRows[] = {
    {100, OWN_COUNT, "fullscreen"},      {10, OWN_vsync, "vsync"},
    {11, OWN_custom_cursor, "custom_cursor"}, {12, OWN_show_cursor, "show_cursor"},
    {14, OWN_hide_particles, "hide_particles"},
};

void SetCellText(CInstance* self, int32_t page, int32_t option, const RValue* text)
{
    frontend::SetOwnCell(self, OWN_txt_array2d, page, option, text);
}

void SetCellReal(CInstance* self, int32_t page, int32_t option, double value)
{
    Temp v(value);
    frontend::SetOwnCell(self, OWN_set_array2d, page, option, &v.value);
}

double FullScreen(CInstance* self) { return play::True(Fn(self, FN_window_get_fullscreen, {})) ? 1 : 0; }

// The labels and shown values, copied every step.
void CopyShownValues(CInstance* self)
{
    for (int32_t r = 0; r < 5; ++r) {
        Temp label;
        frontend::Frontend_UiText(kVideoRows[r].text, &label.value);
        SetCellText(self, 0, r, &label.value);
        const OwnName g = kVideoRows[r].global;
        SetCellReal(self, 0, r, g == OWN_COUNT ? FullScreen(self) : play::G(g));
    }
    const int32_t audioTexts[] = {17, 92, 93};
    const OwnName volumes[] = {OWN_fx_volume, OWN_mus_volume, OWN_gen_volume};
    for (int32_t r = 0; r < 3; ++r) {
        Temp label;
        frontend::Frontend_UiText(audioTexts[r], &label.value);
        SetCellText(self, 1, r, &label.value);
        SetCellReal(self, 1, r, play::G(volumes[r]));
    }
    Temp precise("Precise data");
    SetCellText(self, 3, 0, &precise.value);
    SetCellReal(self, 3, 0, play::G(OWN_prec_data));
}

// ---------------------------------------------------------------- page "Video"

// The window enters full screen at its saved place, clamped to the display,
// or leaves it; the new state is stored.
void ChangeFullScreen(CInstance* self)
{
    frontend::Display_RequestResize();
    if (!play::True(Fn(self, FN_window_get_fullscreen, {}))) {
        const double dw = Fn(self, FN_display_get_width, {}), dh = Fn(self, FN_display_get_height, {});
        double x = frontend::Ini_ReadReal(self, "window_data", "x", dw / 2 - 240);
        double y = frontend::Ini_ReadReal(self, "window_data", "y", dh / 2 - 135);
        double w = frontend::Ini_ReadReal(self, "window_data", "width", 480);
        double h = frontend::Ini_ReadReal(self, "window_data", "height", 270);
        w = Fn(self, FN_clamp, {w, 480, dw});
        h = Fn(self, FN_clamp, {h, 270, dh});
        x = Fn(self, FN_clamp, {x, 0, dw - w});
        y = Fn(self, FN_clamp, {y, 0, dh - h});
        Fn(self, FN_window_set_rectangle, {x, y, w, h});
    }
    Fn(self, FN_window_set_fullscreen, {play::True(Fn(self, FN_window_get_fullscreen, {})) ? 0.0 : 1.0});
    frontend::Ini_WriteReal(self, "window_data", "fullscreen", Fn(self, FN_window_get_fullscreen, {}));
}

// A switch of the game settings: 1 becomes 0, anything else 1.
void FlipSetting(CInstance* self, const VideoRow& row)
{
    const double now = play::Same(play::G(row.global), 1) ? 0 : 1;
    play::SetG(row.global, now);
    frontend::Ini_WriteReal(self, "game_settings", row.key, now);
    if (row.global == OWN_vsync) Fn(self, FN_display_reset, {0, now});
}

void ChangeVideoRow(CInstance* self, int32_t r)
{
    if (kVideoRows[r].global == OWN_COUNT) ChangeFullScreen(self);
    else FlipSetting(self, kVideoRows[r]);
}

std::string ResolutionText(CInstance* self, const settings::Frame& f)
{
    const double scale = play::G(OWN_resolution);
    return "(" + frontend::Frontend_Printed(self, Fn(self, FN_round, {f.w * scale})) + " x " +
           frontend::Frontend_Printed(self, Fn(self, FN_round, {f.h * scale})) + ")";
}

void ResolutionChooser(CInstance* self, const settings::Frame& f)
{
    const std::string text = ResolutionText(self, f);
    frontend::Frontend_DrawText(self, 40, f.dy + 203, text);
    double choice = -1;
    if (settings::Settings_Control(self, f, 5, Frontend_Inside(f.m.x, f.m.y, 17, 195, 33, 211))) choice = 0;
    Temp t(text.c_str());
    const double sw = frontend::Frontend_TextWidth(self, &t.value);
    if (settings::Settings_Control(self, f, 6, Frontend_Inside(f.m.x, f.m.y, 47 + sw, 195, 63 + sw, 211))) choice = 1;
    if (choice != -1) {
        play::SetG(OWN_resolution, play::G(OWN_resolution) + (choice == 0 ? -0.5 : 0.5));
        frontend::Display_RequestResize();
        frontend::Ini_StoreReal(self, "game_settings", "resolution", play::G(OWN_resolution));
    }
    Fn(self, FN_draw_set_halign, {1});
    Temp title;
    frontend::Frontend_UiText(kResolutionText, &title.value);
    frontend::Frontend_Text(self, Lerp(25, 55 + sw, 0.5), f.dy + 181, &title.value);
    const double s5 = OwnElement(self, OWN_btn_set_size, 5), s6 = OwnElement(self, OWN_btn_set_size, 6);
    Fn(self, FN_draw_sprite_ext, {kResolutionArrows, 1, 25, f.dy + 203, s5, s5, 0, -1, f.al});
    Fn(self, FN_draw_sprite_ext, {kResolutionArrows, 0, 55 + sw, f.dy + 203, s6, s6, 0, -1, f.al});
}

void ChangeLanguage(CInstance* self)
{
    const double lang = play::Own(self, OWN_lang);
    const int i = play::Same(lang, 1) ? 1 : play::Same(lang, 2) ? 2 : 0;
    Temp name(kLanguages[i]);
    Global_Set(OWN_languaje, &name.value);
    frontend::Ini_Open(self);
    frontend::Ini_WriteValue(self, "game_settings", "languaje", &name.value);
    frontend::Ini_Close(self);
    play::SetG(OWN_text_change, 1);
}

void LanguageChooser(CInstance* self, const settings::Frame& f)
{
    if (settings::Settings_Control(self, f, 7, Frontend_Inside(f.m.x, f.m.y, 17, 221, 33, 239))) {
        const double lang = play::Own(self, OWN_lang) - 1;
        play::SetOwn(self, OWN_lang, lang < 0 ? 2 : lang);
        ChangeLanguage(self);
    }
    if (settings::Settings_Control(self, f, 8, Frontend_Inside(f.m.x, f.m.y, 117, 221, 133, 239))) {
        const double lang = play::Own(self, OWN_lang) + 1;
        play::SetOwn(self, OWN_lang, lang > 2 ? 0 : lang);
        ChangeLanguage(self);
    }
    Temp name;
    frontend::Frontend_UiText(kLanguageText, &name.value);
    frontend::Frontend_Text(self, 75, f.dy + 230, &name.value);
    const double s7 = OwnElement(self, OWN_btn_set_size, 7), s8 = OwnElement(self, OWN_btn_set_size, 8);
    Fn(self, FN_draw_sprite_ext, {kLanguageArrow, 0, 25, f.dy + 230, s7, s7, 0, -1, f.al});
    Fn(self, FN_draw_sprite_ext, {kLanguageArrow, 0, 125, f.dy + 230, -s8, s8, 0, -1, f.al});
}

void VideoPage(CInstance* self, const settings::Frame& f)
{
    for (int32_t r = 0; r < 5; ++r) settings::Settings_ToggleRow(self, f, 0, r, ChangeVideoRow);
    ResolutionChooser(self, f);
    LanguageChooser(self, f);
}

// ---------------------------------------------------------------- the frame

void Tabs(CInstance* self, const settings::Frame& f)
{
    const double tw = Fn(self, FN_point_distance, {50, 0, f.w - 20, 0}) / kPages;
    for (int32_t i = 0; i < kPages; ++i) {
        const double x1 = 52 + tw * i, x2 = 49 + tw * (i + 1);
        const bool inside = f.canUse && Frontend_Inside(f.m.x, f.m.y, x1, 5, x2, 40);
        if (inside) {
            Fn(self, FN_draw_set_colour, {0x808080});
            if (f.pressed) play::SetOwn(self, OWN_set_menu, i);
            Fn(self, FN_draw_rectangle, {x1, f.dy + 5, x2, f.dy + 40, 0});
        } else if (play::Same(play::Own(self, OWN_set_menu), i)) {
            Fn(self, FN_draw_set_colour, {0x404040});
            Fn(self, FN_draw_rectangle, {x1, f.dy + 5, x2, f.dy + 40, 0});
        }
        Fn(self, FN_draw_set_colour, {-1});
        if (i != kPages - 1) Fn(self, FN_draw_line_width, {50 + tw * (i + 1), f.dy + 8, 50 + tw * (i + 1), f.dy + 35, 2});
        Fn(self, FN_draw_set_halign, {1});
        Fn(self, FN_draw_set_valign, {1});
        Fn(self, FN_draw_set_font, {kFont});
        Temp name;
        if (i == 0) frontend::Frontend_UiText(kVideoText, &name.value);
        else if (i == 3) frontend::Frontend_UiText(kOthersText, &name.value);
        else RValue_SetString(&name.value, i == 1 ? "Audio" : "Touch");
        frontend::Frontend_TextScaled(self, 52 + tw * (i + 0.5), f.dy + 25, &name.value, 1, 1, 0);
    }
}

void Page(CInstance* self, const settings::Frame& f)
{
    const double page = play::Own(self, OWN_set_menu);
    if (play::Same(page, 0)) VideoPage(self, f);
    else if (play::Same(page, 1)) settings::Settings_AudioPage(self, f);
    else if (play::Same(page, 2)) settings::Settings_TouchPage(self, f);
    else if (play::Same(page, 3)) settings::Settings_OthersPage(self, f);
}

}  // namespace

namespace settings {

bool Settings_Control(CInstance* self, const Frame& f, int32_t b, bool inside)
{
    inside = inside && f.canUse;
    SetOwnElement(self, OWN_btn_set_size, b,
                  frontend::Control_Ease(OwnElement(self, OWN_btn_set_size, b), inside, f.m.held));
    return inside && f.m.released;
}

void Settings_ToggleRow(CInstance* self, const Frame& f, int32_t page, int32_t r, RowChange change)
{
    if (Settings_Control(self, f, r, Frontend_Inside(f.m.x, f.m.y, 17, 62 + 22 * r, 33, 78 + 22 * r))) {
        frontend::Ini_Open(self);
        change(self, r);
        frontend::Ini_Close(self);
    }
    RValue* shown = frontend::OwnCell(self, OWN_set_array2d, page, r);
    const double size = OwnElement(self, OWN_btn_set_size, r);
    Fn(self, FN_draw_sprite_ext,
       {kCheckBox, shown ? RValue_GetReal(shown) : 0, 25, f.dy + 70 + 22 * r, size, size, 0, -1, f.al});
    Fn(self, FN_draw_set_colour, {-1});
    Fn(self, FN_draw_set_halign, {0});
    RValue* label = frontend::OwnCell(self, OWN_txt_array2d, page, r);
    Temp none("");
    frontend::Frontend_Text(self, 36, f.dy + (page == 0 ? 70 : 73) + 22 * r, label ? label : &none.value);
}

}  // namespace settings

LX_GAMEPLAY_PRECREATE(obj_settings)

void lxs_Object_obj_settings_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_settings_Create_0");
    play::SetOwn(self, OWN_set_menu, 0);
    for (int32_t i = 0; i < kSizes; ++i) SetOwnElement(self, OWN_btn_set_size, i, 1);
    Temp empty("");
    for (int32_t j = 0; j < kPages; ++j)
        for (int32_t k = 0; k < kOptions; ++k) {
            SetCellText(self, j, k, &empty.value);
            SetCellReal(self, j, k, 0);
        }
    frame.SetLine(1);
    // A language that is none of the three starts the arrows from English.
    const frontend::Language lang = frontend::CurrentLanguage();
    play::SetOwn(self, OWN_lang, lang == frontend::kNoLanguage ? frontend::kEnglish : lang);
    play::SetOwnArray(self, OWN_in_use, {0, 0, 0});
    play::SetOwn(self, OWN_al, 0);
    play::SetOwn(self, OWN_can_use, 0);
    play::SetVar(self, VAR_x, 0);
    play::SetVar(self, VAR_y, 0);
    play::SetVar(self, VAR_image_speed, 0);
    play::SetVar(self, VAR_image_alpha, 0);
}

void lxs_Object_obj_settings_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_settings_Step_0");
    const bool canUse = play::Same(play::G(OWN_menu_active), kSettingsShown);
    play::SetOwn(self, OWN_can_use, canUse ? 1 : 0);
    play::SetOwn(self, OWN_al, Lerp(play::Own(self, OWN_al), canUse ? 1 : 0, 0.1));
    frame.SetLine(1);
    CopyShownValues(self);
}

void lxs_Object_obj_settings_Draw_64(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_settings_Draw_64");
    settings::Frame f;
    f.al = play::Own(self, OWN_al);
    Fn(self, FN_draw_set_alpha, {f.al});
    if (f.al > 0.05) {
        f.w = play::G(OWN_ideal_width);
        f.h = play::G(OWN_ideal_height);
        f.m = frontend::Mouse_Read(self);
        f.pressed = frontend::Mouse_Pressed(self);
        f.canUse = play::True(play::Own(self, OWN_can_use));
        f.dy = f.h / 2 - (f.h / 2) * f.al;
        frame.SetLine(1);
        Temp r;
        Temp args[] = {Temp(f.canUse ? 1.0 : 0.0), Temp(f.dy), Temp(f.al)};
        RValue* list[] = {&args[0].value, &args[1].value, &args[2].value};
        lxs_Script_scr_button_back(self, self, &r.value, 3, list);
        frame.SetLine(2);
        Tabs(self, f);
        Fn(self, FN_draw_set_colour, {-1});
        Fn(self, FN_draw_line_width, {50, f.dy + 40, f.w - 20, f.dy + 40, 2});
        frame.SetLine(3);
        Page(self, f);
        frontend::Frontend_ResetText(self);
    }
    Fn(self, FN_draw_set_alpha, {1});
}

void lxs_Object_obj_settings_Alarm_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_settings_Alarm_0");
    Fn(self, FN_room_goto, {kMenuRoom});
}
