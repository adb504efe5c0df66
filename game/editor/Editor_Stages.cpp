// The level editor's stage chain: its long jobs done a piece per step, each
// stage waiting on one slot of the controller's `timer`. Opening reads the
// header and loads the object records one batch per step, each batch after
// a fresh header access; saving checks for a player and an exit, moves the
// old records aside (they stay until the header says saved, so a save cut
// off at any moment leaves a level that opens), writes the records in
// batches and last the header; closing clears the status and ends a save.
#include <string>

#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Pages.h"
#include "editor/Editor_Glue.h"
#include "levels/Level_Files.h"
#include "levels/Level_SafeSave.h"
#include "library/ini/IniFile.h"

using namespace bridge;
using play::Own;
using play::SetOwn;
using play::True;

namespace editor {

namespace {

const char* const kNoPlayer[] = {"Necesitas un jugador para guardar", "You need a player to save",
                                 "Você precisa de um jogador para salvar"};
const char* const kNoExit[] = {"Necesitas una salida para guardar", "You need an exit to save",
                               "Você precisa de uma saída para salvar"};
const char* const kFound[] = {" instancias encontradas...", " instances found...", " instâncias encontradas..."};
const char* const kDone[] = {"Hecho", "Done", "Feito"};
// The status of a save whose files could not be set up or finished.
constexpr const char* kError = "ERROR";

void Arm(CInstance* self, int32_t stage, double steps) { play::SetOwnElement(self, OWN_timer, stage, steps); }

std::string HeaderPath() { return Editor_LevelFolder() + "data.zqd"; }

void TakeIntroFlag(CInstance* self)
{
    const double init = Editor_ReadInit(self);
    SetOwn(self, OWN_init_editor, init);
    SetOwn(self, OWN_init_effect, init);
}

// A recovery of an earlier cut-off save first, then the header's record
// count, password and saved flag; a damaged header ends the game.
void ReadHeader(CInstance* self)
{
    LevelSave_Recover(Editor_LevelFolder());
    IniFile ini;
    LevelHeader_Read(HeaderPath(), &ini);
    SetOwn(self, OWN_obj_max, browser::Header_Real(ini, "Controllers", "Obj_nmb", -1));
    const std::string password = browser::Header_Text(ini, "Controllers", "Password", "N/A");
    play::SetOwnText(self, OWN_lvl_pass, password.c_str());
    const double saved = browser::Header_Real(ini, "Controllers", "Saved", 0);
    if (password == "N/A")
        browser::Page_Fatal(self, "FATAL_ERROR_LVLBUGDECRYPT_01");
    else if (!True(saved))
        browser::Page_Fatal(self, "FATAL_ERROR_LVLBUGSAVED_01");
}

void Opening(CInstance* self)
{
    if (!play::Same(Own(self, OWN_test), 0)) {
        // Back from a test run: the editor instances stayed in the room.
        SetOwn(self, OWN_test, 0);
        SetOwn(self, OWN_loaded, 1);
        TakeIntroFlag(self);
    } else {
        Arm(self, STAGE_LOADING, 1);
        if (Editor_NoLevelNamed())
            play::Fn(self, FN_room_goto, {kMenuRoom});
        else
            ReadHeader(self);
    }
    play::SetG(OWN_can_create, 1);
    SetOwn(self, OWN_start_opt, 1);
}

// tt = scr_text_load(clamp(obj_nmb - 1, 0, obj_max), obj_max, saving).
void Progress(CInstance* self, double saving)
{
    const double max = Own(self, OWN_obj_max);
    Temp count(play::Clamp(Own(self, OWN_obj_nmb) - 1, 0, max)), total(max), flag(saving), text;
    RValue* args[] = {&count.value, &total.value, &flag.value};
    lxs_Script_scr_text_load(self, self, &text.value, 3, args);
    Own_Set(self, OWN_tt, &text.value);
}

void RunScript(CInstance* self, PFUNC_SCRIPT script)
{
    Temp r;
    script(self, self, &r.value, 0, nullptr);
}

void Loading(CInstance* self)
{
    const double max = Own(self, OWN_obj_max);
    if (play::Less(Own(self, OWN_obj_nmb), max)) {
        RunScript(self, lxs_Script_scr_create_object_editor);
        Progress(self, 0);
        Arm(self, STAGE_OPENING, 1);
    } else if (!play::Same(max, -1)) {
        Arm(self, STAGE_CLOSING, 2);
        TakeIntroFlag(self);
    } else {
        play::Fn(self, FN_room_goto, {kMenuRoom});
    }
}

void Closing(CInstance* self)
{
    play::SetOwnText(self, OWN_tt, "");
    SetOwn(self, OWN_saving, 0);
    if (!True(Own(self, OWN_start_opt))) SetOwn(self, OWN_start_opt, 1);
    if (True(Own(self, OWN_save_exit))) play::Fn(self, FN_room_goto, {kMenuRoom});
    if (!True(Own(self, OWN_loaded))) SetOwn(self, OWN_loaded, 1);
}

// The editor instances in instance order: the order of the record files.
void CollectTools(CInstance* self, RValue* list)
{
    for (double j = 0; j < play::Fn(self, FN_instance_number, {kToolObject}); ++j) {
        Temp id(play::Fn(self, FN_instance_find, {kToolObject, j}));
        RValue_SetArrayElement(list, &id.value, static_cast<int32_t>(j));
    }
}

bool Refused(CInstance* self, OwnName count, const char* const (&why)[3])
{
    if (!play::Same(Own(self, count), 0)) return false;
    Editor_SetStatus(self, why);
    Arm(self, STAGE_CLOSING, 180);
    return true;
}

void SaveStart(CInstance* self)
{
    if (Refused(self, OWN_player_nmb, kNoPlayer) || Refused(self, OWN_end_nmb, kNoExit)) return;
    for (OwnName v : {OWN_obj_nmb, OWN_player_nmb, OWN_file_size}) SetOwn(self, v, 0);
    Temp list;
    Call(self, self, FN_new_array, &list.value);
    CollectTools(self, &list.value);
    Temp length;
    Call(self, self, FN_array_length_1d, &length.value, &list.value);
    SetOwn(self, OWN_obj_max, length.Real());
    // The old records go aside, not away, and the header says unsaved.
    if (!LevelSave_Begin(Editor_LevelFolder())) {
        play::SetOwnText(self, OWN_tt, kError);
        Arm(self, STAGE_CLOSING, 180);
        return;
    }
    if (CInstance* holder = play::Make(self, play::Var(self, VAR_x), play::Var(self, VAR_y), kSaveListHolder))
        Own_Set(holder, OWN_obj_id_arr, &list.value);
    if (const char* found = Editor_Text(kFound)) {
        const std::string text = browser::Printed(self, length.Real()) + found;
        play::SetOwnText(self, OWN_tt, text.c_str());
    }
    Arm(self, STAGE_RECORDS, 15);
    SetOwn(self, OWN_saving, 1);
    SetOwn(self, OWN_start_opt, 1);
}

// The last header access of a save: only these four keys change. False when
// the header could not be read or written; it then still says unsaved.
bool WriteSavedHeader(CInstance* self)
{
    IniFile ini;
    if (!LevelHeader_Read(HeaderPath(), &ini)) return false;
    ini.Write("Data", "Pant_div", Own(self, OWN_player_nmb) > 1 + kEpsilon ? "1" : "0");
    ini.Write("Data", "Level_size", Level_RealText(Own(self, OWN_file_size)).c_str());
    ini.Write("Controllers", "Obj_nmb", Level_RealText(Own(self, OWN_obj_max)).c_str());
    ini.Write("Controllers", "Saved", Level_RealText(1).c_str());
    return LevelHeader_Write(HeaderPath(), &ini);
}

void SaveEnd(CInstance* self)
{
    const bool written = WriteSavedHeader(self);
    if (True(play::Fn(self, FN_instance_exists, {kSaveListHolder})))
        play::Fn(self, FN_instance_destroy, {kSaveListHolder});
    // Last: a save cut off before this point still has its backup, which
    // the header now says to drop.
    if (written) LevelSave_Finish(Editor_LevelFolder());
    if (True(Own(self, OWN_save_exit))) {
        play::SetG(OWN_move_to_room, 1);
        Arm(self, STAGE_CLOSING, play::Var(self, VAR_room_speed) * 0.6);
    } else {
        Arm(self, STAGE_CLOSING, 30);
    }
    if (written)
        Editor_SetStatus(self, kDone);
    else
        play::SetOwnText(self, OWN_tt, kError);
}

void Records(CInstance* self)
{
    if (!play::Less(Own(self, OWN_obj_nmb), Own(self, OWN_obj_max))) return SaveEnd(self);
    RunScript(self, lxs_Script_scr_save_object);
    Progress(self, 1);
    Arm(self, STAGE_RECORDS, 1);
}

void RunStage(CInstance* self, int32_t stage)
{
    switch (stage) {
    case STAGE_OPENING: return Opening(self);
    case STAGE_TEST_START: return Chain_TestStart(self);
    case STAGE_CLOSING: return Closing(self);
    case STAGE_SAVE_START: return SaveStart(self);
    case STAGE_RECORDS: return Records(self);
    case STAGE_LOADING: return Loading(self);
    default: return;
    }
}

}  // namespace

// Each armed slot counts down once per step; a slot that falls below 1
// runs its stage. A stage armed by a lower slot in the same pass is counted
// in that pass too.
void Chain_Countdown(CInstance* self)
{
    for (int32_t i = 0; i < kTimerSlots; ++i) {
        const double left = play::OwnElement(self, OWN_timer, i);
        if (!play::Less(0, left)) continue;
        Arm(self, i, left - 1);
        if (play::Less(left - 1, 1)) RunStage(self, i);
    }
}

void EditorStage_Timers(CInstance* self, EditorStep&) { Chain_Countdown(self); }

}  // namespace editor
