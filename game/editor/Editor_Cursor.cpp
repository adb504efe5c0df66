// Which cursor image the editor's pointer shows: the normal cursor under a
// menu or sheet, waiting while a test, a save or the loading runs, a hand on
// an instance a click would take, a grip while one is dragged, and for the one
// selected instance of the chosen type the two images of its editing state.
#include <cmath>

#include "editor/Editor_Interface.h"
#include "editor/Editor_Step.h"

using namespace bridge;
using play::Own;
using play::True;

namespace editor {
namespace {

constexpr double kNoone = -4, kPlayerStart = 1, kExit = 12;

bool Covered(CInstance* self)
{
    return True(Own(self, OWN_pause_editor)) || True(Own(self, OWN_open_menu)) || True(Own(self, OWN_help)) ||
           True(Own(self, OWN_settings));
}

bool Waiting(CInstance* self)
{
    return True(Own(self, OWN_test)) || True(Own(self, OWN_saving)) || !True(Own(self, OWN_loaded));
}

// The selected instance's state picks image 3 or 4 by its parity (states
// above 1 count one lower); -1 points. The last matching entry decides; with
// none the image stays.
void SelectedImage(CInstance* self, const EditorStep& step)
{
    const double chosen = Own(self, OWN_type);
    for (double id : step.census_ids) {
        CInstance* e = id == -1 ? nullptr : play::ById(id);
        if (!e) continue;
        const double type = Own(e, OWN_type);
        if (play::Same(type, -1) || play::Same(type, kPlayerStart) || play::Same(type, kExit)) continue;
        if (!play::Same(type, chosen)) continue;
        double s = Own(e, OWN_st);
        if (play::Same(s, -1)) {
            play::SetOwn(self, OWN_cur_sit, 0);
            continue;
        }
        if (s > 1) s -= 1;
        play::SetOwn(self, OWN_cur_sit, std::fmod(s, 2) + 3);
    }
}

}  // namespace

void EditorStage_Cursor(CInstance* self, EditorStep& step)
{
    if (Covered(self)) {
        play::SetOwn(self, OWN_cur_sit, -1);
    } else if (Waiting(self)) {
        play::SetOwn(self, OWN_cur_sit, 5);
    } else if (!play::Same(step.hit[0], kNoone) && play::Same(Own(self, OWN_time_to_wait), 2) &&
               !True(play::G(OWN_multiple_instances))) {
        play::SetOwn(self, OWN_cur_sit, 1);
    } else if (step.grabbed_count > 0) {
        play::SetOwn(self, OWN_cur_sit, 2);
    } else if (play::Same(step.selected_count, 1)) {
        SelectedImage(self, step);
    } else {
        play::SetOwn(self, OWN_cur_sit, 0);
    }
}

}  // namespace editor
