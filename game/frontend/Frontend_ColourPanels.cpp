// The four colour panels of the player colour screen: "HSV 1" (a hue ring
// around a saturation and value square), "HSV 2" and "RGB" (three sliders
// each) and "HEX" (a text field with a SET button). A control is taken by a
// press while no other holds the mouse and follows the mouse until the
// release, wherever the mouse goes; slider values are not rounded, the ring
// and the square are.
#include <cstdint>
#include <string>

#include "bridge/Bridge_Units_Decl.h"
#include "frontend/Frontend_Colour.h"
#include "frontend/Frontend_Controls.h"

using namespace bridge;
using frontend::Frontend_Inside;
using play::Fn;
using play::Own;
using play::OwnElement;
using play::SetOwn;
using play::SetOwnElement;

namespace {

constexpr double kRingParts = 67, kSliderParts = 68;

double Hsv(CInstance* self, int32_t k) { return OwnElement(self, OWN_hsv, k); }
double InUse(CInstance* self) { return Own(self, OWN_in_use); }

void SetFromHsv(CInstance* self)
{
    SetOwn(self, OWN_player_color, colour::Colour_Hsv(self, Hsv(self, 0), Hsv(self, 1), Hsv(self, 2)));
}

// The slider mapping: pan_x - 50 to pan_x + 50 gives 0 to 255, unrounded.
double SliderValue(const colour::Frame& f) { return play::Clamp((f.panX - f.mx - 50) * -255 / 100, 0, 255); }

void EndOnRelease(CInstance* self, const colour::Frame& f)
{
    if (f.released) SetOwn(self, OWN_in_use, -1);
}

// ---------------------------------------------------------------- "HSV 1"

void DrawRing(CInstance* self, const colour::Frame& f)
{
    auto part = [&](double frame, double angle, double tint) {
        Fn(self, FN_draw_sprite_ext, {kRingParts, frame, f.panX, f.panY, f.scale, f.scale, angle, tint, f.al});
    };
    part(6, 0, -1);
    part(1, 0, -1);
    part(2, 0, colour::Colour_Hsv(self, Hsv(self, 0), 255, 255));
    part(3, 0, -1);
    part(0, 0, -1);
    SetOwn(self, OWN_angle, Hsv(self, 0) * 360 / 255);
    part(4, Own(self, OWN_angle), -1);
    SetOwn(self, OWN_posX, f.panX + Hsv(self, 1) * (50 * f.scale) / 255 - 25 * f.scale);
    SetOwn(self, OWN_posY, f.panY - Hsv(self, 2) * (50 * f.scale) / 255 + 25 * f.scale);
    const double black = colour::Colour_Hsv(self, 0, 0, -Hsv(self, 2));
    Fn(self, FN_draw_sprite_ext,
       {kRingParts, 5, Own(self, OWN_posX), Own(self, OWN_posY), f.scale, f.scale, 0, black, f.al});
}

void HsvRingPanel(CInstance* self, const colour::Frame& f)
{
    DrawRing(self, f);
    const double s = f.scale;
    if (f.canUse && f.pressed && colour::Colour_Idle(self)) {
        const double d = play::PointDistance(self, f.mx, f.my, f.panX, f.panY);
        if (d < 50 * s && d > 38 * s) SetOwn(self, OWN_in_use, 1);
    }
    if (f.canUse && f.pressed && colour::Colour_Idle(self) &&
        Frontend_Inside(f.mx, f.my, f.panX - 25 * s, f.panY - 25 * s, f.panX + 24 * s, f.panY + 25 * s))
        SetOwn(self, OWN_in_use, 0);
    if (play::Same(InUse(self), 0)) {
        // The value is measured from the GUI's bottom edge, as the square's
        // rows were laid out.
        const double sat = play::Clamp(255 * (f.panX - f.mx - 25 * s) / (-50 * s), 0, 255);
        const double val = play::Clamp(255 * (f.panY - (f.h - f.my) + 7 * s) / (-50 * s), 0, 255);
        SetOwnElement(self, OWN_hsv, 1, Fn(self, FN_round, {sat}));
        SetOwnElement(self, OWN_hsv, 2, Fn(self, FN_round, {val}));
        SetFromHsv(self);
        EndOnRelease(self, f);
    }
    if (play::Same(InUse(self), 1)) {
        const double direction = play::PointDirection(self, f.panX, f.panY, f.mx, f.my);
        SetOwnElement(self, OWN_hsv, 0, Fn(self, FN_round, {direction * 255 / 360}));
        SetFromHsv(self);
        EndOnRelease(self, f);
    }
}

// ---------------------------------------------------------------- sliders

void Tracks(CInstance* self, const colour::Frame& f)
{
    for (double dy : {0.0, -20.0, 20.0}) Fn(self, FN_draw_sprite, {kSliderParts, 5, f.panX, f.panY + dy});
}

void Knobs(CInstance* self, const colour::Frame& f, OwnName channels)
{
    for (int32_t k = 0; k < 3; ++k)
        Fn(self, FN_draw_sprite,
           {kSliderParts, 2, f.panX + OwnElement(self, channels, k) * 100 / 255 - 50, f.panY - 30 + 20 * k});
}

void ReadOuts(CInstance* self, const colour::Frame& f, const std::string (&texts)[3])
{
    Fn(self, FN_draw_set_colour, {16777215});
    Fn(self, FN_draw_set_halign, {0});
    Fn(self, FN_draw_set_valign, {1});
    for (int32_t k = 0; k < 3; ++k) frontend::Frontend_DrawText(self, f.panX + 55, f.panY - 20 + 20 * k, texts[k]);
    Fn(self, FN_draw_set_colour, {-1});
}

// The three rows' rectangles; the lowest is 49.5 pixels to each side.
void TakeSlider(CInstance* self, const colour::Frame& f)
{
    if (!(f.canUse && f.pressed && colour::Colour_Idle(self))) return;
    const double half[3] = {50, 50, 49.5};
    for (int32_t k = 0; k < 3; ++k) {
        const double y = f.panY - 20 + 20 * k;
        if (Frontend_Inside(f.mx, f.my, f.panX - half[k], y - 5, f.panX + half[k], y + 5) &&
            colour::Colour_Idle(self))
            SetOwn(self, OWN_in_use, k);
    }
}

std::string Rounded(CInstance* self, double value) { return frontend::Frontend_Printed(self, Fn(self, FN_round, {value})); }

void HsvSlidersPanel(CInstance* self, const colour::Frame& f)
{
    Tracks(self, f);
    Fn(self, FN_draw_sprite, {kSliderParts, 1, f.panX, f.panY - 20});
    Fn(self, FN_draw_sprite, {kSliderParts, 3, f.panX, f.panY});
    Fn(self, FN_draw_sprite_ext,
       {kSliderParts, 4, f.panX, f.panY, 1, 1, 0, colour::Colour_Hsv(self, Hsv(self, 0), 255, 255), f.al});
    Fn(self, FN_draw_sprite, {kSliderParts, 0, f.panX, f.panY + 20});
    Knobs(self, f, OWN_hsv);
    const std::string texts[3] = {Rounded(self, Hsv(self, 0) * 360 / 255) + "°",
                                  Rounded(self, Hsv(self, 1) * 100 / 255) + "%",
                                  Rounded(self, Hsv(self, 2) * 100 / 255) + "%"};
    ReadOuts(self, f, texts);
    TakeSlider(self, f);
    if (InUse(self) > -1) {
        SetOwnElement(self, OWN_hsv, static_cast<int32_t>(InUse(self)), SliderValue(f));
        SetFromHsv(self);
        EndOnRelease(self, f);
    }
}

void RgbSlidersPanel(CInstance* self, const colour::Frame& f)
{
    Tracks(self, f);
    const double tints[3] = {colour::Colour_Rgb(self, 255, 0, 0), colour::Colour_Rgb(self, 0, 255, 0),
                             colour::Colour_Rgb(self, 0, 0, 255)};
    for (int32_t k = 0; k < 3; ++k)
        Fn(self, FN_draw_sprite_ext, {kSliderParts, 0, f.panX, f.panY - 20 + 20 * k, 1, 1, 0, tints[k], f.al});
    Knobs(self, f, OWN_rgb);
    std::string texts[3];
    for (int32_t k = 0; k < 3; ++k) texts[k] = Rounded(self, OwnElement(self, OWN_rgb, k));
    ReadOuts(self, f, texts);
    TakeSlider(self, f);
    if (InUse(self) > -1) {
        SetOwnElement(self, OWN_rgb, static_cast<int32_t>(InUse(self)), SliderValue(f));
        SetOwn(self, OWN_player_color,
               colour::Colour_Rgb(self, OwnElement(self, OWN_rgb, 0), OwnElement(self, OWN_rgb, 1),
                                  OwnElement(self, OWN_rgb, 2)));
        EndOnRelease(self, f);
    }
}

// ---------------------------------------------------------------- "HEX"

std::string TextOf(RValue* v)
{
    const char* s = RValue_GetStringText(v);
    return s ? s : "";
}

std::string StoredHex()
{
    Temp stored;
    Global_Get(OWN_hex_col, &stored.value);
    return TextOf(&stored.value);
}

double PairValue(CInstance* self, const std::string& text, size_t at)
{
    Temp pair(text.substr(at, 2).c_str()), r;
    RValue* args[] = {&pair.value};
    lxs_Script_hex2dec(self, self, &r.value, 1, args);
    // A pair with a character that is no hexadecimal digit counts as 00.
    return play::NoValue(&r.value) ? 0 : r.Real();
}

// The edited text completed to six digits on the right, each pair read as a
// channel, and the normal form (six lower-case digits) applied.
void ApplyHex(CInstance* self)
{
    std::string text = TextOf(Own_Ref(self, OWN_new_hex));
    Temp length;
    Call(self, self, FN_string_length, &length.value, Own_Ref(self, OWN_new_hex));
    for (double n = length.Real(); n < 6; ++n) text += "0";
    std::string hex;
    for (size_t at : {size_t(0), size_t(2), size_t(4)}) hex += colour::Colour_HexPair(self, PairValue(self, text, at));
    Temp normal(hex.c_str());
    Own_Set(self, OWN_new_hex, &normal.value);
    Global_Set(OWN_hex_col, &normal.value);
    SetOwn(self, OWN_player_color, colour::Colour_FromHex(self, &normal.value));
    SetOwn(self, OWN_in_use, -1);
}

void SetButton(CInstance* self, const colour::Frame& f)
{
    const double x1 = f.panX - 45, y1 = f.panY + 14, x2 = f.panX + 45, y2 = f.panY + 36;
    if (Frontend_Inside(f.mx, f.my, x1, y1, x2, y2)) {
        Fn(self, FN_draw_set_colour, {0x404040});
        if (f.released) ApplyHex(self);
    } else {
        Fn(self, FN_draw_set_colour, {0});
        if (f.released) {
            // A release anywhere else drops the edit.
            SetOwn(self, OWN_in_use, -1);
            Temp stored(StoredHex().c_str());
            Own_Set(self, OWN_new_hex, &stored.value);
        }
    }
    Fn(self, FN_draw_rectangle, {x1, y1, x2, y2, 0});
    Fn(self, FN_draw_set_colour, {0xFFFFFF});
    frontend::Frontend_DrawText(self, f.panX, f.panY + 27, "SET");
    frontend::Frontend_Border(self, x1, y1, x2, y2, 1);
}

void Editing(CInstance* self, const colour::Frame& f)
{
    Temp typed, one(1), six(6), cut;
    Builtin_Get(self, VAR_keyboard_string, ARRAY_INDEX_NONE, &typed.value);
    Call(self, self, FN_string_copy, &cut.value, &typed.value, &one.value, &six.value);
    Builtin_Set(self, VAR_keyboard_string, ARRAY_INDEX_NONE, &cut.value);
    Own_Set(self, OWN_new_hex, &cut.value);
    if (TextOf(&cut.value) != StoredHex()) SetButton(self, f);
    else if (f.released) SetOwn(self, OWN_in_use, -1);
    Fn(self, FN_draw_set_colour, {255});
}

void HexPanel(CInstance* self, const colour::Frame& f)
{
    const double x1 = f.panX - 45, y1 = f.panY - 12, x2 = f.panX + 45, y2 = f.panY + 12;
    Fn(self, FN_draw_set_colour, {0});
    Fn(self, FN_draw_rectangle, {x1, y1, x2, y2, 0});
    Fn(self, FN_draw_set_colour, {0xFFFFFF});
    frontend::Frontend_Text(self, f.panX, f.panY + 1, Own_Ref(self, OWN_new_hex));
    Fn(self, FN_draw_set_halign, {2});
    frontend::Frontend_DrawText(self, f.panX - 46, f.panY + 1, "#");
    Fn(self, FN_draw_set_halign, {1});
    if (play::Same(InUse(self), 1)) Editing(self, f);
    if (colour::Colour_Idle(self) && Frontend_Inside(f.mx, f.my, x1, y1, x2, y2) && f.released) {
        SetOwn(self, OWN_in_use, 1);
        Builtin_Set(self, VAR_keyboard_string, ARRAY_INDEX_NONE, Own_Ref(self, OWN_new_hex));
    }
    frontend::Frontend_Border(self, x1, y1, x2, y2, 1);
    Fn(self, FN_draw_set_colour, {0xFFFFFF});
}

}  // namespace

namespace colour {

bool Colour_Panel(CInstance* self, const Frame& f)
{
    const double mode = Own(self, OWN_mod_color);
    if (play::Same(mode, 0)) HsvRingPanel(self, f);
    else if (play::Same(mode, 1)) HsvSlidersPanel(self, f);
    else if (play::Same(mode, 2)) RgbSlidersPanel(self, f);
    else if (play::Same(mode, 3)) HexPanel(self, f);
    else return false;
    return true;
}

}  // namespace colour
