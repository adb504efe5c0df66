#pragma once
// What the settings screen, the player colour screen and the credits share:
// the eased scale of a clickable control, the press of the left button, one
// key of an ini file written in its own open and close, texts made from
// numbers as the runtime prints them, two-dimensional arrays of own
// variables and the display controller's resize request.
#include <cstdint>
#include <string>

#include "frontend/Frontend_Glue.h"

namespace frontend {

// The settings file every screen writes its changes to.
inline constexpr const char* kSettingsFile = "User_data.zqx";

// lerp(size, 1.3 while the button is held over it, else 1, 0.3).
double Control_Ease(double size, bool inside, bool held, double grow = 1.3, double factor = 0.3);
// mouse_check_button_pressed(1).
bool Mouse_Pressed(CInstance* self);

void Ini_Open(CInstance* self, const char* file = kSettingsFile);
void Ini_Close(CInstance* self);
void Ini_WriteReal(CInstance* self, const char* section, const char* key, double value);
// ini_write_string of a value (a number is stored as the runtime prints it).
void Ini_WriteValue(CInstance* self, const char* section, const char* key, RValue* value);
double Ini_ReadReal(CInstance* self, const char* section, const char* key, double fallback);
// ini_open, one number written, ini_close.
void Ini_StoreReal(CInstance* self, const char* section, const char* key, double value);

// string(value) as the runtime prints a number.
std::string Frontend_Printed(CInstance* self, double value);
// draw_text of a C++ text.
void Frontend_DrawText(CInstance* self, double x, double y, const std::string& text);
void Frontend_DrawTextScaled(CInstance* self, double x, double y, const std::string& text, double scale);

// draw_rectangle_border(x1, y1, x2, y2, width) in the current colour.
void Frontend_Border(CInstance* self, double x1, double y1, double x2, double y2, double width);

// Element [row, column] of a two-dimensional own array.
inline int32_t Cell(int32_t row, int32_t column) { return row * 32000 + column; }
void SetOwnCell(CInstance* self, bridge::OwnName v, int32_t row, int32_t column, const RValue* value);
RValue* OwnCell(CInstance* self, bridge::OwnName v, int32_t row, int32_t column);

// actual_width and actual_height of every display controller to -1: its
// sizing lays the window and the view out again at its next step.
void Display_RequestResize();

}  // namespace frontend
