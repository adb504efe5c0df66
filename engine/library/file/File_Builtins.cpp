// The "File.." built-ins over the text, binary and legacy files and the file
// system, and the family's table.
#include "library/file/File_Builtins.h"

#include <string>

#include "library/file/Csv_Load.h"
#include "library/file/File_Binary.h"
#include "library/file/File_Handles.h"
#include "library/file/File_Names.h"
#include "library/file/File_System.h"
#include "library/file/File_Text.h"
#include "library/file/LoadSave.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Runner_Settings.h"
#include "runtime/Script_Error.h"

namespace {

// ---------------------------------------------------------------- text files

void F_FileTextOpenRead(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const int32_t id = FileText_TakeSlot();
    if (id < 0) return Result_SetReal(result, -1);
    Result_SetReal(result, FileText_OpenRead(id, Arg_GetString(args, 0)) ? id : -1);
}

// The name is read before a slot is taken.
void OpenTextForWriting(RValue& result, const char* name, bool append)
{
    const int32_t id = FileText_TakeSlot();
    if (id < 0) return Result_SetReal(result, -1);
    Result_SetReal(result, FileText_OpenWrite(id, name, append) ? id : -1);
}

void F_FileTextOpenWrite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    OpenTextForWriting(result, Arg_GetString(args, 0), false);
}

void F_FileTextOpenAppend(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    OpenTextForWriting(result, Arg_GetString(args, 0), true);
}

void F_FileTextOpenFromString(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const int32_t id = FileText_TakeSlot();
    if (id < 0) return Result_SetReal(result, -1);
    if (args[0].Kind() != VALUE_STRING) {
        g_DebugConsole->Output("ERROR!!! :: wrong type for filename\n");
        return Result_SetReal(result, -1);
    }
    Result_SetReal(result, FileText_OpenFromString(id, RValue_GetStringText(&args[0])) ? id : -1);
}

void F_FileTextClose(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    FileText_Close(Arg_GetInt32(args, 0));
}

LoadSaveFile* ArgTextFile(const RValue* args, TextFileState state)
{
    return FileText_Handle(Arg_GetInt32(args, 0), state);
}

void F_FileTextReadString(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if (LoadSaveFile* f = ArgTextFile(args, eTextFile_Read)) Result_SetString(result, FileText_ReadString(f).c_str());
}

void F_FileTextReadReal(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if (LoadSaveFile* f = ArgTextFile(args, eTextFile_Read)) Result_SetReal(result, FileText_ReadReal(f));
}

void F_FileTextReadln(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if (LoadSaveFile* f = ArgTextFile(args, eTextFile_Read)) Result_SetString(result, FileText_ReadLine(f).c_str());
}

void F_FileTextEof(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if (LoadSaveFile* f = ArgTextFile(args, eTextFile_Read)) Result_SetReal(result, LoadSave_feof(f) ? 1 : 0);
}

void F_FileTextEoln(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if (LoadSaveFile* f = ArgTextFile(args, eTextFile_Read)) Result_SetReal(result, LoadSave_feoln(f) ? 1 : 0);
}

void F_FileTextWriteString(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    LoadSaveFile* f = ArgTextFile(args, eTextFile_Write);
    if (!f) return;
    const char* text = Arg_GetString(args, 1);
    if (text) LoadSave_fputs(f, text);
}

void F_FileTextWriteReal(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    if (LoadSaveFile* f = ArgTextFile(args, eTextFile_Write)) FileText_WriteReal(f, Arg_GetReal(args, 1));
}

void F_FileTextWriteln(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if (LoadSaveFile* f = ArgTextFile(args, eTextFile_Write)) LoadSave_fputs(f, "\n");
}

// ---------------------------------------------------------------- binary files

void F_FileBinOpen(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const int32_t id = FileBinary_TakeSlot();
    if (id < 0) return Result_SetReal(result, -1);
    const char* name = Arg_GetString(args, 0);
    const int32_t mode = Arg_GetInt32(args, 1);
    Result_SetReal(result, FileBinary_Open(id, name, mode) ? id : -1);
}

