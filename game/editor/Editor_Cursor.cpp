// Which cursor image the editor's pointer shows.
#include "editor/Editor_Step.h"

namespace editor {

// LX_PENDING: this stage does nothing yet.
void EditorStage_Cursor(CInstance*, EditorStep&) {}

}  // namespace editor
