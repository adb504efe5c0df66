// Level files and folders: a single-file level renamed to a free name, the
// level folders listed for the editor, and a folder copied with all it holds.
#include <string>
#include <vector>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Level_Glue.h"
#include "library/file/File_System.h"
#include "world/Instance.h"

using namespace bridge;
using namespace levelglue;

namespace {

constexpr int32_t kFolderAttribute = 16;

bool HasLetterOrDigit(const std::string& text)
{
    for (unsigned char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return false;
}

// Every name of a search, read to its end and closed: the file layer has one
// search at a time.
std::vector<std::string> Listing(const std::string& mask, int32_t attributes)
{
    std::vector<std::string> names;
    for (const char* name = FileFind_First(mask.c_str(), attributes); name && name[0]; name = FileFind_Next())
        names.emplace_back(name);
    FileFind_Close();
    return names;
}

CInstance* CreateAt(CInstance* self, double x, double y, double object)
{
    Temp a(x), b(y), o(object), made;
    RValue* args[] = {&a.value, &b.value, &o.value};
    lxs_Script_instance_create(self, self, &made.value, 3, args);
    return Instance_FindById(RValue_GetInt32(&made.value));
}

double GlobalReal(OwnName v)
{
    Temp value;
    Global_Get(v, &value.value);
    return value.Real();
}

}  // namespace

RValue* lxs_Script_scr_rename_level(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_rename_level");
    StartResult(result);
    std::string base = Text(Arg(argc, args, 0));
    if (!HasLetterOrDigit(base)) base = "Unnamed";
    // A separator in the typed name would lead the file out of the folder.
    for (char& c : base)
        if (c == '/' || c == '\\') c = '_';
    const std::string users = UsersFolder();
    std::string target = base;
    for (int n = 1; FileSystem_Exists((users + target + ".zql").c_str()); ++n) target = base + std::to_string(n);
    FileSystem_Rename((users + Text(Arg(argc, args, 1))).c_str(), (users + target + ".zql").c_str());
    Temp name((target + ".zql").c_str());
    Global_Set(OWN_level_name, &name.value);
    RValue_SetString(result, target.c_str());
    return result;
}

RValue* lxs_Script_scr_search_editor_levels(CInstance* self, CInstance*, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_scr_search_editor_levels");
    StartResult(result);
    const std::string users = UsersFolder();
    int row = 0, found = 0;
    for (const std::string& name : Listing(users + "*", kFolderAttribute)) {
        if (FileSystem_Exists((users + name + "\\data.zqd").c_str())) {
            constexpr double kEntry = 47;
            CInstance* entry = CreateAt(self, GlobalReal(OWN_x_camera) + 20, GlobalReal(OWN_y_camera) + 20 * row, kEntry);
            Temp id(entry ? static_cast<double>(entry->m_id) : -4.0);
            OwnSetElement(self, OWN_new_inst, found, &id.value);
            if (entry) {
                OwnSetText(entry, OWN_file, name + "\\");
                Own_SetReal(entry, OWN_pos, found);
                Own_SetReal(entry, OWN_t, found * 5);
            }
            ++found;
        }
        ++row;
    }
    Temp roomHeight;
    BuiltinGet(self, VAR_room_height, &roomHeight.value);
    const double ideal = GlobalReal(OWN_ideal_height);
    const double height = roomHeight.Real() / 2 - ideal / 2 + 20 + 70 * found;
    constexpr double kSlider = 26;
    Temp zero(0), above(-1);
    CInstance* slider = CreateInstance(self, &zero.value, &zero.value, &above.value, kSlider);
    if (height > ideal && slider) {
        Own_SetReal(self, OWN_cam, slider->m_id);
        Own_SetReal(slider, OWN_slider, 1);
        Own_SetReal(slider, OWN_length, height - ideal / 2);
    }
    return result;
}

RValue* lxs_Script_file_copy_dir(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_file_copy_dir");
    StartResult(result);
    const std::string source = Text(Arg(argc, args, 0)), destination = Text(Arg(argc, args, 1));
    if (!FileSystem_DirectoryExists(destination.c_str())) FileSystem_DirectoryCreate(destination.c_str());
    const int32_t attributes = RValue_GetInt32(Arg(argc, args, 2));
    for (const std::string& name : Listing(source + "\\*.*", attributes)) {
        if (name == "." || name == "..") continue;
        const std::string from = source + "\\" + name, to = destination + "\\" + name;
        if ((FileSystem_Attributes(from.c_str()) & kFolderAttribute) || FileSystem_DirectoryExists(from.c_str())) {
            Temp a(from.c_str()), b(to.c_str()), r;
            RValue* inner[] = {&a.value, &b.value, Arg(argc, args, 2)};
            lxs_Script_file_copy_dir(self, other, &r.value, 3, inner);
        } else {
            FileSystem_Copy(from.c_str(), to.c_str());
        }
    }
    return result;
}