void F_FileBinRewrite(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    FileBinary_Rewrite(Arg_GetInt32(args, 0));
}

void F_FileBinClose(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    FileBinary_Close(Arg_GetInt32(args, 0));
}

BinaryFileEntry* ArgBinaryFile(const RValue* args) { return FileBinary_Entry(Arg_GetInt32(args, 0)); }

void F_FileBinPosition(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if (BinaryFileEntry* e = ArgBinaryFile(args)) Result_SetReal(result, double(LoadSave_ftell(e->handle)));
}

void F_FileBinSize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if (BinaryFileEntry* e = ArgBinaryFile(args)) Result_SetReal(result, double(e->handle->size));
}

void F_FileBinSeek(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    if (BinaryFileEntry* e = ArgBinaryFile(args)) LoadSave_fseek(e->handle, Arg_GetInt64(args, 1), SEEK_SET);
}

void F_FileBinReadByte(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    BinaryFileEntry* e = ArgBinaryFile(args);
    if (!e) return;
    uint8_t byte;
    Result_SetReal(result, FileBinary_ReadByte(e, &byte) ? byte : 0);
}

void F_FileBinWriteByte(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    BinaryFileEntry* e = ArgBinaryFile(args);
    // A read-only file takes nothing, and its byte argument is not read.
    if (!e || e->mode == eBinFile_Read) return;
    FileBinary_WriteByte(e, uint8_t(Arg_GetInt64(args, 1) & 0xFF));
}

// ---------------------------------------------------------------- the legacy single file

void F_FileOpenRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    FileLegacy_Close();
    FileLegacy_OpenRead(Arg_GetString(args, 0));
}

void F_FileOpenWrite(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    FileLegacy_Close();
    FileLegacy_OpenWrite(Arg_GetString(args, 0));
}

void F_FileOpenAppend(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    FileLegacy_Close();
    FileLegacy_OpenAppend(Arg_GetString(args, 0));
}

void F_FileClose(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    FileLegacy_Close();
}

void F_FileEof(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    bool atEnd;
    if (FileLegacy_AtEnd(&atEnd)) Result_SetReal(result, atEnd ? 1 : 0);
}

void F_FileReadString(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    if (FILE* f = FileLegacy_Stream(eTextFile_Read)) Result_SetString(result, FileLegacy_ReadString(f).c_str());
}

void F_FileReadln(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    if (FILE* f = FileLegacy_Stream(eTextFile_Read)) Result_SetString(result, FileLegacy_ReadLine(f).c_str());
}

void F_FileReadReal(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    if (FILE* f = FileLegacy_Stream(eTextFile_Read)) Result_SetReal(result, FileLegacy_ReadReal(f));
}

void F_FileWriteString(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    FILE* f = FileLegacy_Stream(eTextFile_Write);
    if (!f) return;
    const char* text = Arg_GetString(args, 0);
    if (text) FileLegacy_Write(f, text);
}

void F_FileWriteReal(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if (FILE* f = FileLegacy_Stream(eTextFile_Write)) FileLegacy_WriteReal(f, Arg_GetReal(args, 0));
}

void F_FileWriteln(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    if (FILE* f = FileLegacy_Stream(eTextFile_Write)) FileLegacy_Write(f, "\n");
}

// ---------------------------------------------------------------- files and folders

void F_FileExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, FileSystem_Exists(Arg_GetString(args, 0)) ? 1 : 0);
}

void F_FileDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, FileSystem_Delete(Arg_GetString(args, 0)) ? 1 : 0);
}

void F_FileRename(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* oldName = Arg_GetString(args, 0);
    const char* newName = Arg_GetString(args, 1);
    Result_SetReal(result, FileSystem_Rename(oldName, newName) ? 1 : 0);
}

