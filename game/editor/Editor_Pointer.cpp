// The pointer as the editing stages see it: in GUI pixels, over the object
// selector or not, its grid cell, the left button's states, the editor
// instances under it and at its nearest grid point, and where a new
// instance would go (the grid point, or the pointer's whole pixel with Ctrl).
#include "editor/Editor_Glue.h"

using namespace bridge;
using play::G;
using play::Own;

namespace editor {

namespace {

constexpr double kControl = 17, kShift = 16, kMbLeft = 1;

bool FnTrue(CInstance* self, Function f, std::initializer_list<double> numbers)
{
    return play::True(play::Fn(self, f, numbers));
}

// The first editor instance whose box holds the room point, the controller
// excluded; noone when none.
double ToolAt(CInstance* self, double x, double y)
{
    return play::Fn(self, FN_collision_point, {x, y, kToolObject, 0, 1});
}

// The instance sits in the pointer's grid cell and is of the type to place.
bool SameCellAndType(CInstance* self, double id, const EditorStep& step)
{
    if (play::Same(id, kNoone)) return false;
    CInstance* e = play::ById(id);
    if (!e) return false;
    const double grid = Own(self, OWN_grid_size);
    return play::Same(step.grid_x, RoundEven(play::Var(e, VAR_x) / grid)) &&
           play::Same(step.grid_y, RoundEven(play::Var(e, VAR_y) / grid)) &&
           play::Same(Own(e, OWN_type), Own(self, OWN_type));
}

}  // namespace

GridPoint Pointer_GridPoint(double mouseX, double mouseY, double gridSize, bool snap)
{
    GridPoint p{RoundEven(mouseX / gridSize), RoundEven(mouseY / gridSize), 0, 0};
    p.place_x = snap ? p.grid_x * gridSize : RoundEven(mouseX);
    p.place_y = snap ? p.grid_y * gridSize : RoundEven(mouseY);
    return p;
}

void EditorStage_PointerGui(CInstance* self, EditorStep& step)
{
    step.gui_mouse_x = play::Fn(self, FN_device_mouse_x_to_gui, {0});
    step.gui_mouse_y = play::Fn(self, FN_device_mouse_y_to_gui, {0});
}

void EditorStage_OverSelector(CInstance* self, EditorStep& step)
{
    step.over_selector = step.gui_mouse_x < 140 && step.gui_mouse_y > 50 &&
                         step.gui_mouse_y < Own(self, OWN_ymaxsel) + 5 && play::True(Own(self, OWN_selector));
}

void EditorStage_PointerGrid(CInstance* self, EditorStep& step)
{
    const bool snap = !FnTrue(self, FN_keyboard_check, {kControl});
    play::SetOwn(self, OWN_snap, snap ? 1 : 0);
    const double grid = Own(self, OWN_grid_size);
    const GridPoint p = Pointer_GridPoint(G(OWN_mouseX), G(OWN_mouseY), grid, snap);
    step.grid_x = p.grid_x;
    step.grid_y = p.grid_y;
    step.left_released = FnTrue(self, FN_mouse_check_button_released, {kMbLeft});
    step.left_pressed = FnTrue(self, FN_mouse_check_button_pressed, {kMbLeft});
    step.shift_drag = FnTrue(self, FN_mouse_check_button, {kMbLeft}) && FnTrue(self, FN_keyboard_check, {kShift});
    step.hit[0] = ToolAt(self, G(OWN_mouseX), G(OWN_mouseY));
    step.place_x = p.place_x;
    step.place_y = p.place_y;
    step.hit[1] = SameCellAndType(self, step.hit[0], step) ? 1 : 0;
    step.hit[2] = ToolAt(self, step.grid_x * grid, step.grid_y * grid);
    step.hit[3] = SameCellAndType(self, step.hit[2], step) ? 1 : 0;
}

}  // namespace editor
