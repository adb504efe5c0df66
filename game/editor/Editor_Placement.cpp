// Placement of new editor instances by click and Shift-drag.
#include "editor/Editor_Step.h"

namespace editor {

// LX_PENDING: this stage does nothing yet.
void EditorStage_Placement(CInstance*, EditorStep&) {}

}  // namespace editor
