// Rectangle selection, the collision-box view and activation of the editor instances near the view.
#include "editor/Editor_Step.h"

namespace editor {

// LX_PENDING: this stage does nothing yet.
void EditorStage_RectangleAndActivation(CInstance*, EditorStep&) {}

// LX_PENDING: this stage does nothing yet.
void EditorStage_TestClamp(CInstance*, EditorStep&) {}

}  // namespace editor