void F_FileCopy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* source = Arg_GetString(args, 0);
    const char* destination = Arg_GetString(args, 1);
    Result_SetReal(result, FileSystem_Copy(source, destination));
}

void F_FileAttributes(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, FileSystem_Attributes(Arg_GetString(args, 0)));
}

void F_DirectoryExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, FileSystem_DirectoryExists(Arg_GetString(args, 0)) ? 1 : 0);
}

void F_DirectoryCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, FileSystem_DirectoryCreate(Arg_GetString(args, 0)) ? 1 : 0);
}

void F_DirectoryDestroy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    FileSystem_DirectoryDestroy(Arg_GetString(args, 0));
}

void F_FileFindFirst(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* mask = Arg_GetString(args, 0);
    const int32_t attributes = Arg_GetInt32(args, 1);
    const char* first = FileFind_First(mask, attributes);
    Result_SetString(result, first ? first : "");
}

void F_FileFindNext(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    const char* next = FileFind_Next();
    Result_SetString(result, next ? next : "");
}

void F_FileFindClose(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    FileFind_Close();
}

// ---------------------------------------------------------------- file names

// A name argument that may be absent: null for undefined values.
const char* OptionalName(const RValue* args, int index)
{
    const uint32_t kind = args[index].Kind();
    if (kind == VALUE_UNDEFINED || kind == VALUE_UNSET || kind == VALUE_NULL) return nullptr;
    if (kind == VALUE_STRING) return RValue_GetStringText(&args[index]);
    return Arg_GetString(args, index);
}

void F_FilenameName(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetText(result, Path_GetFileName(Arg_GetString(args, 0)));
}

void F_FilenamePath(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const char* name = OptionalName(args, 0);
    if (!name) return Script_Error("null string passed to filename_path");
    const std::string folder = FileSystem_FolderOf(name);
    Result_SetString(result, folder.empty() ? "" : (folder + "\\").c_str());
}

void F_FilenameDir(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const char* name = OptionalName(args, 0);
    if (!name) return Script_Error("null string passed to filename_dir");
    std::string folder = FileSystem_FolderOf(name);
    if (folder.size() >= 2 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    Result_SetString(result, folder.c_str());
}

void F_FilenameDrive(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetText(result, Path_GetDrive(Arg_GetString(args, 0)));
}

void F_FilenameExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetText(result, Path_GetExtension(Arg_GetString(args, 0)));
}

void F_FilenameChangeExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* nameArg = Arg_GetString(args, 0);
    const std::string name = nameArg ? nameArg : "";
    const char* extension = Arg_GetString(args, 1);
    Result_SetString(result, FileSystem_ChangeExtension(name.c_str(), extension).c_str());
}

// ---------------------------------------------------------------- command line, environment and programs

void F_ParameterCount(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    Result_SetReal(result, Runner_ParameterCount());
}

void F_ParameterString(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const char* token = Runner_ParameterString(Arg_GetInt32(args, 0));
    Result_SetString(result, token ? token : "");
}

void F_EnvironmentGetVariable(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const char* value = FileSystem_Environment(Arg_GetString(args, 0));
    Result_SetString(result, value ? value : "");
}

void F_ExecuteProgram(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const char* program = Arg_GetString(args, 0);
    const char* arguments = Arg_GetString(args, 1);
    const bool wait = Arg_GetBool(args, 2);
    Result_SetReal(result, FileSystem_RunProgram(program ? program : "", arguments ? arguments : "", wait) ? 0 : -1);
}

void F_ExecuteShell(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* file = Arg_GetString(args, 0);
    const char* arguments = Arg_GetString(args, 1);
    Result_SetReal(result, FileSystem_RunShell(file ? file : "", arguments ? arguments : "") ? 0 : -1);
}

// ---------------------------------------------------------------- readers

void F_LoadCsv(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if (args[0].Kind() != VALUE_STRING) {
        Error_ReportRuntime("load_csv - parameter should be a filename", false);
        return Result_SetReal(result, -1);
    }
    Result_SetReal(result, Csv_Load(RValue_GetStringText(&args[0])));
}

