// The census of the editor instances, taken afresh every step before any
// editing stage: the numbers of player starts and exits, the second
// player's place, the selection and grabbed counts, whether a menu is open,
// and the one selected instance the preview and the typed values work on.
// The walk itself runs over plain values so that it can be checked without
// a room.
#include <algorithm>
#include <utility>

#include "editor/Editor_Glue.h"
#include "world/Instance_Commands.h"

using namespace bridge;
using play::Own;
using play::Same;
using play::SetOwn;

namespace editor {

namespace {

constexpr double kPlayerStart = 1, kExit = 12, kMarker = -1;

bool Is(double v, double one) { return Same(v, one); }

void Count(const CensusEntry& e, size_t i, CensusResult* out)
{
    double& slot = out->census_ids[i];
    slot = -1;
    if (Is(e.type, kPlayerStart)) {
        out->player_nmb += 1;
        slot = e.id;
        if (Is(e.is_scnd_player, 1)) out->player_2 = {e.x, e.y, 1};
    }
    if (Is(e.type, kExit)) {
        out->end_nmb += 1;
        slot = e.id;
    }
    if (Is(e.type, kMarker)) slot = e.id;
    if (Is(e.select, 1) || Is(e.mult_select, 1)) {
        out->selected_count += 1;
        slot = e.id;
    }
    if (Is(e.menu, 1)) {
        out->open_menu = 1;
        slot = e.id;
    }
    if (Is(e.grab, 1)) out->grabbed_count += 1;
}

CensusEntry Read(CInstance* e)
{
    CensusEntry c;
    c.id = play::Var(e, VAR_id);
    c.type = Own(e, OWN_type);
    c.x = play::Var(e, VAR_x);
    c.y = play::Var(e, VAR_y);
    c.is_scnd_player = Own(e, OWN_is_scnd_player);
    c.select = Own(e, OWN_select);
    c.mult_select = Own(e, OWN_mult_select);
    c.menu = Own(e, OWN_menu);
    c.grab = Own(e, OWN_grab);
    return c;
}

// The editor instances in instance_find order, their number asked again
// before each round as the walk of the game does, through the lookups behind
// instance_number and instance_find.
std::vector<CensusEntry> ReadAll(CInstance* self)
{
    const int32_t tool = int32_t(kToolObject);
    std::vector<CensusEntry> entries;
    entries.reserve(size_t(std::max(Instance_NumberDirect(self, self, tool), 0)));
    for (int32_t i = 0; i < Instance_NumberDirect(self, self, tool); ++i) {
        CInstance* e = Instance_Find(self, self, tool, i);
        entries.push_back(e ? Read(e) : CensusEntry{});
    }
    return entries;
}

double TypeOf(double id)
{
    CInstance* e = play::ById(id);
    return e ? Own(e, OWN_type) : kMarker;
}

bool PreviewAllowed(CInstance* self, const EditorStep& step, double openMenu)
{
    return Same(step.hit[0], kNoone) && Same(play::G(OWN_multiselect), 0) && Same(Own(self, OWN_multidelete), 0) &&
           Same(play::G(OWN_can_place), 1) && Same(openMenu, 0);
}

void SetNumbers(CInstance* self, OwnName v, const std::vector<double>& numbers)
{
    Temp array;
    for (size_t i = numbers.size(); i-- > 0;) {
        Temp e(numbers[i]);
        RValue_SetArrayElement(&array.value, &e.value, static_cast<int32_t>(i));
    }
    Own_Set(self, v, &array.value);
}

}  // namespace

void Census_Walk(const std::vector<CensusEntry>& entries, double x, double y, CensusResult* out)
{
    *out = CensusResult{};
    out->player_2 = {x, y, 0};
    out->census_ids.resize(entries.empty() ? 1 : entries.size());
    for (size_t i = 0; i < entries.size(); ++i) Count(entries[i], i, out);
    if (out->player_nmb < 2) out->player_2 = {x, y, -1, 0};
}

double Census_SingleSelection(const std::vector<double>& ids, const std::vector<double>& types)
{
    double chosen = -1;
    for (size_t j = 0; j < ids.size() && j < types.size(); ++j) {
        if (Same(ids[j], -1)) continue;
        const double t = types[j];
        if (!Is(t, kMarker) && !Is(t, kPlayerStart) && !Is(t, kExit)) chosen = ids[j];
    }
    return chosen;
}

void EditorStage_Census(CInstance* self, EditorStep& step)
{
    CensusResult r;
    Census_Walk(ReadAll(self), play::Var(self, VAR_x), play::Var(self, VAR_y), &r);
    SetOwn(self, OWN_player_nmb, r.player_nmb);
    SetOwn(self, OWN_end_nmb, r.end_nmb);
    SetOwn(self, OWN_open_menu, r.open_menu);
    SetNumbers(self, OWN_player_2, r.player_2);
    step.census_ids = std::move(r.census_ids);
    step.selected_count = r.selected_count;
    step.grabbed_count = r.grabbed_count;
    SetOwn(self, OWN_prev_instance, -1);
    SetOwn(self, OWN_can_preview, PreviewAllowed(self, step, r.open_menu) ? 1 : 0);
    play::SetG(OWN_multiple_instances, 0);
    if (r.selected_count > 1 + kEpsilon) play::SetG(OWN_multiple_instances, 1);
    if (!Same(r.selected_count, 1)) return;
    std::vector<double> types;
    types.reserve(step.census_ids.size());
    for (double id : step.census_ids) types.push_back(Same(id, -1) ? kMarker : TypeOf(id));
    SetOwn(self, OWN_prev_instance, Census_SingleSelection(step.census_ids, types));
}

}  // namespace editor
