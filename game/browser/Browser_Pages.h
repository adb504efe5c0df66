#pragma once
// What the level loader (obj_load_lvl), the selected level page
// (obj_level_interface), the in-room level cards (obj_level_selector) and
// their "+" button (obj_new_level) share: the objects, rooms and assets they
// name, the modal message that ends the game on a damaged level, the header
// keys they read, and the worked numbers of their timelines and texts, kept
// apart so they can be checked without a running room.
#include <cstdint>
#include <string>

#include "browser/Browser_Glue.h"

class IniFile;

namespace browser {

constexpr double kLoaderObject = 34, kCardObject = 47, kNewLevelObject = 45, kHeroObject = 1;
constexpr double kMenuRoom = 3;
constexpr double kEmblemSprite = 76;
// The level's own texts shown when its files cannot be trusted.
constexpr const char* kContact = "Please contact to @Tazzlewick.";

// show_message(code + "\n" + kContact), then game_end().
void Page_Fatal(CInstance* self, const char* code);

// The header's key as text, or `def` when it is missing; a number is the
// text read as one (0 when it is none), or `def`.
std::string Header_Text(const IniFile& ini, const char* section, const char* key, const char* def);
double Header_Real(const IniFile& ini, const char* section, const char* key, double def);

// The progress bar's target length: 20 + (W - 30) / (max - 1) x n, clamped
// to [0, W - 10]; a level of one record (divisor 0) fills the bar.
double Loader_BarTarget(double width, double objMax, double objNmb);
// The frame rate a frame of `micros` microseconds stands for, and the
// warning drawn for it ("" at 30 frames per second and above).
double Loader_FrameRate(double micros);
std::string Loader_Warning(CInstance* self, double micros);

// One step of a dialog spring: speed += 0.05 x (1 - size) - 0.19 x speed,
// then size += speed.
struct Spring {
    double size = 0, speed = 0, distance = 0;
    void Step();
};

// The object files one deletion tick of the page tries: force_cpu
// truncated, and at least one, so a deletion always comes to its end.
int32_t Page_DeletionBatch(double forceCpu);
// lxs_Script_point_in_rectangle_to_gui: edges included.
bool Page_InsideGui(CInstance* self, double px, double py, double x1, double y1, double x2, double y2);
// The page's Draw GUI parts (Browser_PageDraw.cpp).
void PageDraw_Buttons(CInstance* self, const frontend::Mouse& m);
void PageDraw_NameBox(CInstance* self, const frontend::Mouse& m);
void PageDraw_Info(CInstance* self);
void PageDraw_DeleteDialog(CInstance* self, const frontend::Mouse& m);

// The card's size text: bytes below 1024, else KB below 1,048,576, else MB.
std::string Card_SizeText(CInstance* self, double bytes);
// A card whose top or bottom edge lies strictly inside the view is drawn.
bool Card_InView(double top, double viewTop, double viewHeight);
// The "+" button's distance from the view's right edge and whether the
// cards' highlight is allowed, for `cards` cards, a view `height` high, the
// pointer at GUI x `guiX` in a GUI `width` wide.
double NewLevel_RightGap(double cards, double height);
bool NewLevel_HighlightAllowed(double cards, double height, double guiX, double width);

}  // namespace browser
