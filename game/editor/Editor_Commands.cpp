// The instance commands of the editor: click selection, swipe deletion,
// duplication and the save shortcut. They share placement's gate, so none
// acts while the editor is covered, the pointer is over its panels or an
// options panel is open.
#include <string>

#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Step.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using play::Own;
using play::Same;
using play::SetOwn;
using play::True;

namespace editor {

namespace {

constexpr double kPlayer = 1, kExit = 12, kMarker = -1;
constexpr double kAlt = 18, kControl = 17, kRightButton = 2, kKeyD = 68, kKeyS = 83;
// The save's third stage checks the level after this many steps.
constexpr double kSaveDelay = 15, kRefusedSaveDelay = 2;
constexpr int32_t kSaveTimer = 3;

bool EditingOpen(CInstance* self)
{
    return True(play::G(OWN_can_create)) && True(play::G(OWN_can_place)) && !True(Own(self, OWN_open_menu));
}

bool Held(CInstance* self, double key) { return True(play::Fn(self, FN_keyboard_check, {key})); }
bool Pressed(CInstance* self, double key) { return True(play::Fn(self, FN_keyboard_check_pressed, {key})); }
bool Special(double type) { return Same(type, kMarker) || Same(type, kPlayer) || Same(type, kExit); }

void DeselectAll(CInstance* self)
{
    const double count = play::Fn(self, FN_instance_number, {kToolObject});
    for (double i = 0; i < count; ++i) {
        CInstance* e = play::ById(play::Fn(self, FN_instance_find, {kToolObject, i}));
        if (e) SetOwn(e, OWN_select, 0);
    }
}

void ClickSelect(CInstance* self, const EditorStep& step)
{
    if (!step.left_pressed || Same(step.hit[0], play::kNoone)) return;
    if (!Same(Own(self, OWN_time_to_wait), 2) || True(play::G(OWN_multiple_instances))) return;
    CInstance* hit = play::ById(step.hit[0]);
    if (!hit) return;
    DeselectAll(self);
    SetOwn(hit, OWN_select, 1);
}

// Held over several steps it erases every instance along the pointer's path;
// the level-size marker is spared, as the Delete key spares it, since the
// level cannot get another one.
void SwipeDelete(CInstance* self, const EditorStep& step)
{
    if (!Held(self, kAlt) || !True(play::Fn(self, FN_mouse_check_button, {kRightButton}))) {
        SetOwn(self, OWN_multidelete, 0);
        return;
    }
    CInstance* hit = Same(step.hit[0], play::kNoone) ? nullptr : play::ById(step.hit[0]);
    if (hit && !Same(Own(hit, OWN_type), kMarker)) play::Fn(self, FN_instance_destroy, {step.hit[0]});
    SetOwn(self, OWN_multidelete, 1);
}

void CopyInto(CInstance* from, CInstance* to)
{
    SetOwn(to, OWN_duplicated, 1);
    SetOwn(to, OWN_select, 1);
    Own_Set(to, OWN_type, Own_Ref(from, OWN_type));
    for (BuiltinVariable v : {VAR_image_xscale, VAR_image_yscale, VAR_image_angle})
        play::SetVar(to, v, play::Var(from, v));
    play::SetVar(to, VAR_depth, play::Var(from, VAR_depth) - 1);
    SetOwn(to, OWN__depth, Own(from, OWN__depth) - 1);
    for (OwnName v : {OWN_ID, OWN_spawn_saw, OWN_time, OWN_start_time, OWN_tp, OWN_symbol, OWN_gr, OWN_obj_speed})
        Own_Set(to, v, Own_Ref(from, v));
}

// Copies are made after the census, so they are not copied again.
void Duplicate(CInstance* self, const EditorStep& step)
{
    if (!Held(self, kControl) || !Pressed(self, kKeyD) || !play::Less(0, step.selected_count)) return;
    for (double id : step.census_ids) {
        CInstance* source = Same(id, -1) ? nullptr : play::ById(id);
        if (!source) continue;
        if (!Special(Own(source, OWN_type))) {
            CInstance* copy = play::Make(self, play::Var(source, VAR_x), play::Var(source, VAR_y), kToolObject);
            if (copy) CopyInto(source, copy);
        }
        SetOwn(source, OWN_select, 0);
    }
}

const char* PreparingText()
{
    Temp language;
    Global_Get(OWN_languaje, &language.value);
    const char* name = RValue_GetStringText(&language.value);
    const std::string text = name ? name : "";
    if (text == "Inglés") return "Preparing to save...";
    if (text == "Portugués") return "Preparando para salvar...";
    return "Preparando para guardar...";
}

// Without a player or an exit the third stage comes sooner and says which
// one is missing.
void SaveShortcut(CInstance* self)
{
    if (!Held(self, kControl) || !Pressed(self, kKeyS)) return;
    if (Same(Own(self, OWN_player_nmb), 0) || Same(Own(self, OWN_end_nmb), 0)) {
        play::SetOwnElement(self, OWN_timer, kSaveTimer, kRefusedSaveDelay);
        return;
    }
    SetOwn(self, OWN_start_opt, 0);
    play::SetOwnText(self, OWN_tt, PreparingText());
    play::SetOwnElement(self, OWN_timer, kSaveTimer, kSaveDelay);
    SetOwn(self, OWN_saving, 1);
}

}  // namespace

void EditorStage_Commands(CInstance* self, EditorStep& step)
{
    if (!EditingOpen(self)) return;
    ClickSelect(self, step);
    SwipeDelete(self, step);
    Duplicate(self, step);
    SaveShortcut(self);
}

}  // namespace editor
