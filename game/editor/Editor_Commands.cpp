// The instance commands of the editor: click selection, swipe deletion, duplication, the save shortcut.
#include "editor/Editor_Step.h"

namespace editor {

// LX_PENDING: this stage does nothing yet.
void EditorStage_Commands(CInstance*, EditorStep&) {}

}  // namespace editor
