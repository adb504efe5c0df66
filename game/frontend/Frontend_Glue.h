#pragma once
// What the front end's screens share beyond the play glue: the language they
// pick their own texts by, the GUI mouse and its left button, and the
// drawing calls they make with texts and numbers.
#include <cstdint>

#include "gameplay/Gameplay_Glue.h"

namespace frontend {

// The languages in the order the screens compare them; kNoLanguage when
// global.languaje holds none of the three.
enum Language : int { kSpanish = 0, kEnglish = 1, kPortuguese = 2, kNoLanguage = -1 };
Language CurrentLanguage();

// The GUI position of the mouse (device 0) and its left button.
struct Mouse {
    double x = 0, y = 0;
    bool held = false, released = false;
};
Mouse Mouse_Read(CInstance* self);

// point_in_rectangle: edges included, compared in single precision.
bool Frontend_Inside(double px, double py, double x1, double y1, double x2, double y2);

// draw_text / draw_text_transformed / draw_text_ext_transformed of a value.
void Frontend_Text(CInstance* self, double x, double y, RValue* text);
void Frontend_TextScaled(CInstance* self, double x, double y, RValue* text, double sx, double sy, double angle);
void Frontend_TextWrapped(CInstance* self, double x, double y, RValue* text, double sep, double width, double scale);
// string_width / string_height of a value in the current font.
double Frontend_TextWidth(CInstance* self, RValue* text);
double Frontend_TextHeight(CInstance* self, RValue* text);
// string_hash_to_newline(text) into `out`.
void Frontend_HashToNewline(CInstance* self, RValue* text, RValue* out);
// global.text[index] into `out`.
void Frontend_UiText(int32_t index, RValue* out);

// draw_set_font(-1), draw_set_halign(-1), draw_set_valign(-1),
// draw_set_colour(-1): the default font, left, top and white.
void Frontend_ResetText(CInstance* self);

}  // namespace frontend
