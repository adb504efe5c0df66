// Rectangle selection, the collision-box view and activation of the editor
// instances near the view. With the activation optimisation on, a large
// level costs little per step: only the controllers, the instances the
// editing rules name, the rectangle and the view stay active. A save or a
// test turns it off, so that every editor instance is there to be gathered.
#include <cmath>
#include <iterator>

#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Step.h"
#include "gameplay/Gameplay_Glue.h"
#include "world/Instance_Activation.h"

using namespace bridge;
using play::Fn;
using play::Own;
using play::Same;
using play::SetOwn;
using play::True;

namespace editor {

namespace {

constexpr double kTab = 9, kAlt = 18, kLeftButton = 1;
// The controllers the editor room relies on: the editor itself, the display,
// sound and text controllers, and the holder of the save's instance list.
// They are woken in one walk of the sleeping instances, which wakes the same
// instances as one instance_activate_object each: activation only sets each
// instance's flag, so neither the order nor the grouping shows.
constexpr int32_t kKeptObjects[] = {32, 23, 31, 29, 52};

bool Pressed(CInstance* self, double key) { return True(Fn(self, FN_keyboard_check_pressed, {key})); }

void MaskKey(CInstance* self)
{
    if (!Pressed(self, kTab)) return;
    const double mask = play::G(OWN_show_mask);
    if (Same(mask, 1)) play::SetG(OWN_show_mask, 0);
    else if (Same(mask, 0)) play::SetG(OWN_show_mask, 1);
}

void ForEachTool(CInstance* self, void (*act)(CInstance*))
{
    const double count = Fn(self, FN_instance_number, {kToolObject});
    for (double i = 0; i < count; ++i) {
        CInstance* e = play::ById(Fn(self, FN_instance_find, {kToolObject, i}));
        if (e) act(e);
    }
}

// The whole mark is taken again from the rectangle in every step of the
// drag, so shrinking it drops instances.
void MarkRectangle(CInstance* self)
{
    if (True(Fn(self, FN_instance_exists, {kToolObject})))
        ForEachTool(self, [](CInstance* e) { SetOwn(e, OWN_mult_select, 0); });
    const double list = Fn(self, FN_ds_list_create, {});
    const double count = Fn(self, FN_collision_rectangle_list,
                            {Own(self, OWN_xs), Own(self, OWN_ys), Own(self, OWN_xs1), Own(self, OWN_ys1), kToolObject,
                             0, 1, list, 0});
    for (double i = 0; i < count; ++i) {
        CInstance* e = play::ById(Fn(self, FN_ds_list_find_value, {list, i}));
        if (e) SetOwn(e, OWN_mult_select, 1);
    }
    Fn(self, FN_ds_list_destroy, {list});
}

void Rectangle(CInstance* self)
{
    const bool drag = True(Fn(self, FN_keyboard_check, {kAlt})) && True(Fn(self, FN_mouse_check_button, {kLeftButton})) &&
                      !True(Own(self, OWN_cvg1)) && !True(Own(self, OWN_open_menu));
    if (drag) {
        if (True(Fn(self, FN_mouse_check_button_pressed, {kLeftButton})) || Pressed(self, kAlt)) {
            SetOwn(self, OWN_xs, play::G(OWN_mouseX));
            SetOwn(self, OWN_ys, play::G(OWN_mouseY));
        }
        SetOwn(self, OWN_xs1, play::G(OWN_mouseX));
        SetOwn(self, OWN_ys1, play::G(OWN_mouseY));
        MarkRectangle(self);
        play::SetG(OWN_multiselect, 1);
        // The release of this drag is no click for the settle-gated stages.
        SetOwn(self, OWN_time_to_wait, 0);
    } else if (True(Fn(self, FN_mouse_check_button_released, {kLeftButton})) ||
               True(Fn(self, FN_keyboard_check_released, {kAlt}))) {
        play::SetG(OWN_multiselect, 0);
    }
    const bool shown = True(play::G(OWN_multiselect));
    SetOwn(self, OWN_al, play::Lerp(Own(self, OWN_al), shown ? 1 : 0, shown ? 0.5 : 0.2));
}

// A region as instance_activate_region(x, y, w, h, true) takes it.
ActivationRegion Region(double x, double y, double w, double h)
{
    return ActivationRegion_Make(float(x), float(y), float(w), float(h), true);
}

// With many placed objects asleep, each walk of the sleeping instances costs
// a visit of every one of them: the kept objects take one walk and the
// rectangle with the view another, where one instance_activate_object per
// object and one instance_activate_region per region took a walk each.
void ActivateNeeded(CInstance* self, const EditorStep& step)
{
    Fn(self, FN_instance_deactivate_all, {1});
    Instance_ActivateObjects(kKeptObjects, int32_t(std::size(kKeptObjects)));
    for (double id : step.census_ids)
        if (!Same(id, -1)) Fn(self, FN_instance_activate_object, {id});
    ActivationRegion regions[2];
    int32_t count = 0;
    if (True(play::G(OWN_multiselect))) {
        const double xs = Own(self, OWN_xs), ys = Own(self, OWN_ys), xs1 = Own(self, OWN_xs1), ys1 = Own(self, OWN_ys1);
        SetOwn(self, OWN_xpos, xs1 - xs < 0 ? xs1 : xs);
        SetOwn(self, OWN_ypos, ys1 - ys < 0 ? ys1 : ys);
        regions[count++] =
            Region(Own(self, OWN_xpos), Own(self, OWN_ypos), std::fabs(xs1 - xs), std::fabs(ys1 - ys));
    }
    const double cam = play::Var(self, VAR_view_camera, 0);
    regions[count++] = Region(Fn(self, FN_camera_get_view_x, {cam}), Fn(self, FN_camera_get_view_y, {cam}),
                              Fn(self, FN_camera_get_view_width, {cam}), Fn(self, FN_camera_get_view_height, {cam}));
    Instance_ActivateRegions(regions, count);
}

}  // namespace

void EditorStage_RectangleAndActivation(CInstance* self, EditorStep& step)
{
    MaskKey(self);
    Rectangle(self);
    if (True(Own(self, OWN_start_opt))) ActivateNeeded(self, step);
    else Fn(self, FN_instance_activate_all, {});
}

void EditorStage_TestClamp(CInstance* self, EditorStep&)
{
    if (True(Own(self, OWN_test))) SetOwn(self, OWN_start_opt, 0);
    const double roomMax = Own(self, OWN_room_max);
    play::SetVar(self, VAR_x, play::Clamp(play::Var(self, VAR_x), -roomMax, roomMax));
    play::SetVar(self, VAR_y, play::Clamp(play::Var(self, VAR_y), -roomMax, roomMax));
}

}  // namespace editor
