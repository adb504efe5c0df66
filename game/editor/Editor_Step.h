#pragma once
// The level editor's step (obj_editor's Step event) is one long routine of
// stages in a fixed order; the values that an early stage computes for later
// ones live only for that step and travel between the stages in EditorStep.
// Each stage is its own function so that the step reads as its outline and
// every stage can be tested alone.
#include <vector>

#include "bridge/Bridge_Code.h"

namespace editor {

// The object that stands for one level object while a level is edited.
constexpr double kToolObject = 43;

struct EditorStep {
    // Pointer of device 0 in GUI pixels; the view drag may overwrite them.
    double gui_mouse_x = 0;
    double gui_mouse_y = 0;
    bool over_selector = false;
    // Nearest grid point to the pointer, in cells.
    double grid_x = 0;
    double grid_y = 0;
    // Where a new instance goes (room pixels).
    double place_x = 0;
    double place_y = 0;
    bool left_released = false;
    bool left_pressed = false;
    bool shift_drag = false;
    // [0] tool instance under the pointer or noone; [1] it sits in the
    // pointer's cell with the current type; [2] tool instance at the grid
    // point or noone; [3] the same test for [2].
    double hit[4] = {-4, 0, -4, 0};
    // One entry per tool instance in instance_find order: its id when it
    // matters to the editing rules, else -1.
    std::vector<double> census_ids{-1};
    double selected_count = 0;
    double grabbed_count = 0;
};

// The stages in the order the step runs them (numbers of the outline).
void EditorStage_SettleCounter(CInstance* self, EditorStep& step);   // 1
void EditorStage_CoverFlag(CInstance* self, EditorStep& step);       // 2
void EditorStage_PointerGui(CInstance* self, EditorStep& step);      // 3
void EditorStage_KeyDirection(CInstance* self, EditorStep& step);    // 4
void EditorStage_OverSelector(CInstance* self, EditorStep& step);    // 5
void EditorStage_Wheel(CInstance* self, EditorStep& step);           // 6
void EditorStage_KeyMotion(CInstance* self, EditorStep& step);       // 7
void EditorStage_Zoom(CInstance* self, EditorStep& step);            // 8
void EditorStage_ViewSize(CInstance* self, EditorStep& step);        // 9
void EditorStage_PositionBounds(CInstance* self, EditorStep& step);  // 10
void EditorStage_ViewDrag(CInstance* self, EditorStep& step);        // 11
void EditorStage_ViewPosition(CInstance* self, EditorStep& step);    // 12
void EditorStage_PointerGrid(CInstance* self, EditorStep& step);     // 13
void EditorStage_Census(CInstance* self, EditorStep& step);          // 14
// 15: placement, then the instance commands, both behind the editing gate.
void EditorStage_Placement(CInstance* self, EditorStep& step);
void EditorStage_Commands(CInstance* self, EditorStep& step);
void EditorStage_RectangleAndActivation(CInstance* self, EditorStep& step);  // 16
void EditorStage_Cursor(CInstance* self, EditorStep& step);                  // 17
void EditorStage_PanelsAndCovers(CInstance* self, EditorStep& step);         // 18
void EditorStage_TestClamp(CInstance* self, EditorStep& step);               // 19
void EditorStage_Selector(CInstance* self, EditorStep& step);                // 20
void EditorStage_Timers(CInstance* self, EditorStep& step);                  // 21

}  // namespace editor
