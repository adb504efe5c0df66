// The selected level page (obj_level_interface, object 56): Create reads the
// level's header into the page and stops the game on a level that cannot be
// shown; Step runs the delete dialog's spring and the deletion, a few object
// files per step and then the level folder; the alarms change room 0.6
// seconds after a button asked for it. The drawing and the clicks are in
// Browser_PageDraw.cpp.
#include <cmath>

#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Pages.h"
#include "levels/Level_Files.h"
#include "levels/Level_Glue.h"
#include "levels/Level_SafeSave.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"

using namespace bridge;
using namespace browser;
using play::Own;
using play::OwnElement;
using play::SetOwn;

namespace {

constexpr int32_t kPageSlots = 10;  // slot 10 exists but is never counted down

std::string LevelName()
{
    Temp name;
    Global_Get(OWN_level_name, &name.value);
    return levelglue::Text(&name.value);
}

// The six header keys the page shows and checks.
void ReadHeader(CInstance* self, const std::string& folder)
{
    LevelSave_Recover(folder);
    IniFile ini;
    LevelHeader_Read(folder + "data.zqd", &ini);
    levelglue::OwnSetText(self, OWN_lvl_name,
                          Level_BoundedText(Level_FromBase64(Header_Text(ini, "Data", "Name", "FATAL_ERROR_0")), kNewNameCap));
    levelglue::OwnSetText(self, OWN_lvl_user, Level_BoundedText(Header_Text(ini, "Data", "User", "N/A"), kNewNameCap));
    levelglue::OwnSetText(self, OWN_lvl_id, Level_BoundedText(Header_Text(ini, "Data", "ID", "N/A"), kNewNameCap));
    SetOwn(self, OWN_lvl_attempts, Header_Real(ini, "Data", "Attempts", 0));
    SetOwn(self, OWN_lvl_verify, Header_Real(ini, "Controllers", "Verify", 0));
    SetOwn(self, OWN_lvl_saved, Header_Real(ini, "Controllers", "Saved", 0));
}

void SetStartValues(CInstance* self)
{
    SetOwn(self, OWN_lvl_change_name, 0);
    play::SetOwnArray(self, OWN_bnt_size, {0.8, 0.8, 0.8, 0.8});
    for (OwnName v : {OWN_dlt_lvl, OWN_deleting}) SetOwn(self, v, 0);
    play::SetOwnText(self, OWN_file_to_delete, "");
    for (OwnName v : {OWN_files_deleted, OWN_al, OWN_sz, OWN_desp, OWN_sp, OWN_anim, OWN_active}) SetOwn(self, v, 0);
    Temp zero(0);
    RValue_Release(Own_Ref(self, OWN_timer));
    RValue_SetUndefined(Own_Ref(self, OWN_timer));
    RValue_SetArrayElement(Own_Ref(self, OWN_timer), &zero.value, 10);
}

void DialogStep(CInstance* self)
{
    if (play::True(Own(self, OWN_anim))) {
        Spring s{Own(self, OWN_sz), Own(self, OWN_sp), Own(self, OWN_desp)};
        s.Step();
        SetOwn(self, OWN_desp, s.distance);
        SetOwn(self, OWN_sp, s.speed);
        SetOwn(self, OWN_sz, s.size);
        SetOwn(self, OWN_al, play::Lerp(Own(self, OWN_al), 0.6, 0.4));
        return;
    }
    SetOwn(self, OWN_sz, play::Lerp(Own(self, OWN_sz), 0, 0.4));
    SetOwn(self, OWN_al, play::Lerp(Own(self, OWN_al), 0, 0.4));
    if (Own(self, OWN_sz) < 0.1) SetOwn(self, OWN_dlt_lvl, 0);
}

std::string OwnText(CInstance* self, OwnName v) { return levelglue::Text(Own_Ref(self, v)); }

// A folder that is not one level folder of the user level folder is never
// touched: the deletion ends there, the dialog closes and the page stays.
bool Refused(CInstance* self, const std::string& folder)
{
    const std::string users = levelglue::UsersFolder();
    if (Delete_Confined(users, folder)) return false;
    const std::string line = "Level deletion refused: \"" + folder + "\" is not a level folder of \"" + users + "\"";
    Temp text(line.c_str()), r;
    Call(self, self, FN_show_debug_message, &r.value, &text.value);
    FileFind_Close();
    play::SetOwnText(self, OWN_file_to_delete, "");
    SetOwn(self, OWN_deleting, 0);
    SetOwn(self, OWN_anim, 0);
    return true;
}

void DeleteObjectFiles(CInstance* self, const std::string& folder)
{
    for (int32_t n = Page_DeletionBatch(play::G(OWN_force_cpu)); n > 0; --n) {
        const std::string file = OwnText(self, OWN_file_to_delete);
        if (file.empty()) break;
        const std::string path = folder + "Level\\" + file;
        if (FileSystem_Exists(path.c_str())) {
            Temp name(path.c_str()), r;
            Call(self, self, FN_file_delete, &r.value, &name.value);
            SetOwn(self, OWN_files_deleted, Own(self, OWN_files_deleted) + 1);
        }
        const char* next = FileFind_Next();
        play::SetOwnText(self, OWN_file_to_delete, next ? next : "");
    }
    play::SetOwnElement(self, OWN_timer, 0, 1);
}

void DeletionTick(CInstance* self)
{
    const std::string folder = OwnText(self, OWN_lvl_file);
    if (Refused(self, folder)) return;
    if (!OwnText(self, OWN_file_to_delete).empty()) return DeleteObjectFiles(self, folder);
    FileFind_Close();
    play::SetG(OWN_move_to_room, 1);
    Temp name(folder.c_str()), r;
    Call(self, self, FN_directory_destroy, &r.value, &name.value);
    play::SetAlarm(self, 2, play::Var(self, VAR_room_speed) * 0.6);
}

void Countdowns(CInstance* self)
{
    for (int32_t i = 0; i < kPageSlots; ++i) {
        const double left = OwnElement(self, OWN_timer, i);
        if (!(left > kEpsilon)) continue;
        play::SetOwnElement(self, OWN_timer, i, left - 1);
        if (left - 1 <= kEpsilon && i == 0) DeletionTick(self);
    }
}

}  // namespace

