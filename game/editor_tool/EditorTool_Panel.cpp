// The selected instance's options panel and its typed values.
#include "bridge/Bridge_Units_Decl.h"
#include "editor_tool/EditorTool_Draw.h"

using namespace bridge;

namespace edtool {

// LX_PENDING: the options panel, its rows and its typed fields.
void Panel_Draw(CInstance* self, DrawFrame& f)
{
    (void)self;
    (void)f;
}

}  // namespace edtool

// LX_PENDING: a typed field's text written into the selected instance.
RValue* lxs_Script_set_config(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_set_config");
    (void)self;
    (void)other;
    (void)argc;
    (void)args;
    StartResult(result);
    return result;
}
