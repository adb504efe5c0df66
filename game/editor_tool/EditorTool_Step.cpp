// The instance tool's Step: the selected level objects follow the mouse and
// the keyboard. Every selected instance runs the same code in the same step,
// so one press drags, nudges, turns or deletes the whole selection together.
// Whatever is typed or dragged is brought back within the level's limits at
// the next step; the editor controller's rectangle mark turns into a
// selection when a mouse button is let go.
#include "bridge/Bridge_Units_Decl.h"
#include "editor_tool/EditorTool_Glue.h"

using namespace bridge;
using namespace edtool;
using play::Own;
using play::SetOwn;
using play::SetVar;
using play::Var;

namespace {

constexpr double kScaleMax = 9999, kFixedAspectMin = 0.25, kSpeedMax = 25;
constexpr double kDepthMin = -255, kDepthMax = 90;
// The marker gives the room its size: never smaller than the smallest room.
constexpr double kMarkerMinX = 768, kMarkerMinY = 496;

// What the tool reads of the editor controller in one step.
struct EditorView {
    CInstance* editor;
    double grid, snap, roomMax, moveWasd;
};

double MouseX() { return play::G(OWN_mouseX); }
double MouseY() { return play::G(OWN_mouseY); }
bool IsMarker(CInstance* self) { return play::Same(Own(self, OWN_type), kMarker); }
bool Flag(CInstance* self, OwnName v) { return play::True(Own(self, v)); }

// With several selected, a press anywhere on the level takes them all.
bool GroupPress(CInstance* self)
{
    return MousePressed(self, kLeftButton) && !play::True(play::G(OWN_multiselect)) && Flag(self, OWN_select) &&
           play::True(play::G(OWN_multiple_instances)) && play::True(play::G(OWN_can_place));
}

bool OwnPress(CInstance* self)
{
    if (!MousePressed(self, kLeftButton)) return false;
    const double self_id = Var(self, VAR_id);
    const double found = play::Fn(self, FN_collision_point, {MouseX(), MouseY(), self_id, 0, 0});
    return !play::Same(found, play::kNoone) && Flag(self, OWN_select) && !play::True(play::G(OWN_multiselect)) &&
           play::True(play::G(OWN_can_place));
}

void ClearUnselected(CInstance* self)
{
    for (OwnName v : {OWN_grab, OWN_b, OWN_duplicated, OWN_menu, OWN_an}) SetOwn(self, v, 0);
}

// The grab offset: from the snapped mouse for a group on the grid, so that
// members standing on the grid stay on it.
void StartDrag(CInstance* self, const EditorView& e)
{
    double mx = MouseX(), my = MouseY();
    if (play::True(e.snap) && play::True(play::G(OWN_multiple_instances))) {
        mx = Snap(self, mx, e.grid);
        my = Snap(self, my, e.grid);
    }
    SetOwn(self, OWN_xg, Var(self, VAR_x) - mx);
    SetOwn(self, OWN_yg, Var(self, VAR_y) - my);
    SetOwn(self, OWN_grab, 1);
}

void PressOrRelease(CInstance* self, const EditorView& e)
{
    if (GroupPress(self) || OwnPress(self)) StartDrag(self, e);
    else if (MouseReleased(self, kLeftButton)) SetOwn(self, OWN_grab, 0);
    else if (play::True(play::G(OWN_multiselect))) SetOwn(self, OWN_grab, 0);
}

void FollowMouse(CInstance* self, const EditorView& e)
{
    const bool grid = play::True(e.snap) || IsMarker(self);
    const double xg = Own(self, OWN_xg), yg = Own(self, OWN_yg);
    double x, y;
    if (play::True(play::G(OWN_multiple_instances))) {
        x = (grid ? Snap(self, MouseX(), e.grid) : Round(self, MouseX())) + xg;
        y = (grid ? Snap(self, MouseY(), e.grid) : Round(self, MouseY())) + yg;
    } else {
        x = MouseX() + xg;
        y = MouseY() + yg;
        x = grid ? Snap(self, x, e.grid) : Round(self, x);
        y = grid ? Snap(self, y, e.grid) : Round(self, y);
    }
    SetVar(self, VAR_x, x);
    SetVar(self, VAR_y, y);
    SetOwn(e.editor, OWN_time_to_wait, 0);
}

void Drag(CInstance* self, const EditorView& e)
{
    if (Flag(self, OWN_grab) && Flag(self, OWN_can_grab)) FollowMouse(self, e);
    else SetOwn(self, OWN_grab, 0);
}

// Delete and Backspace; touch systems have neither, and the marker stays.
bool DeleteKey(CInstance* self)
{
    if (Flag(self, OWN_is_mobile) || Flag(self, OWN_menu) || IsMarker(self)) return false;
    if (!play::True(Pressed(self, VK_DELETE)) && !play::True(Pressed(self, VK_BACKSPACE))) return false;
    play::Destroy(self);
    return true;
}

void Rotate(CInstance* self)
{
    if (!Flag(self, OWN_can_ang) || Flag(self, OWN_menu)) return;
    const double q = Pressed(self, KEY_Q), e = Pressed(self, KEY_E);
    if (q == 0 && e == 0) return;
    play::AddVar(self, VAR_image_angle, (q - e) * (Held(self, VK_SHIFT) ? 90 : 45));
}

void Nudge(CInstance* self, const EditorView& e)
{
    if (!play::True(e.moveWasd) || Flag(self, OWN_menu)) return;
    const double dx = Pressed(self, KEY_D) - Pressed(self, KEY_A), dy = Pressed(self, KEY_S) - Pressed(self, KEY_W);
    const double step = Held(self, VK_ALT) ? 1 : Held(self, VK_SHIFT) ? e.grid * 5 : e.grid;
    play::AddVar(self, VAR_x, dx * step);
    play::AddVar(self, VAR_y, dy * step);
}

void ClampVar(CInstance* self, BuiltinVariable v, double lo, double hi)
{
    SetVar(self, v, play::Clamp(Var(self, v), lo, hi));
}

void ClampOwn(CInstance* self, OwnName v, double lo, double hi) { SetOwn(self, v, play::Clamp(Own(self, v), lo, hi)); }

void SelectedLimits(CInstance* self, const EditorView& e)
{
    const double scaleMin = Flag(self, OWN_free_asp) ? -kScaleMax : kFixedAspectMin;
    ClampVar(self, VAR_image_xscale, scaleMin, kScaleMax);
    ClampVar(self, VAR_image_yscale, scaleMin, kScaleMax);
    const bool marker = IsMarker(self);
    ClampVar(self, VAR_x, marker ? kMarkerMinX : -e.roomMax, e.roomMax);
    ClampVar(self, VAR_y, marker ? kMarkerMinY : -e.roomMax, e.roomMax);
    ClampOwn(self, OWN_obj_speed, 0, kSpeedMax);
    if (Own(self, OWN_time) < 0) SetOwn(self, OWN_time, -Own(self, OWN_time));
}

// Steps 5 to 14: false when the instance destroyed itself.
bool EditSelected(CInstance* self, const EditorView& e)
{
    PressOrRelease(self, e);
    Drag(self, e);
    if (Held(self, VK_CONTROL) && play::True(Pressed(self, KEY_F)) && !Flag(self, OWN_menu)) SetOwn(self, OWN_select, 0);
    if (DeleteKey(self)) return false;
    Rotate(self);
    Nudge(self, e);
    SelectedLimits(self, e);
    return true;
}

// While its options panel is open the panel owns depth and _depth.
void EveryInstanceLimits(CInstance* self)
{
    if (Flag(self, OWN_menu)) return;
    if (!IsMarker(self)) ClampVar(self, VAR_depth, kDepthMin, kDepthMax);
    SetOwn(self, OWN__depth, Var(self, VAR_depth));
    ClampOwn(self, OWN_obj_speed, 0, kSpeedMax);
}

void PlayerColour(CInstance* self, CInstance* editor)
{
    if (play::Same(Own(editor, OWN_player_nmb), 1)) SetOwn(self, OWN_is_scnd_player, 0);
    if (!play::Same(Own(self, OWN_type), kPlayer) || play::True(Own(editor, OWN_test)) ||
        play::True(Own(editor, OWN_saving)))
        return;
    const bool second = Flag(self, OWN_is_scnd_player);
    SetVar(self, VAR_image_blend,
           second ? play::Fn(self, FN_make_colour_rgb, {141, 199, 240}) : play::Fn(self, FN_make_colour_rgb, {143, 240, 141}));
}

// Steps 1 to 17: false when the instance destroyed itself.
bool EditWithEditor(CInstance* self, CInstance* editor)
{
    const EditorView e{editor, Own(editor, OWN_grid_size), Own(editor, OWN_snap), Own(editor, OWN_room_max),
                       Own(editor, OWN_move_wasd)};
    if (!Flag(self, OWN_select)) ClearUnselected(self);
    else if (!EditSelected(self, e)) return false;
    EveryInstanceLimits(self);
    PlayerColour(self, editor);
    return true;
}

}  // namespace

void lxs_Object_obj_create_obj_editor_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_create_obj_editor_Step_0");
    CInstance* editor = Editor(self);
    if (editor && play::True(play::G(OWN_can_create)) && !EditWithEditor(self, editor)) return;
    if (Flag(self, OWN_mult_select) && MouseReleased(self, kAnyButton)) {
        SetOwn(self, OWN_mult_select, 0);
        SetOwn(self, OWN_select, 1);
    }
}
