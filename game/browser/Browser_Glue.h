#pragma once
// What the level browser's controller (obj_select_mode) shares between its
// Create, Step and Draw GUI events: the assets and rooms it names, the game's
// own version, a level summary opened as a map, the typed-text buffer, and
// the steps one event hands to another (the scan, the edits, the deletion,
// the drawing of each screen).
#include <cstdint>
#include <string>

#include "frontend/Frontend_Glue.h"

namespace browser {

constexpr double kCardSprite = 89, kButtonSprite = 88;
constexpr double kSmallFont = 2, kListFont = 3, kTitleFont = 4;
constexpr double kEditorRoom = 4, kPlayRoom = 5, kSupportRoom = 6;
// The version of the game the levels are compared with.
constexpr const char* kGameVersion = "0.2.5.3";
constexpr double kWhite = 0xFFFFFF, kBlack = 0, kDarkGrey = 0x404040, kHover = 0xDBDBDB, kIdle = 0xA0A0A0;
// Descriptions are wrapped to this many pixels of the list font.
constexpr double kWrapWidth = 294;
// The most characters a player types as a name (renaming; a new level's
// dialog takes more) and as a description; what a header holds is shown
// within the same bounds.
constexpr int kNameCap = 25, kNewNameCap = 50, kDescriptionCap = 140;
constexpr int32_t kTimerSlots = 10;
// Countdown slots: the scan, the three room changes, the deletion.
constexpr int32_t kScanSlot = 0, kDeleteSlot = 4;

// The GUI size.
double W();
double H();

// One LevelSummary opened as a key/value map (json_decode), destroyed with
// this object.
class SummaryMap {
public:
    SummaryMap(CInstance* self, RValue* json);
    ~SummaryMap();
    SummaryMap(const SummaryMap&) = delete;
    SummaryMap& operator=(const SummaryMap&) = delete;

    void Get(const char* key, RValue* out) const;
    std::string Text(const char* key) const;
    double Real(const char* key) const;
    void Set(const char* key, RValue* value);
    void SetText(const char* key, const std::string& text);
    // json_encode of the map.
    void Encode(RValue* out) const;
    // The level comes from a newer game (scr_compare_versions gives 1).
    bool Newer() const;
    // Not newer than the game, and saved: buttons 0, 1 and 3 act.
    bool CanOpen() const;

private:
    CInstance* m_self;
    double m_id;
};

// The selected summary, global.lvl_data[2], into `out`.
void Selected(RValue* out);
// global.lvl_data = [flag, index, summary].
void SetSelection(double flag, double index, RValue* summary);

// lxs_Script_string_adv(text, 294) in the current font.
void Wrap(CInstance* self, RValue* text, RValue* out);
// keyboard_string cut to its first `cap` characters (written back when cut).
void TypedText(CInstance* self, int cap, RValue* out);
void SetTyped(CInstance* self, RValue* text);
// point_in_rectangle, edges included.
bool Inside(CInstance* self, double px, double py, double x1, double y1, double x2, double y2);
// global.text[index]: an interface text of the current language.
void UiText(int32_t index, RValue* out);
// string(value) as the runtime writes it.
std::string Printed(CInstance* self, double value);
bool ScanRunning(CInstance* self);
// Requests a scan: its first step `steps` passes of the countdown table later.
void RequestScan(CInstance* self, double steps);

// The steps of the scan, the edits and the deletion (Browser_Scan.cpp,
// Browser_Edit.cpp).
void Scan_Step(CInstance* self);
// "FATAL_ERROR_FSIZE1" for a size of -1, else the size and its unit.
std::string Scan_SizeText(CInstance* self, double levelSize, double headerBytes);
void Edit_Clicks(CInstance* self, const frontend::Mouse& m, double px);
void Edit_Typing(CInstance* self);
void Delete_Open(CInstance* self);
void Delete_Start(CInstance* self);
void Delete_Step(CInstance* self);
// True when `folder` is the user level folder followed by one name and a
// backslash: the only folders a deletion may remove.
bool Delete_Confined(const std::string& users, const std::string& folder);

// The Step event's parts (Browser_Input.cpp).
void Input_Screens(CInstance* self, const frontend::Mouse& m);
void Input_List(CInstance* self, const frontend::Mouse& m);
void Input_NewLevel(CInstance* self);

// The Draw GUI event's parts (Browser_DrawList.cpp, Browser_DrawPanel.cpp).
void Draw_Modes(CInstance* self);
void Draw_List(CInstance* self, double d);
void Draw_Panel(CInstance* self);
void Draw_NewLevelDialog(CInstance* self);
void Draw_DeleteDialog(CInstance* self);

// The rows of the list that may be on screen when the list's top is at
// `top`: rows are 55 pixels apart, so only these (and one either side) are
// tested with rectangle_in_rectangle; the others are never looked at.
struct RowSpan {
    int32_t first, end;  // [first, end)
};
RowSpan VisibleRows(double top, int32_t count);

// The panel's left edge for the slide `lvl_al`.
inline double PanelLeft(double slide) { return W() + 1 - 351 * (slide / 0.8); }

}  // namespace browser