namespace browser {

int32_t Page_DeletionBatch(double forceCpu)
{
    const double n = forceCpu < 0 ? -std::floor(-forceCpu) : std::floor(forceCpu);
    return n < 1 ? 1 : static_cast<int32_t>(n);
}

}  // namespace browser

LX_GAMEPLAY_PRECREATE(obj_level_interface)

void lxs_Object_obj_level_interface_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_level_interface_Create_0");
    const std::string name = LevelName();
    if (name.empty()) {
        Page_Fatal(self, "FATAL_ERROR_LVLNOTFOUND_01");
    } else {
        const std::string folder = levelglue::UsersFolder() + name;
        levelglue::OwnSetText(self, OWN_lvl_file, folder);
        frame.SetLine(1);
        ReadHeader(self, folder);
        if (!play::True(Own(self, OWN_lvl_saved))) Page_Fatal(self, "FATAL_ERROR_LVLBUGSAVED_01");
    }
    frame.SetLine(2);
    SetStartValues(self);
}

void lxs_Object_obj_level_interface_Step_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_level_interface_Step_0");
    DialogStep(self);
    frame.SetLine(1);
    Countdowns(self);
}

void lxs_Object_obj_level_interface_Alarm_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_level_interface_Alarm_0");
    play::Fn(self, FN_room_goto, {kEditorRoom});
}

void lxs_Object_obj_level_interface_Alarm_1(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_level_interface_Alarm_1");
    play::Fn(self, FN_room_goto, {kPlayRoom});
}

// After a finished deletion the page has nothing left to show: back to the
// main menu.
void lxs_Object_obj_level_interface_Alarm_2(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_level_interface_Alarm_2");
    play::Fn(self, FN_room_goto, {kMenuRoom});
}

void lxs_Object_obj_level_interface_Alarm_3(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_level_interface_Alarm_3");
    play::Fn(self, FN_room_goto, {kSupportRoom});
}
