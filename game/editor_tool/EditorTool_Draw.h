#pragma once
// The instance tool's world Draw (obj_create_obj_editor): the values it works
// out once per frame, and the two blocks that run for the selected instance
// inside it (the handles, then the options panel with its typed rows). The
// frame is computed before either block and handed to both, so that a
// handle drag and the panel's opening test see the same controller state.
#include "editor_tool/EditorTool_Glue.h"

namespace edtool {

struct DrawFrame {
    bool in_view = false;
    double half_line = 0;
    // The selection box: two pixels of margin on the left and top only.
    double box_left = 0, box_top = 0, box_right = 0, box_bottom = 0;
    double box_width = 0, box_height = 0, handle_half = 0;
    bool shift_drag = false;
    // Copies of the editor controller's variables of the same names.
    double grid_size = 0, snap = 0, open_menu = 0, time_to_wait = 0;
    // The sprite's unscaled size.
    double sprite_w = 0, sprite_h = 0;
    // Every placed object awake was last made grabbable by the handles in
    // this Draw, and nothing has claimed the mouse since.
    bool grab_released = false;
};

// The selection box, its corner handles and the rotation ring.
void Handles_Draw(CInstance* self, DrawFrame& f);
// The options panel: its opening test, fade, rows, pickers, check boxes,
// typed fields and close check.
void Panel_Draw(CInstance* self, DrawFrame& f);

}  // namespace edtool
