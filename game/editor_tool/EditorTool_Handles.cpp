// The selected instance's handles in the level view.
#include "editor_tool/EditorTool_Draw.h"

namespace edtool {

// LX_PENDING: the selection box, resize handles and rotation ring.
void Handles_Draw(CInstance* self, DrawFrame& f)
{
    (void)self;
    (void)f;
}

}  // namespace edtool
