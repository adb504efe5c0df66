#pragma once
// What the level editor's controller (obj_editor, object 32) shares between
// its Create event, the stages of its Step event and the stage chain: the
// objects and rooms it names, its countdown slots, the small readers of its
// own state, and the parts of the step that have no room of their own (the
// census walk over plain values, the camera's easing, the language texts).
#include <cstdint>
#include <string>
#include <vector>

#include "editor/Editor_Step.h"
#include "gameplay/Gameplay_Glue.h"

namespace editor {

// Objects of the game data file the controller names.
constexpr double kEditorObject = 32, kDisplayController = 23, kSaveListHolder = 52;
// Rooms by index: where the editor goes without a level or after a save-and-exit.
constexpr double kMenuRoom = 3;
constexpr double kNoone = -4;
constexpr int32_t kTimerSlots = 10;
// The stage chain's slots.
enum ChainStage : int32_t {
    STAGE_OPENING = 0,
    STAGE_TEST_START = 1,
    STAGE_CLOSING = 2,
    STAGE_SAVE_START = 3,
    STAGE_RECORDS = 4,
    STAGE_LOADING = 5,
};
// The controller's position never leaves this square (room pixels).
constexpr double kPositionBound = 999900;
// The anchor of a touch drag when no finger is down.
constexpr double kNoAnchor = -999999;
// os_type values the editor tells apart.
enum EditorOs : int { OS_WINDOWS = 0, OS_MACOSX = 1, OS_IOS = 3, OS_ANDROID = 4, OS_LINUX = 6 };

// The camera's easing E(v, t): v + sin(degtorad(t - v)) x 10, a move of at
// most 10 per step that is about a sixth of a small remaining distance.
double Ease(CInstance* self, double v, double target);
// round() as the game's built-in: halves go to the even neighbour.
double RoundEven(double v);

// The values the census reads of one editor instance.
struct CensusEntry {
    double id = -4, type = 0, x = 0, y = 0;
    double is_scnd_player = 0, select = 0, mult_select = 0, menu = 0, grab = 0;
};
// What the census makes of them.
struct CensusResult {
    double player_nmb = 0, end_nmb = 0, open_menu = 0;
    std::vector<double> player_2;  // [x, y, flag] or [x, y, -1, 0]
    std::vector<double> census_ids{-1};
    double selected_count = 0, grabbed_count = 0;
};
// The census walk over the entries in instance order; (x, y) is the
// controller's position, the second player's place when none is marked.
void Census_Walk(const std::vector<CensusEntry>& entries, double x, double y, CensusResult* out);
// The single selection's id among the census ids: the last entry that is
// neither a player start, an exit nor the marker; -1 when there is none.
double Census_SingleSelection(const std::vector<double>& ids, const std::vector<double>& types);

// The editor's pointer over the grid, for the snap switch: the placement
// point and the grid cell of a room point.
struct GridPoint {
    double grid_x, grid_y, place_x, place_y;
};
GridPoint Pointer_GridPoint(double mouseX, double mouseY, double gridSize, bool snap);

// Texts in the three languages, chosen by global.languaje; with any other
// value the language becomes "Inglés" (global.text_change set) and the
// answer is null: the caller leaves its text as it was.
const char* Editor_Text(const char* const (&texts)[3]);
// tt = the text when there is one.
void Editor_SetStatus(CInstance* self, const char* const (&texts)[3]);

// The level being edited: global.directory[0] + global.level_name.
std::string Editor_LevelFolder();
// True when global.level_name is the empty text.
bool Editor_NoLevelNamed();
// "init" of the section "editor_settings" of the settings file (0 when missing).
double Editor_ReadInit(CInstance* self);

// The stage chain's stages (Editor_Stages.cpp) and the test-run start that
// the chain's slot 1 runs (Editor_TestRun.cpp).
void Chain_Countdown(CInstance* self);
void Chain_TestStart(CInstance* self);

}  // namespace editor