void F_ZipUnzip(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* archive = Arg_GetString(args, 0);
    const char* folder = Arg_GetString(args, 1);
    Result_SetReal(result, FileSystem_Unzip(archive, folder));
}

// The family's table in its registration order: text files, binary files, the
// legacy single-file built-ins, then the file-system built-ins.
const BuiltinTableRow kFileBuiltins[] = {
    {"file_text_open_read", F_FileTextOpenRead, 1},
    {"file_text_open_write", F_FileTextOpenWrite, 1},
    {"file_text_open_append", F_FileTextOpenAppend, 1},
    {"file_text_open_from_string", F_FileTextOpenFromString, 1},
    {"file_text_close", F_FileTextClose, 1},
    {"file_text_read_string", F_FileTextReadString, 1},
    {"file_text_read_real", F_FileTextReadReal, 1},
    {"file_text_readln", F_FileTextReadln, 1},
    {"file_text_eof", F_FileTextEof, 1},
    {"file_text_eoln", F_FileTextEoln, 1},
    {"file_text_write_string", F_FileTextWriteString, 2},
    {"file_text_write_real", F_FileTextWriteReal, 2},
    {"file_text_writeln", F_FileTextWriteln, 1},
    {"file_bin_open", F_FileBinOpen, 2},
    {"file_bin_rewrite", F_FileBinRewrite, 1},
    {"file_bin_close", F_FileBinClose, 1},
    {"file_bin_position", F_FileBinPosition, 1},
    {"file_bin_size", F_FileBinSize, 1},
    {"file_bin_seek", F_FileBinSeek, 2},
    {"file_bin_read_byte", F_FileBinReadByte, 1},
    {"file_bin_write_byte", F_FileBinWriteByte, 2},
    {"file_open_read", F_FileOpenRead, 1},
    {"file_open_write", F_FileOpenWrite, 1},
    {"file_open_append", F_FileOpenAppend, 1},
    {"file_close", F_FileClose, 0},
    {"file_eof", F_FileEof, 0},
    {"file_read_string", F_FileReadString, 0},
    {"file_readln", F_FileReadln, 0},
    {"file_read_real", F_FileReadReal, 0},
    {"file_write_string", F_FileWriteString, 1},
    {"file_write_real", F_FileWriteReal, 1},
    {"file_writeln", F_FileWriteln, 0},
    {"file_exists", F_FileExists, 1},
    {"file_delete", F_FileDelete, 1},
    {"file_rename", F_FileRename, 2},
    {"file_copy", F_FileCopy, 2},
    {"file_attributes", F_FileAttributes, 2},
    {"directory_exists", F_DirectoryExists, 1},
    {"directory_create", F_DirectoryCreate, 1},
    {"directory_destroy", F_DirectoryDestroy, 1},
    {"file_find_first", F_FileFindFirst, 2},
    {"file_find_next", F_FileFindNext, 0},
    {"file_find_close", F_FileFindClose, 0},
    {"filename_name", F_FilenameName, 1},
    {"filename_path", F_FilenamePath, 1},
    {"filename_dir", F_FilenameDir, 1},
    {"filename_drive", F_FilenameDrive, 1},
    {"filename_ext", F_FilenameExt, 1},
    {"filename_change_ext", F_FilenameChangeExt, 2},
    {"parameter_count", F_ParameterCount, 0},
    {"parameter_string", F_ParameterString, 1},
    {"environment_get_variable", F_EnvironmentGetVariable, 1},
    {"execute_program", F_ExecuteProgram, 3},
    {"execute_shell", F_ExecuteShell, 2},
    {"load_csv", F_LoadCsv, 1},
    {"zip_unzip", F_ZipUnzip, 2},
};

}  // namespace

void File_RegisterBuiltins()
{
    File_ClearTables();
    Function_AddTable(kFileBuiltins, 0);
}
