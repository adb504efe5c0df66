// Binary-file built-ins over the file handles.
#include <string>

#include "library/file/File_Builtins.h"
#include "library/file/File_Handles.h"
#include "library/file/LoadSave.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"

namespace {

constexpr const char* kNotOpenedText = "File is not opened.";

void Report(const char* text) { Error_ReportRuntime(text, false); }

// The entry of an id in use; null (reported with `text`) otherwise.
BinaryFileEntry* UsedEntry(const RValue* args, const char* text)
{
    const int32_t id = Arg_GetInt32(args, 0);
    if (id >= 1 && id < kFileTableSize && g_BinaryFileUsed[id] && g_BinaryFiles[id].handle) return &g_BinaryFiles[id];
    Report(text);
    return nullptr;
}

const char* OpenMode(int32_t mode)
{
    switch (mode) {
    case eBinFile_Read: return "rb";
    case eBinFile_Write: return "wb";
    default: return "rw";
    }
}

}  // namespace

FILE_BUILTIN(F_FileBinOpen)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    int32_t id = -1;
    for (int32_t i = 1; i < kFileTableSize; ++i)
        if (!g_BinaryFileUsed[i]) {
            id = i;
            break;
        }
    if (id < 0) {
        Report("Cannot open another file (maximum exceeded).");
        return Result_SetReal(result, -1);
    }
    const char* name = Arg_GetString(args, 0);
    int32_t mode = Arg_GetInt32(args, 1);
    if (mode != eBinFile_Read && mode != eBinFile_Write) mode = eBinFile_ReadWrite;
    // The save area's copy first, then the game's own file; a new file goes
    // into the save area. Written files always end up in the save area.
    std::string resolved;
    if (LoadSave_SaveFileExists(name)) resolved = LoadSave_SaveName(name);
    else if (LoadSave_BundleFileExists(name)) resolved = LoadSave_BundleName(name);
    else resolved = LoadSave_SaveName(name);
    LoadSaveFile* f = nullptr;
    if (!resolved.empty()) {
        if (mode != eBinFile_Read) File_CreateFolderOf(resolved.c_str());
        f = LoadSave_fopen(resolved.c_str(), OpenMode(mode));
    }
    if (!f) {
        g_DebugConsole->Output("Error opening binary file %s\n", name ? name : "");
        return Result_SetReal(result, -1);
    }
    BinaryFileEntry& e = g_BinaryFiles[id];
    if (e.name) LX_FREE(e.name);
    e.name = File_CopyText(resolved.c_str());
    e.mode = mode;
    e.handle = f;
    g_BinaryFileUsed[id] = 1;
    Result_SetReal(result, id);
}

FILE_BUILTIN(F_FileBinRewrite)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    BinaryFileEntry* e = UsedEntry(args, "Trying to rewrite unopened file.");
    if (!e) return;
    LoadSave_fclose(e->handle);
    e->handle = LoadSave_fopen(e->name, "wb+");
    e->mode = eBinFile_Write;
}

FILE_BUILTIN(F_FileBinClose)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    BinaryFileEntry* e = UsedEntry(args, "Trying to close unopened file.");
    if (!e) return;
    LoadSave_fclose(e->handle);
    e->handle = nullptr;
    if (e->name) LX_FREE(e->name);
    e->name = nullptr;
    g_BinaryFileUsed[e - g_BinaryFiles] = 0;
}

FILE_BUILTIN(F_FileBinPosition)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if (BinaryFileEntry* e = UsedEntry(args, kNotOpenedText)) Result_SetReal(result, double(LoadSave_ftell(e->handle)));
}

FILE_BUILTIN(F_FileBinSize)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if (BinaryFileEntry* e = UsedEntry(args, kNotOpenedText)) Result_SetReal(result, double(e->handle->size));
}

FILE_BUILTIN(F_FileBinSeek)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    if (BinaryFileEntry* e = UsedEntry(args, kNotOpenedText)) LoadSave_fseek(e->handle, Arg_GetInt64(args, 1), SEEK_SET);
}

FILE_BUILTIN(F_FileBinReadByte)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    BinaryFileEntry* e = UsedEntry(args, kNotOpenedText);
    if (!e) return;
    uint8_t byte = 0;
    if (e->mode == eBinFile_Write || LoadSave_fread(&byte, 1, 1, e->handle) != 1) {
        Report("Error reading byte.");
        return Result_SetReal(result, 0);
    }
    Result_SetReal(result, byte);
}

FILE_BUILTIN(F_FileBinWriteByte)
{
    (void)result;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    BinaryFileEntry* e = UsedEntry(args, kNotOpenedText);
    if (!e || e->mode == eBinFile_Read) return;
    const uint8_t byte = uint8_t(Arg_GetInt64(args, 1) & 0xFF);
    LoadSave_fwrite(&byte, 1, 1, e->handle);
}
