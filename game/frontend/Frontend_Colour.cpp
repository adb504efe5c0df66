// The player colour screen (object 48): the skin row, a preview of the hero
// in the chosen skin and colour with its standing/running switch and zoom
// bar, the tabs of the four colour panels, and the storing of both choices.
// The colour is written to the settings file at every release while no
// control holds the mouse; the skin goes to the enciphered account file.
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/Bridge_Units_Decl.h"
#include "frontend/Frontend_Colour.h"
#include "frontend/Frontend_Controls.h"
#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "library/ini/IniFile.h"
#include "runtime/MemoryManager.h"

using namespace bridge;
using frontend::Frontend_Inside;
using play::Fn;
using play::Lerp;
using play::Own;
using play::OwnElement;
using play::SetOwn;
using play::SetOwnElement;

namespace {

constexpr double kColourShown = 2, kMenuRoom = 3;
constexpr double kSkinButton = 91, kSkinFrame = 4, kArrow = 93, kTabs = 100, kFont = 2, kTitleFont = 0;
constexpr int32_t kTitleText = 2;
constexpr const char* kAccountFile = "User_account.zqx";
constexpr const char* kPanelNames[] = {"HSV 1", "HSV 2", "RGB", "HEX"};
// Preview captions by language: running, standing.
constexpr const char* kCaptions[3][2] = {{"Corriendo", "Parado"}, {"Running", "Stand"}, {"Correndo", "Ficar de pé"}};

// hsv and rgb from player_color.
void DeriveChannels(CInstance* self)
{
    const double c = Own(self, OWN_player_color);
    play::SetOwnArray(self, OWN_hsv,
                      {Fn(self, FN_colour_get_hue, {c}), Fn(self, FN_colour_get_saturation, {c}),
                       Fn(self, FN_colour_get_value, {c})});
    play::SetOwnArray(self, OWN_rgb,
                      {Fn(self, FN_colour_get_red, {c}), Fn(self, FN_colour_get_green, {c}),
                       Fn(self, FN_colour_get_blue, {c})});
}

double HsvColour(CInstance* self)
{
    return colour::Colour_Hsv(self, OwnElement(self, OWN_hsv, 0), OwnElement(self, OWN_hsv, 1),
                              OwnElement(self, OWN_hsv, 2));
}

// ---------------------------------------------------------------- the skin

// The account file is deciphered into memory, edited there and enciphered
// into a file renamed over the old one, so a stop midway never leaves it
// plain.
void StoreSkin(CInstance* self, double skin)
{
    std::vector<uint8_t> plain;
    // A missing file counts as an empty one.
    Temp exists, name(kAccountFile);
    Call(self, self, FN_file_exists, &exists.value, &name.value);
    if (Truthy(&exists.value)) Cipher_DecipherFile(kAccountFile, Cipher_Setting().accountKey, &plain);
    size_t n = 0;
    while (n < plain.size() && plain[n] != 0) ++n;
    IniFile ini;
    ini.ParseText(reinterpret_cast<const char*>(plain.data()), n);
    char number[64];
    std::snprintf(number, sizeof number, "%f", skin);
    ini.Write("Player", "spr_player", number);
    size_t length = 0;
    char* text = ini.ToText(&length);
    Cipher_EncipherToFile(kAccountFile, reinterpret_cast<const uint8_t*>(text), length, Cipher_Setting().accountKey);
    LX_FREE(text);
}

void SkinButton(CInstance* self, const colour::Frame& f, int32_t i)
{
    const double xx = f.w / 2 - 36 * (Own(self, OWN_spr_max) - 1) / 2 + 36 * i + 1, yy = f.h - 25 + f.slide;
    const double s = OwnElement(self, OWN_spr_player_array, i);
    const double xoff = Fn(self, FN_sprite_get_xoffset, {s}) - Fn(self, FN_sprite_get_width, {s}) / 2;
    const double yoff = Fn(self, FN_sprite_get_yoffset, {s}) - Fn(self, FN_sprite_get_height, {s}) / 2;
    const double tint = play::Same(i, play::G(OWN_spr_player)) ? colour::Colour_Rgb(self, 114, 255, 104) : -1;
    SetOwnElement(self, OWN_bt_col, i, tint);
    const double size = OwnElement(self, OWN_bt_sz, i);
    Fn(self, FN_draw_sprite_ext, {kSkinButton, kSkinFrame, xx, yy, size, size, 0, tint, f.al});
    Fn(self, FN_draw_sprite_ext, {s, 0, xx + xoff, yy + yoff, size, size, 0, tint, f.al});
    const bool inside = f.canUse && Frontend_Inside(f.mx, f.my, xx - 16, yy - 16, xx + 16, yy + 16) &&
                        colour::Colour_Idle(self);
    SetOwnElement(self, OWN_bt_sz, i, frontend::Control_Ease(size, inside, f.held, 1.2));
    if (inside && f.released) {
        play::SetG(OWN_spr_player, i);
        StoreSkin(self, i);
    }
}

// ---------------------------------------------------------------- the preview

void Preview(CInstance* self, const colour::Frame& f, double prevX)
{
    const double prevY = Lerp(40, f.h - 50, 0.4) + f.slide;
    const double zoom = (Own(self, OWN_prev_zoom) + 1) * f.scale;
    const int32_t skin = static_cast<int32_t>(play::G(OWN_spr_player));
    const bool running = play::True(Own(self, OWN_prev_anim));
    const double colourNow = Own(self, OWN_player_color);
    if (running) {
        SetOwn(self, OWN_f, Own(self, OWN_f) + 0.4);
        const double sprite = OwnElement(self, OWN_spr_player_array_run, skin);
        Fn(self, FN_draw_sprite_ext, {sprite, Own(self, OWN_f), prevX, prevY, zoom, zoom, 0, colourNow, f.al});
        if (Own(self, OWN_f) > Fn(self, FN_sprite_get_number, {sprite}) - 1) SetOwn(self, OWN_f, 0);
    } else {
        SetOwn(self, OWN_f, 0);
        const double sprite = OwnElement(self, OWN_spr_player_array, skin);
        Fn(self, FN_draw_sprite_ext, {sprite, 0, prevX, prevY, zoom, zoom, 0, colourNow, f.al});
    }
    const frontend::Language lang = frontend::CurrentLanguage();
    if (lang != frontend::kNoLanguage)
        frontend::Frontend_DrawText(self, prevX, f.h - 65 + f.slide, kCaptions[lang][running ? 0 : 1]);
}

void Arrows(CInstance* self, const colour::Frame& f, double prevX)
{
    for (int32_t k = 0; k < 2; ++k) {
        const double x1 = k == 0 ? prevX - 60 : prevX + 40, x2 = k == 0 ? prevX - 40 : prevX + 60;
        const bool inside =
            f.canUse && Frontend_Inside(f.mx, f.my, x1, f.h - 75, x2, f.h - 55) && colour::Colour_Idle(self);
        SetOwnElement(self, OWN_sel_sz, k, frontend::Control_Ease(OwnElement(self, OWN_sel_sz, k), inside, f.held, 1.2));
        if (inside && f.released) SetOwn(self, OWN_prev_anim, play::Same(Own(self, OWN_prev_anim), 1) ? 0 : 1);
    }
    const double s0 = OwnElement(self, OWN_sel_sz, 0), s1 = OwnElement(self, OWN_sel_sz, 1);
    Fn(self, FN_draw_sprite_ext, {kArrow, 0, prevX - 50, f.h - 65 + f.slide, s0, s0, 0, -1, f.al});
    Fn(self, FN_draw_sprite_ext, {kArrow, 0, prevX + 50, f.h - 65 + f.slide, -s1, s1, 0, -1, f.al});
}

void ZoomBar(CInstance* self, const colour::Frame& f, double prevX)
{
    const double top = f.h - 85 + f.slide, bottom = f.h - 80 + f.slide;
    Fn(self, FN_draw_set_colour, {0x404040});
    Fn(self, FN_draw_rectangle, {prevX - 40, top, prevX + 40, bottom, 0});
    Fn(self, FN_draw_set_colour, {0xFFFFFF});
    Fn(self, FN_draw_rectangle, {prevX - 40, top, prevX - 40 + Own(self, OWN_prev_zoom_in) * 80 / 4, bottom, 0});
    Fn(self, FN_draw_set_valign, {2});
    frontend::Frontend_DrawTextScaled(self, prevX, f.h - 87 + f.slide, "Zoom", 0.8);
    Fn(self, FN_draw_set_valign, {1});
    if (f.canUse && Frontend_Inside(f.mx, f.my, prevX - 41, f.h - 86, prevX + 41, f.h - 79) && f.pressed &&
        colour::Colour_Idle(self) && !play::True(Own(self, OWN_prev_act)))
        SetOwn(self, OWN_prev_act, 1);
    if (play::True(Own(self, OWN_prev_act))) {
        SetOwn(self, OWN_prev_zoom_in, play::Clamp((f.mx - prevX + 40) * 4 / 80, 0, 4));
        if (f.released) SetOwn(self, OWN_prev_act, 0);
    }
}

// ---------------------------------------------------------------- storing, tabs

void StoreColour(CInstance* self)
{
    if (!play::Same(Own(self, OWN_mod_color), 3)) {
        DeriveChannels(self);
        SetOwn(self, OWN_player_color, HsvColour(self));
        // Made from rgb as read before player_color is remade.
        std::string hex;
        for (int32_t k = 0; k < 3; ++k) hex += colour::Colour_HexPair(self, OwnElement(self, OWN_rgb, k));
        Temp text(hex.c_str());
        Own_Set(self, OWN_new_hex, &text.value);
        Global_Set(OWN_hex_col, &text.value);
    } else {
        Temp stored;
        Global_Get(OWN_hex_col, &stored.value);
        SetOwn(self, OWN_player_color, colour::Colour_FromHex(self, &stored.value));
        DeriveChannels(self);
    }
    Temp stored;
    Global_Get(OWN_hex_col, &stored.value);
    frontend::Ini_Open(self);
    frontend::Ini_WriteValue(self, "player_options", "color", &stored.value);
    frontend::Ini_Close(self);
}

void PanelTabs(CInstance* self, const colour::Frame& f)
{
    for (int32_t i = 0; i < 4; ++i) {
        const double tx = f.panX - 54 + 36 * i, ty = f.h - 75 + f.slide;
        const double size = OwnElement(self, OWN_btn_col_sz, i);
        const double frameIndex = 2 * i + (play::Same(Own(self, OWN_mod_color), i) ? 1 : 0);
        Fn(self, FN_draw_sprite_ext, {kTabs, frameIndex, tx, ty, size, size, 0, -1, f.al});
        const bool inside =
            f.canUse && Frontend_Inside(f.mx, f.my, tx - 15, ty - 10, tx + 15, ty + 10) && colour::Colour_Idle(self);
        SetOwnElement(self, OWN_btn_col_sz, i, frontend::Control_Ease(size, inside, f.held, 1.2));
        if (inside && f.released) SetOwn(self, OWN_mod_color, i);
    }
}

void Lines(CInstance* self, const colour::Frame& f)
{
    Fn(self, FN_draw_line_width, {f.w / 2, 42.5 + f.slide, f.w / 2, f.h - 52.5 + f.slide, 5});
    Fn(self, FN_draw_line_width, {50, 40 + f.slide, f.w - 20, 40 + f.slide, 5});
    Fn(self, FN_draw_line_width, {20, f.h - 50 + f.slide, f.w - 20, f.h - 50 + f.slide, 5});
}

void BackButton(CInstance* self, const colour::Frame& f)
{
    Temp r, enabled(f.canUse && colour::Colour_Idle(self) ? 1.0 : 0.0), slide(f.slide), alpha(f.al);
    RValue* list[] = {&enabled.value, &slide.value, &alpha.value};
    lxs_Script_scr_button_back(self, self, &r.value, 3, list);
}

colour::Frame ReadFrame(CInstance* self)
{
    colour::Frame f;
    f.w = play::G(OWN_ideal_width);
    f.h = play::G(OWN_ideal_height);
    const frontend::Mouse m = frontend::Mouse_Read(self);
    f.mx = m.x;
    f.my = m.y;
    f.held = m.held;
    f.released = m.released;
    f.pressed = frontend::Mouse_Pressed(self);
    f.canUse = play::True(Own(self, OWN_can_use));
    f.al = Own(self, OWN_al);
    f.scale = play::Clamp(f.h * 0.4 / 120, 0, 1);
    f.slide = f.h / 2 - (f.h / 2) * f.al;
    return f;
}

void PanelAndName(CInstance* self, colour::Frame& f)
{
    f.panX = Lerp(20, f.w / 2, 0.5);
    f.panY = Lerp(40, f.h - 50, 0.45) + f.slide;
    const bool shown = colour::Colour_Panel(self, f);
    Fn(self, FN_draw_set_halign, {1});
    const double mode = Own(self, OWN_mod_color);
    frontend::Frontend_DrawText(self, f.panX, 55 + f.slide,
                                shown ? kPanelNames[static_cast<int32_t>(mode + 0.5)] : "FATAL_ERROR_3");
}

void Title(CInstance* self, const colour::Frame& f)
{
    Fn(self, FN_draw_set_colour, {16777215});
    Fn(self, FN_draw_set_halign, {1});
    Fn(self, FN_draw_set_valign, {1});
    Fn(self, FN_draw_set_font, {kTitleFont});
    Temp title;
    frontend::Frontend_UiText(kTitleText, &title.value);
    frontend::Frontend_Text(self, f.w / 2, 25 + f.slide, &title.value);
}

}  // namespace

