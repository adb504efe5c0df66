#pragma once
// The first half of a test run's start, apart so that the record texts it
// plays from can be checked on their own: the snapshot of the editor
// instances, made while the play-room controllers are placed.
#include <string>
#include <vector>

class CInstance;

namespace editor {

// One record text per editor instance but the second player's marker (its
// place is in the first player's text), in instance order; an obj_camera made
// at every player and handed the controller's lists, type and password; the
// last one made, the run's camera, in *camera (left alone when there is none).
std::vector<std::string> TestRun_Snapshot(CInstance* self, CInstance** camera);

}  // namespace editor
