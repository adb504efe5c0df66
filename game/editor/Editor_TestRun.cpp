// Test runs in the level editor's room: the stage that starts one from the
// editor instances, and the script the play-room controller's alarm calls
// once the hero has died or reached the exit.
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Glue.h"

using namespace bridge;

namespace editor {

// LX_PENDING: a test run builds the level from the editor instances and
// hands over to a play-room controller; until it exists the stage gives the
// editor back, so that the Test button does not leave it covered for good.
void Chain_TestStart(CInstance* self) { play::SetOwn(self, OWN_test, 0); }

}  // namespace editor

// LX_PENDING: the level editor hands the recorded path to a new editor
// instance and destroys the level's instances; until it exists the run ends
// by removing only the calling controller.
RValue* lxs_Script_scr_end_new_test(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_end_new_test");
    (void)argc;
    (void)args;
    StartResult(result);
    Temp r;
    Call(self, other, FN_instance_destroy, &r.value);
    return result;
}

// LX_PENDING: the level built from the editor instances for a test run.
RValue* lxs_Script_scr_start_new_test(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_start_new_test");
    (void)self;
    (void)other;
    (void)argc;
    (void)args;
    StartResult(result);
    return result;
}
