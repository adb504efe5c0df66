// The end of a test run, called by the play-room controller's alarm once the
// hero has died or reached the exit: the play objects go, a new editor
// controller comes back with the lists, selected type, password and hero path
// the run carried, and it resumes editing from the editor instances that
// stayed in the room, reading no file.
#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Glue.h"
#include "levels/Level_Records.h"

using namespace bridge;
using play::Own;
using play::SetOwn;

namespace {

// Play kinds that are not the object of any record type: bullets, rockets
// and the touch pad; then what the saw walker (type 15) and the laser guns
// make, which would otherwise stay behind in the editor room.
constexpr double kMadeDuringRun[] = {play::OBJ_BULLET, play::OBJ_ROCKET, 28, play::OBJ_MOBILE_SAW_BASE,
                                     play::OBJ_LASER};
// The one sound a run's end leaves playing.
constexpr int32_t kKeptSound = 1;

void DestroyPlayObjects(CInstance* self)
{
    for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18}) {
        Temp t(static_cast<double>(type));
        play::Fn(self, FN_instance_destroy, {static_cast<double>(LevelRecord_ObjectOf(&t.value))});
    }
    for (double object : kMadeDuringRun) play::Fn(self, FN_instance_destroy, {object});
}

// The new controller's Create has run and armed its opening stage, which
// finds `test` set and takes the way back from a run.
void HandBack(CInstance* self, CInstance* editor)
{
    SetOwn(editor, OWN_test, 1);
    SetOwn(editor, OWN_xp1, -1);
    Own_Set(editor, OWN_lvl_pass, Own_Ref(self, OWN_lvl_pass));
    SetOwn(editor, OWN_xp2, play::G(OWN_ideal_width) + 1);
    for (OwnName v : {OWN_player_path, OWN_init_obj_id_arr, OWN_obj_id_arr, OWN_type})
        Own_Set(editor, v, Own_Ref(self, v));
}

void StopSounds(CInstance* self)
{
    for (int32_t i = 0; i < play::G(OWN_snd_length); ++i)
        if (i != kKeptSound) play::Fn(self, FN_audio_stop_sound, {play::GElement(OWN_aud, i)});
}

}  // namespace

RValue* lxs_Script_scr_end_new_test(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_end_new_test");
    (void)other;
    (void)argc;
    (void)args;
    StartResult(result);
    // With two players a second camera may end the run again: the editor is
    // back already, so only this camera goes.
    if (play::True(play::Fn(self, FN_instance_exists, {editor::kEditorObject}))) {
        play::Destroy(self);
        return result;
    }
    DestroyPlayObjects(self);
    frame.SetLine(1);
    CInstance* back = play::Make(self, play::Var(self, VAR_x), play::Var(self, VAR_y), editor::kEditorObject);
    if (back) HandBack(self, back);
    play::Destroy(self);
    frame.SetLine(2);
    StopSounds(self);
    play::SetG(OWN_zm, 2);
    return result;
}
