// Placement of new editor instances by click and Shift-drag: a release of the
// left button, or every step of a Shift-drag, puts one new instance of the
// chosen kind on the placement point, unless an editor instance lies under
// the pointer or one of the same kind already stands in that cell. Players
// (two at most) and the exit (one) do not wait for the settle counter, so a
// level can always get them.
#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Step.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using play::Own;
using play::Same;
using play::True;

namespace editor {

namespace {

constexpr double kPlayer = 1, kExit = 12, kMarker = -1, kGun = 8, kCannon = 9;

bool EditingOpen(CInstance* self)
{
    return True(play::G(OWN_can_create)) && True(play::G(OWN_can_place)) && !True(Own(self, OWN_open_menu));
}

bool KindAllowed(CInstance* self, double type)
{
    if (Same(type, kPlayer)) return play::Less(Own(self, OWN_player_nmb), 2);
    if (Same(type, kExit)) return play::Less(Own(self, OWN_end_nmb), 1);
    return Same(Own(self, OWN_time_to_wait), 2);
}

bool CellFree(const EditorStep& step)
{
    return Same(step.hit[0], play::kNoone) && !True(step.hit[1]) && !True(step.hit[3]);
}

// The values a new instance takes over from the selected one of its kind,
// in the order they are copied.
void CopyInherited(CInstance* from, CInstance* to)
{
    for (BuiltinVariable v : {VAR_image_xscale, VAR_image_yscale, VAR_image_angle, VAR_depth})
        play::SetVar(to, v, play::Var(from, v));
    for (OwnName v : {OWN__depth, OWN_ID, OWN_spawn_saw, OWN_time, OWN_start_time, OWN_tp, OWN_symbol, OWN_gr,
                      OWN_obj_speed})
        Own_Set(to, v, Own_Ref(from, v));
}

bool NeverInherited(double type) { return Same(type, kMarker) || Same(type, kPlayer) || Same(type, kExit); }

void Inherit(CInstance* made, double type, const EditorStep& step)
{
    if (!Same(step.selected_count, 1)) return;
    for (double id : step.census_ids) {
        CInstance* e = Same(id, -1) ? nullptr : play::ById(id);
        if (!e || NeverInherited(Own(e, OWN_type))) continue;
        if (Same(Own(e, OWN_type), type)) CopyInherited(e, made);
    }
}

void DeselectAll(CInstance* self)
{
    const double count = play::Fn(self, FN_instance_number, {kToolObject});
    for (double i = 0; i < count; ++i) {
        CInstance* e = play::ById(play::Fn(self, FN_instance_find, {kToolObject, i}));
        if (e) play::SetOwn(e, OWN_select, 0);
    }
}

void Place(CInstance* self, double type, const EditorStep& step)
{
    const double depth = play::OwnElement(self, OWN_dp, static_cast<int32_t>(type));
    CInstance* made = play::ById(play::MakeAtDepth(self, step.place_x, step.place_y, depth, kToolObject));
    if (!made) return;
    play::SetOwn(made, OWN_type, type);
    if (Same(type, kGun)) play::SetOwn(made, OWN_time, 0.7);
    if (Same(type, kCannon)) play::SetOwn(made, OWN_time, 2);
    Inherit(made, type, step);
    DeselectAll(self);
    if (Same(Own(self, OWN_player_nmb), 1)) play::SetOwn(made, OWN_is_scnd_player, 1);
    play::SetOwn(made, OWN_select, 1);
}

}  // namespace

void EditorStage_Placement(CInstance* self, EditorStep& step)
{
    if (!EditingOpen(self)) return;
    const double type = Own(self, OWN_type);
    if (!KindAllowed(self, type)) return;
    const bool free = CellFree(step);
    if ((step.shift_drag && free) || (step.left_released && free)) Place(self, type, step);
}

}  // namespace editor
