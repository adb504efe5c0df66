// The interrupted-save-proof save of a level (see Level_SafeSave.h).
#include "levels/Level_SafeSave.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "levels/Level_Files.h"
#include "library/file/File_System.h"
#include "library/file/LoadSave.h"
#include "library/ini/IniFile.h"
#include "platform/Platform_Files.h"
#include "runtime/Console.h"

namespace {

const char kMoved[] = "moved";

std::string HeaderPath(const std::string& folder) { return folder + "data.zqd"; }
std::string RecordFolder(const std::string& folder) { return folder + "Level\\"; }

// The names of the plain files of a save-area folder. Listed straight from
// the disk, so that a file search a caller has under way is left alone.
std::vector<std::string> FilesOf(const std::string& saveFolder)
{
    std::vector<std::string> names;
    const std::string full = LoadSave_SaveName(saveFolder.c_str());
    if (full.empty()) return names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(full, error), end; !error && it != end; it.increment(error)) {
        // An entry that cannot be judged (a loop of links) is passed over,
        // never taken as the end of the listing.
        std::error_code entry;
        if (it->is_regular_file(entry)) names.push_back(it->path().filename().string());
    }
    return names;
}

bool WriteSaved(const std::string& folder, IniFile* header, double saved)
{
    header->Write("Controllers", "Saved", Level_RealText(saved).c_str());
    return LevelHeader_Write(HeaderPath(folder), header);
}

// A file left by a write that was cut off (the marker's own, say): never a
// record, so never moved with them; it goes with the folder it lies in.
bool Leftover(const std::string& name)
{
    const size_t n = sizeof kWholeWriteSuffix - 1;
    return name.size() >= n && name.compare(name.size() - n, n, kWholeWriteSuffix) == 0;
}

// Moves the record files of one folder into another; the marker stays. The
// moves reach the disk before anything that counts on them is written.
void MoveRecords(const std::string& from, const std::string& to)
{
    for (const std::string& name : FilesOf(from))
        if (name != kMoved && !Leftover(name)) FileSystem_Rename((from + name).c_str(), (to + name).c_str());
    FileSystem_SyncFolder(from.c_str());
    FileSystem_SyncFolder(to.c_str());
}

// A save and its recovery move, delete and write in the level folder, its
// records and its backup. When a link takes any of them out of the save
// area, nothing is touched at all: done in part, a recovery could delete the
// new records and fail to bring the old ones back.
bool FoldersInside(const std::string& folder)
{
    for (const std::string& name : {HeaderPath(folder), RecordFolder(folder) + kMoved, LevelSave_MovedMarker(folder)})
        if (LoadSave_WritableSaveName(name.c_str()).empty()) {
            g_DebugConsole->Output("Level %s is left as it is: a link leads out of the save area\n", folder.c_str());
            return false;
        }
    return true;
}

void DeleteFilesOf(const std::string& saveFolder)
{
    for (const std::string& name : FilesOf(saveFolder)) FileSystem_Delete((saveFolder + name).c_str());
}

void RestoreOldRecords(const std::string& folder, IniFile* header)
{
    // The marker goes only after the new records, so a second run never
    // deletes records that were already moved back.
    if (FileSystem_Exists(LevelSave_MovedMarker(folder).c_str())) {
        DeleteFilesOf(RecordFolder(folder));
        FileSystem_Delete(LevelSave_MovedMarker(folder).c_str());
    }
    FileSystem_DirectoryCreate(RecordFolder(folder).c_str());
    MoveRecords(LevelSave_BackupFolder(folder), RecordFolder(folder));
    WriteSaved(folder, header, 1);
}

}  // namespace

std::string LevelSave_BackupFolder(const std::string& folder) { return folder + "Level.bak\\"; }

std::string LevelSave_MovedMarker(const std::string& folder) { return LevelSave_BackupFolder(folder) + kMoved; }

bool LevelSave_Begin(const std::string& folder)
{
    if (!FoldersInside(folder)) return false;
    LevelSave_Recover(folder);
    IniFile header;
    if (!LevelHeader_Read(HeaderPath(folder), &header)) return false;
    if (!FileSystem_DirectoryCreate(LevelSave_BackupFolder(folder).c_str())) return false;
    if (!WriteSaved(folder, &header, 0)) {
        LevelSave_Finish(folder);
        return false;
    }
    MoveRecords(RecordFolder(folder), LevelSave_BackupFolder(folder));
    return LoadSave_WriteSaveFile(LevelSave_MovedMarker(folder).c_str(), "", 0);
}

void LevelSave_Finish(const std::string& folder)
{
    FileSystem_DirectoryDestroy(LevelSave_BackupFolder(folder).c_str());
}

void LevelSave_Recover(const std::string& folder)
{
    if (!FileSystem_DirectoryExists(LevelSave_BackupFolder(folder).c_str())) return;
    if (!FoldersInside(folder)) return;
    IniFile header;
    if (!LevelHeader_Read(HeaderPath(folder), &header)) return;
    const IniKey* saved = header.FindKey("Controllers", "Saved");
    if (!saved || std::atof(saved->value) == 0) RestoreOldRecords(folder, &header);
    LevelSave_Finish(folder);
}
