#pragma once
// The options panel of a placed level object, split over three files: the
// panel's frame, opening, fade and close check (EditorTool_Panel.cpp), the
// rows it shows by kind with their labels, pickers and check boxes
// (EditorTool_PanelRows.cpp), and the typed fields with their commit
// (EditorTool_Typed.cpp). Rows are named by option number, which fixes their
// order, what a typed row shows and what its commit writes.
#include <array>
#include <string>

#include "editor_tool/EditorTool_Draw.h"

namespace edtool {

enum PanelOption : int {
    OPT_X = 0, OPT_Y = 1, OPT_Z = 2, OPT_SCALE = 3, OPT_SCALE_X = 4, OPT_SCALE_Y = 5, OPT_ANGLE = 6,
    OPT_BLOCK_LOOK = 7, OPT_SPAWN_SAW = 8, OPT_TIME = 9, OPT_PLATFORM_LOOK = 10, OPT_START_IN = 11,
    OPT_START_TIME = 12, OPT_SYMBOL = 13, OPT_GRAVITY = 14, OPT_SPEED = 15, OPT_COUNT = 16,
};

constexpr double kPanelW = 150, kPanelFont = 2, kArrowSprite = 93, kCheckSprite = 96;
constexpr double kWhite = 0xFFFFFF, kBlackColour = 0, kRed = 0x0000FF;
constexpr double kAlignLeft = 0, kAlignCentre = 1;

// What the panel works out once per drawn frame and its rows read.
struct PanelFrame {
    double x = 0, y = 0, h = 0;  // panel_x, panel_y, panel_h
    double al = 0;
    bool menu = false;
    bool released = false;  // the left button was let go in this frame
    double mx = 0, my = 0;  // the mouse in room pixels
};

// The row being handled: its option, position from the top, vertical centre
// and label.
struct PanelRow {
    int option = 0, pos = 0;
    double y = 0;
    std::string label;
};

// row_shown by option number and row_count.
struct PanelRows {
    std::array<bool, OPT_COUNT> shown{};
    int count = 0;
};
PanelRows Panel_Rows(CInstance* self);
// The row labels by option number and the Back button's text, in the
// current language (English for any other).
std::array<std::string, OPT_COUNT> Panel_Labels(CInstance* self);
const char* Panel_BackText();

bool Panel_IsTyped(int option);
bool Panel_IsPicker(int option);
void Picker_Row(CInstance* self, const PanelFrame& p, const PanelRow& r);
void Check_Row(CInstance* self, const PanelFrame& p, const PanelRow& r);
void Typed_Row(CInstance* self, const PanelFrame& p, const PanelRow& r);

// lxs_Script_set_config(pos, option) on the instance.
void Typed_Commit(CInstance* self, int pos, int option);
// The typed text as the number it commits: the characters string2real keeps,
// cut to their longest leading number and written so that the engine reads
// it ("-.5" -> "-0.5", "1.2.3" -> "1.2", "..5" -> ""); "" when no digit
// leads.
std::string Typed_LeadingNumber(const std::string& text);

// Mouse in a rectangle, edges included (point_in_rectangle).
bool Panel_Inside(const PanelFrame& p, double x1, double y1, double x2, double y2);
void Panel_Text(CInstance* self, double x, double y, const std::string& text, double scale);

}  // namespace edtool
