// The file system as scripts see it: tests, copies, renames, deletes, folders,
// the file search, file-name parts, the environment, starting other programs
// and zip archives. Every name passes the resolvers, so a script sees one file
// whether it lies in the save area or the game folder.
#include "library/file/File_System.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/file/File_Execute.h"
#include "library/file/File_Handles.h"
#include "library/file/File_Names.h"
#include "library/file/LoadSave.h"
#include "platform/Platform_Files.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "library/file/File_Search.h"

FileFindList g_FileFindList;

namespace {

// Longest program, argument or folder text the program starters take.
constexpr size_t kExecuteTextMax = 1023;

// The save area's copy when there is one, else the game's own file; empty
// when the file exists in neither place.
std::string ExistingName(const char* name)
{
    if (LoadSave_SaveFileExists(name)) return LoadSave_SaveName(name);
    if (LoadSave_BundleFileExists(name)) return LoadSave_BundleName(name);
    return std::string();
}

void FindListAdd(const char* name, void*)
{
    FileFindList& l = g_FileFindList;
    if (Files_IsDotEntry(name)) return;
    for (int32_t i = 0; i < l.count; ++i)
        if (strcmp(l.names[i], name) == 0) return;
    if (l.count == l.capacity) {
        const int32_t grown = l.capacity ? l.capacity * 2 : 16;
        auto** more = static_cast<char**>(LX_REALLOC(l.names, sizeof(char*) * size_t(grown)));
        if (!more) return;
        l.names = more;
        l.capacity = grown;
    }
    l.names[l.count++] = File_CopyText(name);
}

// Names without regard to letter case, as the game's home file system lists
// a folder: each byte compared in upper case (UTF-8 sequences byte for
// byte), a name before every longer name it begins; names equal but for
// case in byte order, so the order never depends on the folder's.
bool NameBefore(const char* a, const char* b)
{
    for (size_t i = 0;; ++i) {
        const int x = std::toupper(static_cast<unsigned char>(a[i]));
        const int y = std::toupper(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
        if (x == 0) return std::strcmp(a, b) < 0;
    }
}

void SortNames(char** first, char** last) { std::sort(first, last, NameBefore); }

std::string TakeText(char* text)
{
    std::string s = text ? text : "";
    if (text) LX_FREE(text);
    return s;
}

// Copies the open source (or the bytes read for it) into the destination,
// which is replaced whole: a link at its name is replaced, not followed.
int CopyInto(FILE* in, const uint8_t* bytes, size_t length, const std::string& to, const char* destinationName)
{
    const bool ok = !to.empty() && (in ? Files_CopyWhole(in, to.c_str(), FILE_WRITE_DURABLE)
                                       : Files_WriteWhole(to.c_str(), bytes, length, FILE_WRITE_DURABLE));
    if (!ok) g_DebugConsole->Output("Unable to open destination file %s\n", destinationName ? destinationName : "");
    return ok ? 0 : -1;
}

// Renames without replacing an existing file, as the game's home system does.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (from == to) return Files_Rename(from.c_str(), to.c_str());
    const RenameResult r = Files_RenameNoReplace(from.c_str(), to.c_str());
    if (r != RENAME_UNSUPPORTED) return r == RENAME_DONE;
    // A file system without the no-replace flag.
    if (Files_LinkStatus(to.c_str(), nullptr)) return false;
    return Files_Rename(from.c_str(), to.c_str());
}

}  // namespace

// ---------------------------------------------------------------- file search

const char* FileFind_Scan(const char* saveMask, const char* gameMask, int32_t attributes)
{
    FileFind_Close();
    // The save area's names come first; each folder's names in the order the
    // game's home system lists them.
    for (const char* mask : {saveMask, gameMask}) {
        if (!mask || !mask[0]) continue;
        const int32_t from = g_FileFindList.count;
        Command_FindFiles(mask, nullptr, attributes, FindListAdd, &g_FileFindList);
        SortNames(g_FileFindList.names + from, g_FileFindList.names + g_FileFindList.count);
    }
    if (g_FileFindList.count == 0) return nullptr;
    g_FileFindList.active = true;
    g_FileFindList.current = 0;
    return g_FileFindList.names[0];
}

const char* FileFind_Next()
{
    FileFindList& l = g_FileFindList;
    if (!l.active || l.current + 1 >= l.count) return nullptr;
    return l.names[++l.current];
}

void FileFind_Close()
{
    FileFindList& l = g_FileFindList;
    for (int32_t i = 0; i < l.count; ++i) LX_FREE(l.names[i]);
    if (l.names) LX_FREE(l.names);
    l = FileFindList{};
}

// ---------------------------------------------------------------- files

bool FileSystem_Exists(const char* name) { return LoadSave_BundleFileExists(name) || LoadSave_SaveFileExists(name); }

bool FileSystem_EntryExists(const char* name)
{
    const std::string save = LoadSave_SaveName(name);
    return !save.empty() && Files_LinkStatus(save.c_str(), nullptr);
}

