// The details panel's edits: retyping the selected level's name and
// description into its header, and deleting the level a few object files
// per step. Headers are read and written whole through the level file layer
// (deciphered in memory, written beside and renamed over), so an edit cut
// short never leaves a plain header behind. A deletion removes only a folder
// directly inside the user level folder.
#include <string>

#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Glue.h"
#include "levels/Level_Files.h"
#include "levels/Level_Glue.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"

using namespace bridge;
using play::Lerp;
using play::Own;
using play::OwnElement;
using play::SetOwn;
using play::SetOwnElement;

namespace browser {
namespace {

constexpr int32_t kFolderAttribute = 16;

struct Field {
    OwnName editing, text;
    const char* headerKey;
    const char* summaryKey;
    const char* placeholder;  // stored for a blank text
    const char* readBackDefault;
    bool wrapped;  // the edited text carries the panel's " \n" wrap marks
};
constexpr Field kName = {OWN_chg_name, OWN_new_name, "Name", "lvl_name", "Unnamed", "FATAL_ERROR_CHGNAME_01", false};
constexpr Field kDescription = {OWN_chg_desc, OWN_new_desc, "Description", "lvl_description", "", "", true};

std::string OwnText(CInstance* self, OwnName v) { return levelglue::Text(Own_Ref(self, v)); }

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string WithoutWraps(std::string text)
{
    for (size_t at = text.find(" \n"); at != std::string::npos; at = text.find(" \n", at)) text.erase(at, 2);
    return text;
}

// Writes the base64 text into the header and answers the value read back
// from it; a header that is gone or cannot be read or written answers the
// default, and no header is made from nothing.
std::string WriteHeaderText(const std::string& path, const Field& f, const std::string& text)
{
    IniFile ini;
    if (!FileSystem_Exists(path.c_str()) || !LevelHeader_Read(path, &ini)) return Level_FromBase64(f.readBackDefault);
    ini.Write("Data", f.headerKey, Level_Base64(text).c_str());
    if (!LevelHeader_Write(path, &ini)) return Level_FromBase64(f.readBackDefault);
    return Level_FromBase64(ini.ReadText("Data", f.headerKey, f.readBackDefault));
}

// Mirrors the stored text into the selection and into its row of `lvls`.
void Mirror(CInstance* self, SummaryMap& selected, const Field& f, const std::string& stored)
{
    selected.SetText(f.summaryKey, stored);
    Temp json, index;
    selected.Encode(&json.value);
    Global_SetElement(OWN_lvl_data, 2, &json.value);
    Global_GetElement(OWN_lvl_data, 1, &index.value);
    RValue* row = RValue_ArrayElementPtr(Own_Ref(self, OWN_lvls), RValue_GetInt32(&index.value));
    if (!row) return;
    SummaryMap listed(self, row);
    listed.SetText(f.summaryKey, stored);
    Temp rowJson;
    listed.Encode(&rowJson.value);
    RValue_SetArrayElement(Own_Ref(self, OWN_lvls), &rowJson.value, RValue_GetInt32(&index.value));
}

void Commit(CInstance* self, const Field& f)
{
    Temp summary;
    Selected(&summary.value);
    SummaryMap selected(self, &summary.value);
    const std::string path = levelglue::UsersFolder() + selected.Text("lvl_file") + "data.zqd";
    std::string text = OwnText(self, f.text);
    if (f.wrapped) text = WithoutWraps(text);
    if (Blank(text)) text = f.placeholder;
    Mirror(self, selected, f, WriteHeaderText(path, f, text));
    SetOwn(self, f.editing, 0);
}

void Begin(CInstance* self, const Field& f)
{
    Temp summary, text;
    Selected(&summary.value);
    SummaryMap selected(self, &summary.value);
    SetOwn(self, f.editing, 1);
    selected.Get(f.summaryKey, &text.value);
    Own_Set(self, f.text, &text.value);
    SetTyped(self, &text.value);
}

// One field on a release: a click inside starts editing it; a click
// elsewhere commits it when it was being edited.
void FieldClick(CInstance* self, const frontend::Mouse& m, const Field& f, double x1, double y1, double x2,
                double y2)
{
    if (play::True(play::GElement(OWN_lvl_data, 0)) && Inside(self, m.x, m.y, x1, y1, x2, y2))
        Begin(self, f);
    else if (play::True(Own(self, f.editing)))
        Commit(self, f);
}

void EaseLine(CInstance* self, int32_t k, bool on)
{
    SetOwnElement(self, OWN_line_sz, k, Lerp(OwnElement(self, OWN_line_sz, k), on ? 1 : 0, 0.2));
}

void SayRefused(CInstance* self, const std::string& folder, const std::string& users)
{
    const std::string line = "Level deletion refused: \"" + folder + "\" is not a level folder of \"" + users + "\"";
    Temp text(line.c_str()), r;
    Call(self, self, FN_show_debug_message, &r.value, &text.value);
}

void DeleteFile(CInstance* self, const std::string& path)
{
    Temp name(path.c_str()), r;
    Call(self, self, FN_file_delete, &r.value, &name.value);
}

// The last step: the header, the folder with whatever is left in it, then a
// rescan with nothing selected.
void DeleteFolder(CInstance* self, const std::string& folder)
{
    FileFind_Close();
    DeleteFile(self, folder + "\\data.zqd");
    Temp name(folder.c_str()), r, none("");
    Call(self, self, FN_directory_destroy, &r.value, &name.value);
    SetSelection(0, 0, &none.value);
    RequestScan(self, 1);
    SetOwn(self, OWN_lvl_al, 0);
    SetOwn(self, OWN_going_to_dlt, 0);
}

}  // namespace

void Edit_Clicks(CInstance* self, const frontend::Mouse& m, double px)
{
    if (!m.released || play::True(Own(self, OWN_new_lvl)) || play::True(Own(self, OWN_going_to_dlt))) return;
    FieldClick(self, m, kName, px + 45, 15, px + 300, 50);
    FieldClick(self, m, kDescription, px + 45, 72, px + 300, 153);
}

void Edit_Typing(CInstance* self)
{
    const bool name = play::True(Own(self, OWN_chg_name)), description = play::True(Own(self, OWN_chg_desc));
    EaseLine(self, 0, name);
    if (name) {
        Temp typed;
        TypedText(self, kNameCap, &typed.value);
        Own_Set(self, OWN_new_name, &typed.value);
    }
    EaseLine(self, 1, description);
    if (description) {
        Temp typed, wrapped;
        TypedText(self, kDescriptionCap, &typed.value);
        Wrap(self, &typed.value, &wrapped.value);
        Own_Set(self, OWN_new_desc, &wrapped.value);
    }
}

void Delete_Open(CInstance* self)
{
    SetOwn(self, OWN_going_to_dlt, 1);
    SetOwn(self, OWN_deleting, 0);
    SetOwn(self, OWN_al_dlt, 0);
    play::SetOwnText(self, OWN_del_dir, "");
    play::SetOwnText(self, OWN_file_del, "");
    SetOwn(self, OWN_files_deleted, 0);
}

void Delete_Start(CInstance* self)
{
    SetOwn(self, OWN_deleting, 1);
    SetOwnElement(self, OWN_timer, kDeleteSlot, 2);
    Temp summary;
    Selected(&summary.value);
    SummaryMap selected(self, &summary.value);
    const std::string folder = levelglue::UsersFolder() + selected.Text("lvl_file");
    play::SetOwnText(self, OWN_del_dir, folder.c_str());
    const char* first = FileFind_First((folder + "\\Level\\*.zqol").c_str(), kFolderAttribute);
    play::SetOwnText(self, OWN_file_del, first ? first : "");
    SetOwn(self, OWN_files_deleted, 0);
}

bool Delete_Confined(const std::string& users, const std::string& folder)
{
    if (users.empty() || folder.size() <= users.size() + 1 || folder.compare(0, users.size(), users) != 0) return false;
    if (folder.back() != '\\') return false;
    const std::string name = folder.substr(users.size(), folder.size() - users.size() - 1);
    return name != "." && name != ".." && name.find_first_of("\\/") == std::string::npos;
}

void Delete_Step(CInstance* self)
{
    const std::string users = levelglue::UsersFolder(), folder = OwnText(self, OWN_del_dir);
    if (!Delete_Confined(users, folder)) {
        SayRefused(self, folder, users);
        FileFind_Close();
        SetOwn(self, OWN_going_to_dlt, 0);
        return;
    }
    if (OwnText(self, OWN_file_del).empty()) return DeleteFolder(self, folder);
    const double batch = play::G(OWN_force_cpu) + 5;
    for (double k = 0; k < batch; ++k) {
        const std::string file = OwnText(self, OWN_file_del);
        if (file.empty()) continue;
        DeleteFile(self, folder + "\\Level\\" + file);
        const char* next = FileFind_Next();
        play::SetOwnText(self, OWN_file_del, next ? next : "");
        SetOwn(self, OWN_files_deleted, Own(self, OWN_files_deleted) + 1);
    }
    SetOwnElement(self, OWN_timer, kDeleteSlot, 1);
}

}  // namespace browser