namespace colour {

double Colour_Hsv(CInstance* self, double h, double s, double v) { return Fn(self, FN_make_colour_hsv, {h, s, v}); }
double Colour_Rgb(CInstance* self, double r, double g, double b) { return Fn(self, FN_make_colour_rgb, {r, g, b}); }

double Colour_FromHex(CInstance* self, RValue* text)
{
    Temp r;
    RValue* args[] = {text};
    lxs_Script_hex2col(self, self, &r.value, 1, args);
    return play::NoValue(&r.value) ? 0 : r.Real();
}

std::string Colour_HexPair(CInstance* self, double value)
{
    Temp hex, filled, channel(value), fill("0"), two(2);
    RValue* hexArgs[] = {&channel.value};
    lxs_Script_dec2hex(self, self, &hex.value, 1, hexArgs);
    RValue* fillArgs[] = {&hex.value, &fill.value, &two.value};
    lxs_Script_string_fill(self, self, &filled.value, 3, fillArgs);
    const char* text = RValue_GetStringText(&filled.value);
    return text ? text : "";
}

bool Colour_Idle(CInstance* self) { return play::Same(Own(self, OWN_in_use), -1); }

}  // namespace colour

LX_GAMEPLAY_PRECREATE(obj_color)

void lxs_Object_obj_color_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_color_Create_0");
    Temp hex;
    Global_Get(OWN_hex_col, &hex.value);
    SetOwn(self, OWN_player_color, colour::Colour_FromHex(self, &hex.value));
    DeriveChannels(self);
    SetOwn(self, OWN_player_color, HsvColour(self));
    frame.SetLine(1);
    SetOwn(self, OWN_mod_color, 0);
    Temp r;
    lxs_Script_scr_player_sprites(self, self, &r.value, 0, nullptr);
    for (int32_t i = 0; i < static_cast<int32_t>(Own(self, OWN_spr_max)); ++i) {
        SetOwnElement(self, OWN_bt_col, i, -1);
        SetOwnElement(self, OWN_bt_sz, i, 1);
    }
    frame.SetLine(2);
    SetOwn(self, OWN_f, 0);
    SetOwn(self, OWN_prev_act, 0);
    SetOwn(self, OWN_prev_zoom, 5);
    SetOwn(self, OWN_prev_zoom_in, 4);
    SetOwn(self, OWN_prev_anim, 0);
    play::SetOwnPair(self, OWN_sel_sz, 0, 0);
    SetOwn(self, OWN_in_use, -1);
    SetOwnElement(self, OWN_btn_col_sz, 3, 1);
    for (OwnName v : {OWN_posX, OWN_posY, OWN_angle, OWN_al, OWN_can_use}) SetOwn(self, v, 0);
    Own_Set(self, OWN_new_hex, &hex.value);
    for (BuiltinVariable v : {VAR_image_alpha, VAR_image_speed, VAR_image_index, VAR_x, VAR_y}) play::SetVar(self, v, 0);
}

