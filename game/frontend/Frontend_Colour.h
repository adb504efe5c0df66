#pragma once
// The player colour screen's frame quantities, shared by the screen's frame
// (Frontend_Colour.cpp) and its four colour panels
// (Frontend_ColourPanels.cpp), and the colour conversions both use.
#include <string>

#include "frontend/Frontend_Glue.h"

namespace colour {

struct Frame {
    double w = 480, h = 270;
    double mx = 0, my = 0;
    bool held = false, pressed = false, released = false, canUse = false;
    double al = 0, scale = 1, slide = 0;
    double panX = 0, panY = 0;
};

// The panel of `mod_color` (0 to 3); false for any other value.
bool Colour_Panel(CInstance* self, const Frame& f);

// make_colour_hsv / make_colour_rgb of three numbers.
double Colour_Hsv(CInstance* self, double h, double s, double v);
double Colour_Rgb(CInstance* self, double r, double g, double b);
// hex2col(text).
double Colour_FromHex(CInstance* self, RValue* text);
// string_fill(dec2hex(value), "0", 2).
std::string Colour_HexPair(CInstance* self, double value);
// in_use is -1: no control of the screen holds the mouse.
bool Colour_Idle(CInstance* self);

}  // namespace colour
