// File-system built-ins: tests, copies, renames, deletes, folders, the file
// search, file-name parts, the command line and environment, starting other
// programs, CSV files and zip archives. Every name passes the resolvers, so a
// script sees one file whether it lies in the save area or the game folder.
#include "library/file/File_System.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/file/Csv_Load.h"
#include "library/file/File_Builtins.h"
#include "library/file/File_Execute.h"
#include "library/file/File_Handles.h"
#include "library/file/File_Names.h"
#include "library/file/LoadSave.h"
#include "platform/Platform_Files.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/Script_Error.h"
#include "runtime/Runner_Settings.h"
#include "library/file/File_Search.h"

FileFindList g_FileFindList;

namespace {

constexpr size_t kCopyPiece = 4096;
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

// A name argument that may be absent: null for undefined values.
const char* OptionalName(const RValue* args, int index)
{
    const uint32_t kind = args[index].Kind();
    if (kind == VALUE_UNDEFINED || kind == VALUE_UNSET || kind == VALUE_NULL) return nullptr;
    if (kind == VALUE_STRING) return RValue_GetStringText(&args[index]);
    return Arg_GetString(args, index);
}

std::string TakeText(char* text)
{
    std::string s = text ? text : "";
    if (text) LX_FREE(text);
    return s;
}

// The folder part of a name (before its last backslash or slash); for a bare
// name, the folder of the file it resolves to. Empty when there is none.
std::string FolderOf(const char* name)
{
    std::string folder = TakeText(Path_GetDirectory(name));
    if (!folder.empty()) return folder;
    const std::string resolved = ExistingName(name);
    if (resolved.empty()) return std::string();
    return TakeText(Path_GetDirectory(resolved.c_str()));
}

// Copies the open source (or the bytes read for it) into the destination.
int CopyInto(FILE* in, const uint8_t* bytes, size_t length, const std::string& to, const char* destinationName)
{
    FILE* out = to.empty() ? nullptr : File_OpenUtf8(to.c_str(), "wb");
    if (!out) {
        g_DebugConsole->Output("Unable to open destination file %s\n", destinationName ? destinationName : "");
        return -1;
    }
    bool ok = true;
    if (in) {
        uint8_t piece[kCopyPiece];
        size_t got;
        while (ok && (got = fread(piece, 1, sizeof piece, in)) > 0) ok = fwrite(piece, 1, got, out) == got;
        if (ferror(in)) ok = false;
    } else if (length > 0) {
        ok = fwrite(bytes, 1, length, out) == length;
    }
    if (fclose(out) != 0) ok = false;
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
    Command_FindFiles(saveMask && saveMask[0] ? saveMask : nullptr, gameMask && gameMask[0] ? gameMask : nullptr,
                      attributes, FindListAdd, &g_FileFindList);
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

FILE_BUILTIN(F_FileExists)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const char* name = Arg_GetString(args, 0);
    Result_SetReal(result, LoadSave_BundleFileExists(name) || LoadSave_SaveFileExists(name) ? 1 : 0);
}

FILE_BUILTIN(F_FileDelete)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const char* name = Arg_GetString(args, 0);
    // Only the save area's files: the game's own files are never deleted.
    Result_SetReal(result, LoadSave_SaveFileExists(name) && LoadSave_DeleteSaveFile(name) ? 1 : 0);
}

FILE_BUILTIN(F_FileRename)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* oldName = Arg_GetString(args, 0);
    const char* newName = Arg_GetString(args, 1);
    bool renamed = false;
    if (LoadSave_SaveFileExists(oldName)) {
        const std::string from = LoadSave_SaveName(oldName);
        const std::string to = LoadSave_SaveName(newName);
        renamed = !from.empty() && !to.empty() && RenameNoReplace(from, to);
    }
    Result_SetReal(result, renamed ? 1 : 0);
}

FILE_BUILTIN(F_FileCopy)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* source = Arg_GetString(args, 0);
    const char* destination = Arg_GetString(args, 1);
    const std::string from = ExistingName(source);
    const std::string to = LoadSave_SaveName(destination);
    if (!to.empty()) File_CreateFolderOf(to.c_str());
    FILE* in = from.empty() ? nullptr : File_OpenUtf8(from.c_str(), "rb");
    uint8_t* bytes = nullptr;
    size_t length = 0;
    if (!in) {
        bytes = LoadSave_ReadBundleFile(source, &length);
        if (!bytes) {
            g_DebugConsole->Output("Unable to open source file %s\n", source ? source : "");
            return Result_SetReal(result, -1);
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
    Result_SetReal(result, copied);
}

FILE_BUILTIN(F_FileAttributes)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const std::string resolved = ExistingName(Arg_GetString(args, 0));
    Result_SetReal(result, resolved.empty() ? 0 : (Command_FileAttributes(resolved.c_str()) & kFileAttrMask));
}

// ---------------------------------------------------------------- folders

FILE_BUILTIN(F_DirectoryExists)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const char* name = Arg_GetString(args, 0);
    const std::string save = LoadSave_SaveName(name);
    bool exists = !save.empty() && Directory_Exists(save.c_str());
    if (!exists) {
        const std::string game = LoadSave_BundleName(name);
        exists = !game.empty() && Directory_Exists(game.c_str());
    }
    Result_SetReal(result, exists ? 1 : 0);
}

