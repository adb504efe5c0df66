// The instance tool's world Draw: each placed level object draws itself.
#include "bridge/Bridge_Units_Decl.h"
#include "editor_tool/EditorTool_Draw.h"

using namespace bridge;

// LX_PENDING: the overlays, tints and the letter glyph; until they exist a
// placed object is drawn as the engine's default draw would.
void lxs_Object_obj_create_obj_editor_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_create_obj_editor_Draw_0");
    (void)other;
    Temp r;
    Call(self, self, FN_draw_self, &r.value);
}