void lxs_Object_obj_color_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_color_Step_0");
    const bool canUse = play::Same(play::G(OWN_menu_active), kColourShown);
    SetOwn(self, OWN_can_use, canUse ? 1 : 0);
    SetOwn(self, OWN_al, Lerp(Own(self, OWN_al), canUse ? 1 : 0, 0.1));
}

void lxs_Object_obj_color_Draw_64(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_color_Draw_64");
    if (!(Own(self, OWN_al) > 0.05)) return;
    colour::Frame f = ReadFrame(self);
    Fn(self, FN_draw_set_alpha, {f.al});
    Fn(self, FN_draw_set_colour, {0xFFFFFF});
    Lines(self, f);
    BackButton(self, f);
    frame.SetLine(1);
    for (int32_t i = 0; i < static_cast<int32_t>(Own(self, OWN_spr_max)); ++i) SkinButton(self, f, i);
    frame.SetLine(2);
    const double prevX = Lerp(f.w / 2, f.w - 20, 0.5);
    SetOwn(self, OWN_prev_zoom, Lerp(Own(self, OWN_prev_zoom), Own(self, OWN_prev_zoom_in), 0.3));
    Fn(self, FN_draw_set_halign, {1});
    Fn(self, FN_draw_set_valign, {1});
    Fn(self, FN_draw_set_font, {kFont});
    Preview(self, f, prevX);
    Arrows(self, f, prevX);
    ZoomBar(self, f, prevX);
    frame.SetLine(3);
    PanelAndName(self, f);
    if (colour::Colour_Idle(self) && f.released) StoreColour(self);
    PanelTabs(self, f);
    Title(self, f);
    frontend::Frontend_ResetText(self);
    Fn(self, FN_draw_set_alpha, {1});
}

void lxs_Object_obj_color_Alarm_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_color_Alarm_0");
    Fn(self, FN_room_goto, {kMenuRoom});
}
