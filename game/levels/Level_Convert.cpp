// Single-file levels of the start-up scan become level folders, and attempts
// are counted in a level's header. The ".zql" file is deleted last, once the
// new folder's header is written, so a conversion cut short loses nothing;
// a file in the ini form (a [Level] section whose Content is the Base64 of
// the records) is converted from that Content. A file that cannot be read
// (no regular file, larger than a level can be) is left as it is with a
// console line. A request to end the game (the window's close, SIGTERM)
// stops a long conversion between two records: the unfinished folder goes,
// the file stays for the next start.
#include <chrono>
#include <cstdlib>
#include <string>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Level_Files.h"
#include "levels/Level_Glue.h"
#include "levels/Levels_Setting.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"
#include "platform/Platform_Events.h"
#include "runtime/Console.h"

using namespace bridge;
using namespace levelglue;

namespace {

// Asked before each record; the event queue is looked at every 50 ms of
// work, often enough to answer within a second, seldom enough to cost
// nothing.
bool QuitAsked()
{
    using Clock = std::chrono::steady_clock;
    static Clock::time_point next;
    const Clock::time_point now = Clock::now();
    if (now < next) return false;
    next = now + std::chrono::milliseconds(50);
    return Platform_QuitWaiting();
}

}  // namespace

RValue* lxs_Script_scr_uptdate(CInstance* self, CInstance*, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_scr_uptdate");
    StartResult(result);
    const std::string users = UsersFolder();
    const int32_t entry = static_cast<int32_t>(OwnReal(self, OWN_f_nmb));
    const RValue* listed = RValue_ArrayElementPtr(OwnSlot(self, OWN_levels), entry);
    const std::string fileName = listed ? Text(listed) : "";
    const std::string file = users + fileName;

    const std::string name = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : "";
    std::string plain;
    if (!Level_ReadDeciphered(file, Cipher_Setting().singleFileKey, &plain, kSingleFileLevelLimit)) {
        g_DebugConsole->Output("The level %s was not converted: its file cannot be read\n", fileName.c_str());
        OwnSetText(self, OWN_lvl_name, name);
        return result;
    }
    std::string text = Level_RecordsOfSingleFile(plain);
    if (text.empty()) text = Level_DefaultText();

    const std::string folderName = Level_FolderName(Level_FirstFreeNumber(users));
    Temp folderValue(folderName.c_str());
    OwnSetElement(self, OWN_levels, entry, &folderValue.value);
    const std::string folder = users + folderName;
    FileSystem_DirectoryCreate(folder.c_str());
    const std::string password = NewPassword(self);
    const std::vector<std::string> records = Level_SplitRecords(text);
    bool stopped = false;
    const int64_t size = Level_WriteRecords(folder, records, password, QuitAsked, &stopped);
    if (stopped) {
        FileSystem_DirectoryDestroy(folder.c_str());
        OwnSetText(self, OWN_lvl_name, name);
        return result;
    }

    IniFile header;
    header.Write("Data", "Name", Level_Base64(name).c_str());
    header.Write("Data", "Description", "");
    header.Write("Data", "Date", Today(self).c_str());
    header.Write("Data", "Pant_div", Level_RealText(0).c_str());
    header.Write("Data", "Level_size", Level_RealText(static_cast<double>(size)).c_str());
    header.Write("Controllers", "LX_version", "0.2.5.3");
    header.Write("Controllers", "Verify", Level_RealText(0).c_str());
    // The count starts at 1, as the game's converters always wrote it;
    // readers skip the number that has no file.
    header.Write("Controllers", "Obj_nmb", Level_RealText(1 + static_cast<double>(records.size())).c_str());
    header.Write("Controllers", "Password", password.c_str());
    header.Write("Controllers", "Saved", Level_RealText(1).c_str());
    OwnSetText(self, OWN_lvl_name, Level_FromBase64(header.ReadText("Data", "Name", "FATAL_READLVL_ERROR_0")));
    if (LevelHeader_Write(folder + "data.zqd", &header) && FileSystem_Exists(file.c_str())) {
        FileSystem_Delete(file.c_str());
        FileSystem_SyncFolder(users.c_str());
    }
    return result;
}

RValue* lxs_Script_scr_save_att(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_save_att");
    StartResult(result);
    const std::string path = Text(Arg(argc, args, 0));
    IniFile header;
    // A header that cannot be loaded is not made anew from one key.
    if (!LevelHeader_Read(path, &header)) return result;
    const char* had = header.ReadText("Data", "Attempts", nullptr);
    const double attempts = (had ? std::atof(had) : 0) + RValue_GetReal(Arg(argc, args, 1));
    header.Write("Data", "Attempts", Level_RealText(attempts).c_str());
    LevelHeader_Write(path, &header);
    return result;
}
