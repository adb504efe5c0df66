#pragma once
// The level editor's interface: the blocks of the controller's Draw GUI event
// (readouts, selector bar, toolbar, zoom slider, tooltip and dimming; the
// pause menu; the controls help sheet; the settings sheet and its pages; the
// message line, curtain, hint, back button and cursor), the values the event
// reads once and hands from block to block, and the small drawing and input
// helpers they share. One header so that the event reads as its outline and
// each block can be run alone by a test.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frontend/Frontend_Glue.h"

namespace editor {

// Asset numbers of the game data file.
constexpr double kFontButton = 0, kFontSmall = 2;
constexpr double kSprStrip = 65, kSprKnob = 68, kSprBack = 74, kSprZoom = 75, kSprDeath = 81, kSprTracks = 85;
constexpr double kSprHintMark = 86, kSprCursor = 87, kSprPageArrow = 88, kSprToolbar = 91, kSprTab = 92;
constexpr double kSprArrow = 93, kSprCheck = 96, kSprMenuButton = 99, kSprGridTile = 108;
constexpr double kDisplayController = 23;
constexpr double kWhite = 0xFFFFFF, kBlack = 0, kDarkGrey = 0x404040;
constexpr double kVkEscape = 27, kVkAnyKey = 1;

// What the Draw GUI event reads once and its blocks share: the pointer in
// GUI pixels, the GUI size, the toolbar's scale M, its last button's
// distance B and the guide button's offset G (both 0 without such buttons).
struct GuiFrame {
    double mx = 0, my = 0, W = 0, H = 0;
    double M = 1, B = 0, G = 0;
};
GuiFrame Gui_Read(CInstance* self);

// The blocks in the order the event runs them.
void Gui_Readouts(CInstance* self, const GuiFrame& f);
void Gui_SelectorBar(CInstance* self, const GuiFrame& f);
void Gui_Toolbar(CInstance* self, GuiFrame& f);
void Gui_ZoomSlider(CInstance* self, const GuiFrame& f);
void Gui_Tooltip(CInstance* self, const GuiFrame& f);
void Gui_Dimming(CInstance* self, const GuiFrame& f);
void Pause_Run(CInstance* self, const GuiFrame& f);
void Help_Run(CInstance* self, const GuiFrame& f);
void Sheet_Run(CInstance* self, const GuiFrame& f);
void Gui_MessageLine(CInstance* self, const GuiFrame& f);
void Gui_Curtain(CInstance* self, const GuiFrame& f);
void Gui_OverInterface(CInstance* self, const GuiFrame& f);
void Gui_Hint(CInstance* self, const GuiFrame& f);
void Gui_BackButton(CInstance* self);
void Gui_Cursor(CInstance* self);

// The pages of the settings sheet, each drawn at the sheet's offset P.
void Sheet_Grids(CInstance* self, const GuiFrame& f, double P);
void Sheet_Performance(CInstance* self, const GuiFrame& f, double P);
void Sheet_Others(CInstance* self, const GuiFrame& f, double P);
void Sheet_Restore(CInstance* self, const GuiFrame& f, double P);

// The page arrows and the edge strips that turn the pages of both sheets:
// arrows at offset X for a page not first or last, then a release in a strip
// (fixed at the screen's edges) turns by one; the caller clamps.
double Sheet_PageTurn(CInstance* self, const GuiFrame& f, double X, double page, double last);
// The sheets' black body with its white notched border at offset X.
void Sheet_Frame(CInstance* self, const GuiFrame& f, double X);

// A setting that a sheet control changes: an own variable of the controller
// or a global one, stored under `key` of section "editor_settings".
struct Setting {
    bridge::OwnName var;
    bool global;
    const char* key;
};
double Setting_Get(CInstance* self, const Setting& s);
void Setting_Set(CInstance* self, const Setting& s, double value);

// "User_data.zqx" opened once, each pair written to "editor_settings" with
// ini_write_real in order, then closed.
void Settings_Write(CInstance* self, const std::vector<std::pair<const char*, double>>& keys);

// The settings slider: element k of `slide_active` taken by a press in the
// band while none of `watched` is set (and, when `needsOpen`, the sheet is
// open); while taken the value follows the pointer's x through `map`; a
// release frees it and stores the value, then runs `after` (may be null).
struct Slider {
    int32_t k;
    double x1, y1, x2, y2;
    double (*map)(double mx, double l);
    double l;
    Setting setting;
    bool needsOpen;
    std::vector<int32_t> watched;
    void (*after)(CInstance* self);
};
void Slider_Run(CInstance* self, const GuiFrame& f, const Slider& s);

// Sets actual_width and actual_height of every display controller to -1, so
// that it takes the view and the application surface afresh.
void Display_Refresh(CInstance* self);

// lxs_Script_point_in_rectangle_to_gui: edges included.
bool Gui_Inside(CInstance* self, double px, double py, double x1, double y1, double x2, double y2);
bool Left_Held(CInstance* self);
bool Left_Pressed(CInstance* self);
bool Left_Released(CInstance* self);

// array_length_1d of an own variable (0 for no array).
int32_t Own_Length(CInstance* self, bridge::OwnName v);

// Draw-state setters and texts.
void Draw_Colour(CInstance* self, double colour);
void Draw_Alpha(CInstance* self, double alpha);
void Draw_Font(CInstance* self, double font);
void Draw_Align(CInstance* self, double h, double v);
void Draw_Text(CInstance* self, double x, double y, const std::string& text);
void Draw_TextScaled(CInstance* self, double x, double y, const std::string& text, double sx, double sy);
double Text_Width(CInstance* self, const std::string& text);
double Text_Height(CInstance* self, const std::string& text);
void Draw_Rect(CInstance* self, double x1, double y1, double x2, double y2);
// The GUI x at the window's left edge: 0 when the GUI fills the window,
// less where the application surface is letterboxed and the GUI with it, so
// that a draw left of the GUI's origin lands in the bar and shows.
double Gui_WindowLeft();
// Draw_Rect in the GUI, left out where the rectangle lies wholly left of the
// window (a filled rectangle covers x1 to x2 and one pixel more): the closed
// selector's frame and the open curtain rest there.
void Gui_Rect(CInstance* self, double x1, double y1, double x2, double y2);
// lxs_Script_draw_rectangle_border in the current colour and alpha.
void Draw_Border(CInstance* self, double x1, double y1, double x2, double y2, double width);
// string(value) as the engine writes it.
std::string Printed(CInstance* self, double value);
// global.text[index], or "" when the table has no text there.
std::string UiText(int32_t index);
// The current language, English for a value none of the three.
frontend::Language Lang();

}  // namespace editor
