// The object selector panel: its tab, slide, cells and scrolling, and the choice of the type to place.
#include "editor/Editor_Step.h"

namespace editor {

// LX_PENDING: this stage does nothing yet.
void EditorStage_Selector(CInstance*, EditorStep&) {}

}  // namespace editor
