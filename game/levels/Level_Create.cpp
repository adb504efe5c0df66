// A new level: the default level's eleven records and a level folder made
// from them, the records first and the header last, so a folder whose
// making was cut short has no header.
#include <string>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Level_Files.h"
#include "levels/Level_Glue.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"

using namespace bridge;
using namespace levelglue;

RValue* lxs_Script_scr_default_level(CInstance*, CInstance*, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_scr_default_level");
    StartResult(result);
    RValue_SetString(result, Level_DefaultText().c_str());
    return result;
}

RValue* lxs_Script_scr_create_level(CInstance* self, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_create_level");
    StartResult(result);
    const std::string users = UsersFolder();
    const std::string folder = users + Level_FolderName(Level_FirstFreeNumber(users));
    FileSystem_DirectoryCreate(folder.c_str());
    const std::string typed = Text(Arg(argc, args, 0));
    const bool blank = typed.find_first_not_of(' ') == std::string::npos;
    const std::string name = Level_Base64(blank ? "Unnamed" : typed);
    const std::string password = NewPassword(self);
    const std::vector<std::string> records = Level_SplitRecords(Level_DefaultText());
    const int64_t size = Level_WriteRecords(folder, records, password);

    // The ini keeps the newest entries first; readers never depend on it.
    IniFile header;
    header.Write("Data", "Name", name.c_str());
    header.Write("Data", "Description", "");
    header.Write("Data", "Date", Today(self).c_str());
    header.Write("Data", "Pant_div", Level_RealText(0).c_str());
    header.Write("Data", "Level_size", Level_RealText(static_cast<double>(size)).c_str());
    header.Write("Controllers", "Verify", Level_RealText(0).c_str());
    header.Write("Controllers", "LX_version", "0.2.5.3");
    header.Write("Controllers", "Obj_nmb", Level_RealText(static_cast<double>(records.size())).c_str());
    header.Write("Controllers", "Password", password.c_str());
    header.Write("Controllers", "Saved", Level_RealText(1).c_str());
    LevelHeader_Write(folder + "data.zqd", &header);
    return result;
}
