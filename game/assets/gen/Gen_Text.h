#pragma once
// Text drawn into a canvas from a DejaVu face through FreeType: the title
// logo, the countdown's numbers, the sign letters and the contact sheet's
// labels are lettered with it. The font folder is given once at the start;
// faces are opened on first use and kept.
#include <string>

#include "Gen_Canvas.h"

namespace gen {

enum class Face { Sans, SansBold, CondensedBold, Mono };

struct TextStyle {
    Face face = Face::SansBold;
    int pixels = 12;  // the em size
    uint32_t colour = Rgb(0xFFFFFF);
};

// False with a message when FreeType cannot start; faces that fail to open
// later draw nothing and measure 0.
bool Text_Start(const std::string& fontFolder, std::string& why);

// The advance width of the text in pixels, and its ink box: columns from the
// pen's start, rows from the baseline (negative above it), ends exclusive.
struct TextBox {
    int width = 0, left = 0, right = 0, top = 0, bottom = 0;
};
TextBox Text_Measure(const std::string& text, const TextStyle& style);

// The style at the largest size up to its own whose ink fits `maxWidth`.
TextStyle Text_Fit(const std::string& text, TextStyle style, int maxWidth);

// Draws UTF-8 text (Latin only) with its baseline's left end at (x, y).
void Text_Draw(Canvas& c, double x, double y, const std::string& text, const TextStyle& style);
// Draws the text with its ink box centred on (cx, cy).
void Text_DrawCentred(Canvas& c, double cx, double cy, const std::string& text, const TextStyle& style);

}  // namespace gen