bool FileSystem_Delete(const char* name)
{
    // Only the save area's files: the game's own files are never deleted.
    return LoadSave_SaveFileExists(name) && LoadSave_DeleteSaveFile(name);
}

bool FileSystem_Rename(const char* oldName, const char* newName)
{
    if (!LoadSave_SaveFileExists(oldName)) return false;
    const std::string from = LoadSave_WritableSaveName(oldName);
    const std::string to = from.empty() ? from : LoadSave_WritableSaveName(newName);
    return !from.empty() && !to.empty() && RenameNoReplace(from, to);
}

bool FileSystem_SyncFolder(const char* name)
{
    const std::string folder = LoadSave_SaveName(name);
    return !folder.empty() && Files_SyncFolder(folder.c_str());
}

int FileSystem_Copy(const char* source, const char* destination)
{
    const std::string from = ExistingName(source);
    const std::string to = LoadSave_WritableSaveName(destination);
    if (!to.empty()) File_CreateFolderOf(to.c_str());
    FILE* in = from.empty() ? nullptr : Files_OpenRegular(from.c_str(), 0, nullptr);
    uint8_t* bytes = nullptr;
    size_t length = 0;
    if (!in) {
        bytes = LoadSave_ReadBundleFile(source, &length);
        if (!bytes) {
            g_DebugConsole->Output("Unable to open source file %s\n", source ? source : "");
            return -1;
        }
    }
    int copied;
    if (in && Files_SameFile(in, to.c_str())) {
        copied = 0;  // a file copied onto itself is already there (opening it for writing would empty it)
    } else {
        copied = CopyInto(in, bytes, length, to, destination);
    }
    if (in) fclose(in);
    if (bytes) LX_FREE(bytes);
    return copied;
}

int32_t FileSystem_Attributes(const char* name)
{
    const std::string resolved = ExistingName(name);
    return resolved.empty() ? 0 : (Command_FileAttributes(resolved.c_str()) & kFileAttrMask);
}

// ---------------------------------------------------------------- folders

bool FileSystem_DirectoryExists(const char* name)
{
    const std::string save = LoadSave_SaveName(name);
    if (!save.empty() && Directory_Exists(save.c_str())) return true;
    const std::string game = LoadSave_BundleName(name);
    return !game.empty() && Directory_Exists(game.c_str());
}

bool FileSystem_DirectoryCreate(const char* name)
{
    const std::string save = LoadSave_WritableSaveName(name);
    return !save.empty() && Directory_Create(save.c_str());
}

void FileSystem_DirectoryDestroy(const char* name)
{
    // The tree remover refuses the save area itself, anything outside the two
    // roots and symbolic links.
    const std::string save = LoadSave_SaveName(name);
    if (!save.empty()) Directory_Destroy(save.c_str());
}

const char* FileFind_First(const char* mask, int32_t attributes)
{
    const std::string save = LoadSave_SaveName(mask);
    const std::string game = LoadSave_BundleName(mask);
    return FileFind_Scan(save.c_str(), game.c_str(), attributes);
}

// ---------------------------------------------------------------- file names

std::string FileSystem_FolderOf(const char* name)
{
    std::string folder = TakeText(Path_GetDirectory(name));
    if (!folder.empty()) return folder;
    const std::string resolved = ExistingName(name);
    if (resolved.empty()) return std::string();
    return TakeText(Path_GetDirectory(resolved.c_str()));
}

std::string FileSystem_ChangeExtension(const char* name, const char* extension)
{
    std::string changed = name ? name : "";
    const std::string ext = extension ? extension : "";
    const size_t dot = changed.rfind('.');
    if (dot != std::string::npos) changed.erase(dot);
    else if (!ext.empty() && ext[0] != '.') changed += '.';
    return changed + ext;
}

// ---------------------------------------------------------------- environment and other programs

const char* FileSystem_Environment(const char* name) { return name ? getenv(name) : nullptr; }

bool FileSystem_RunProgram(const char* program, const char* arguments, bool wait)
{
    // Longer texts would be cut where the starter takes them, which could
    // start something else: they are refused instead.
    const bool fits = strlen(program) <= kExecuteTextMax && strlen(arguments) <= kExecuteTextMax;
    if (fits && File_ExecuteProgram(program, arguments, nullptr, wait)) return true;
    g_DebugConsole->Output("Cannot execute %s %s\n", program, arguments);
    return false;
}

bool FileSystem_RunShell(const char* file, const char* arguments)
{
    const bool fits = strlen(file) <= kExecuteTextMax && strlen(arguments) <= kExecuteTextMax;
    if (fits && File_ShellExecute(file, arguments, nullptr)) return true;
    g_DebugConsole->Output("Cannot execute %s\n", file);
    return false;
}

// ---------------------------------------------------------------- archives

int32_t FileSystem_Unzip(const char* archive, const char* folder)
{
    std::string from = ExistingName(archive);
    if (from.empty()) from = LoadSave_SaveName(archive);
    const std::string to = LoadSave_SaveName(folder);
    // A refused target folder extracts nothing.
    return to.empty() ? 0 : Command_Unzip(from.c_str(), to.c_str());
}