FILE_BUILTIN(F_DirectoryCreate)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const std::string save = LoadSave_SaveName(Arg_GetString(args, 0));
    Result_SetReal(result, !save.empty() && Directory_Create(save.c_str()) ? 1 : 0);
}

FILE_BUILTIN(F_DirectoryDestroy)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    // The tree remover refuses the save area itself, anything outside the two
    // roots and symbolic links.
    const std::string save = LoadSave_SaveName(Arg_GetString(args, 0));
    if (!save.empty()) Directory_Destroy(save.c_str());
}

FILE_BUILTIN(F_FileFindFirst)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* mask = Arg_GetString(args, 0);
    const int32_t attributes = Arg_GetInt32(args, 1);
    const std::string save = LoadSave_SaveName(mask);
    const std::string game = LoadSave_BundleName(mask);
    const char* first = FileFind_Scan(save.c_str(), game.c_str(), attributes);
    Result_SetString(result, first ? first : "");
}

FILE_BUILTIN(F_FileFindNext)
{
    (void)args;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    const char* next = FileFind_Next();
    Result_SetString(result, next ? next : "");
}

FILE_BUILTIN(F_FileFindClose)
{
    (void)result;
    (void)args;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    FileFind_Close();
}

// ---------------------------------------------------------------- file names

FILE_BUILTIN(F_FilenameName)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetString(result, TakeText(Path_GetFileName(Arg_GetString(args, 0))).c_str());
}

FILE_BUILTIN(F_FilenamePath)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const char* name = OptionalName(args, 0);
    if (!name) return Script_Error("null string passed to filename_path");
    const std::string folder = FolderOf(name);
    Result_SetString(result, folder.empty() ? "" : (folder + "\\").c_str());
}

FILE_BUILTIN(F_FilenameDir)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const char* name = OptionalName(args, 0);
    if (!name) return Script_Error("null string passed to filename_dir");
    std::string folder = FolderOf(name);
    if (folder.size() >= 2 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    Result_SetString(result, folder.c_str());
}

FILE_BUILTIN(F_FilenameDrive)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetString(result, TakeText(Path_GetDrive(Arg_GetString(args, 0))).c_str());
}

FILE_BUILTIN(F_FilenameExt)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetString(result, TakeText(Path_GetExtension(Arg_GetString(args, 0))).c_str());
}

FILE_BUILTIN(F_FilenameChangeExt)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* nameArg = Arg_GetString(args, 0);
    std::string name = nameArg ? nameArg : "";
    const char* extArg = Arg_GetString(args, 1);
    const std::string ext = extArg ? extArg : "";
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    else if (!ext.empty() && ext[0] != '.') name += '.';
    Result_SetString(result, (name + ext).c_str());
}

// ---------------------------------------------------------------- command line and environment

FILE_BUILTIN(F_ParameterCount)
{
    (void)args;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    Result_SetReal(result, Runner_ParameterCount());
}

FILE_BUILTIN(F_ParameterString)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const char* token = Runner_ParameterString(Arg_GetInt32(args, 0));
    Result_SetString(result, token ? token : "");
}

FILE_BUILTIN(F_EnvironmentGetVariable)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const char* name = Arg_GetString(args, 0);
    const char* value = name ? getenv(name) : nullptr;
    Result_SetString(result, value ? value : "");
}

FILE_BUILTIN(F_ExecuteProgram)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const char* program = Arg_GetString(args, 0);
    const char* arguments = Arg_GetString(args, 1);
    const bool wait = Arg_GetBool(args, 2);
    if (!program) program = "";
    if (!arguments) arguments = "";
    // Longer texts would be cut where the starter takes them, which could
    // start something else: they are refused instead.
    const bool fits = strlen(program) <= kExecuteTextMax && strlen(arguments) <= kExecuteTextMax;
    if (!fits || !File_ExecuteProgram(program, arguments, nullptr, wait)) {
        g_DebugConsole->Output("Cannot execute %s %s\n", program, arguments);
        return Result_SetReal(result, -1);
    }
    Result_SetReal(result, 0);
}

FILE_BUILTIN(F_ExecuteShell)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* file = Arg_GetString(args, 0);
    const char* arguments = Arg_GetString(args, 1);
    if (!file) file = "";
    if (!arguments) arguments = "";
    const bool fits = strlen(file) <= kExecuteTextMax && strlen(arguments) <= kExecuteTextMax;
    if (!fits || !File_ShellExecute(file, arguments, nullptr)) {
        g_DebugConsole->Output("Cannot execute %s\n", file);
        return Result_SetReal(result, -1);
    }
    Result_SetReal(result, 0);
}

// ---------------------------------------------------------------- readers

FILE_BUILTIN(F_LoadCsv)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if (args[0].Kind() != VALUE_STRING) {
        Error_ReportRuntime("load_csv - parameter should be a filename", false);
        return Result_SetReal(result, -1);
    }
    Result_SetReal(result, Csv_Load(RValue_GetStringText(&args[0])));
}

FILE_BUILTIN(F_ZipUnzip)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* archive = Arg_GetString(args, 0);
    const char* folder = Arg_GetString(args, 1);
    std::string from = ExistingName(archive);
    if (from.empty()) from = LoadSave_SaveName(archive);
    const std::string to = LoadSave_SaveName(folder);
    // A refused target folder extracts nothing.
    Result_SetReal(result, to.empty() ? 0 : Command_Unzip(from.c_str(), to.c_str()));
}
